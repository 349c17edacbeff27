// Default data: empty product tables filled from the source, the default
// work views, and the statements stored in the source.

#include "schematool/cDBado.h"
#include "schematool/modSchemaSections.h"
#include "schematool/modSchemaUpdate.h"

namespace rst::modSchemaUpdate {

namespace {
const QString CRLF = QStringLiteral("\r\n");
} // namespace

void PopulateTables()
{
    goTargetDB->statusLogSet(QStringLiteral("Populate Tables Section ******************") + CRLF + CRLF);
}

void PopulateOtherTables()
{
    goTargetDB->statusLogSet(QStringLiteral("Populate Other Tables Section ******************") + CRLF + CRLF);
}

void RunSourceSqlStrings()
{
}

} // namespace rst::modSchemaUpdate
