// Dictionary registration: the product's tables and fields in the target's
// table of tables and table of fields, the Orlith dictionary tables and the
// clearing of clearable Orlith tables. The new schema version is found here.

#include "schematool/cDBado.h"
#include "schematool/modSchemaSections.h"
#include "schematool/modSchemaUpdate.h"

namespace rst::modSchemaUpdate {

namespace {
const QString CRLF = QStringLiteral("\r\n");
} // namespace

void ClearTables()
{
}

void CreateDictionaryTables()
{
}

void UpdateTableOfTables()
{
    goTargetDB->statusLogSet(QStringLiteral("Update Table of Tables Section ******************") + CRLF + CRLF);
}

void UpdateTableOfFields()
{
    goTargetDB->statusLogSet(QStringLiteral("Update Table of Fields Section ******************") + CRLF + CRLF);
    // Until the fields are registered from the dictionary, the version is the
    // one the main program requires.
    gsNewDBVersion = QStringLiteral("123");
}

} // namespace rst::modSchemaUpdate
