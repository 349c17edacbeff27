// Dictionary registration: the product's tables and fields in the target's
// table of tables and table of fields, the Orlith dictionary tables and the
// clearing of clearable Orlith tables. The new schema version is found here.

#include "schematool/modSchemaSections.h"
#include "schematool/modSchemaStepsRun.h"
#include "schematool/modSchemaUpdate.h"

namespace rst::modSchemaUpdate {

void ClearTables()
{
    RunStep(QStringLiteral("Clear Database"), modSchemaSteps::ClearTables);
}

void CreateDictionaryTables()
{
    RunStep(QStringLiteral("Create Table of Tables and Table of Fields"), modSchemaSteps::CreateDictionaryTables);
}

void UpdateTableOfTables()
{
    RunStep(QStringLiteral("Update Table of Tables"), modSchemaSteps::UpdateTableOfTables);
}

void UpdateTableOfFields()
{
    RunStep(QStringLiteral("Update Table of Fields"), [](modSchemaSteps::Steps& s) {
        modSchemaSteps::UpdateTableOfFields(s);
        gsNewDBVersion = s.run.newVersion;
    });
}

} // namespace rst::modSchemaUpdate
