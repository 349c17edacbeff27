// Default data: empty product tables filled from the source, the default
// work views, and the statements stored in the source.

#include "schematool/cDBado.h"
#include "schematool/modSchemaSections.h"
#include "schematool/modSchemaStepsRun.h"
#include "schematool/modSchemaUpdate.h"

namespace rst::modSchemaUpdate {

void PopulateTables()
{
    if (modSchemaSteps::Steps* s = CurrentSteps()) {
        modSchemaSteps::PopulateTables(*s);
        EndStep(*s);
    }
}

void PopulateOtherTables()
{
    if (modSchemaSteps::Steps* s = CurrentSteps()) {
        modSchemaSteps::PopulateOtherTables(*s);
        EndStep(*s);
    }
}

void RunSourceSqlStrings()
{
    if (modSchemaSteps::Steps* s = CurrentSteps()) {
        modSchemaSteps::RunSourceSqlStrings(*s);
        EndStep(*s);
    }
}

} // namespace rst::modSchemaUpdate
