// Dictionary registration: the product's tables and fields in the target's
// table of tables and table of fields, the Orlith dictionary tables and the
// clearing of clearable Orlith tables. The new schema version is found here.

#include "schematool/cDBado.h"
#include "schematool/modSchemaSections.h"
#include "schematool/modSchemaStepsRun.h"
#include "schematool/modSchemaUpdate.h"

namespace rst::modSchemaUpdate {

void ClearTables()
{
    if (modSchemaSteps::Steps* s = CurrentSteps()) {
        modSchemaSteps::ClearTables(*s);
        EndStep(*s);
    }
}

void CreateDictionaryTables()
{
    if (modSchemaSteps::Steps* s = CurrentSteps()) {
        modSchemaSteps::CreateDictionaryTables(*s);
        EndStep(*s);
    }
}

void UpdateTableOfTables()
{
    if (modSchemaSteps::Steps* s = CurrentSteps()) {
        modSchemaSteps::UpdateTableOfTables(*s);
        EndStep(*s);
    }
}

void UpdateTableOfFields()
{
    if (modSchemaSteps::Steps* s = CurrentSteps()) {
        modSchemaSteps::UpdateTableOfFields(*s);
        gsNewDBVersion = s->run.newVersion;
        EndStep(*s);
    }
}

} // namespace rst::modSchemaUpdate
