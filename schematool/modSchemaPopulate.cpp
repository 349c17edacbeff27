// Default data: empty product tables filled from the source, the default
// work views, and the statements stored in the source.

#include "schematool/modSchemaSections.h"
#include "schematool/modSchemaStepsRun.h"
#include "schematool/modSchemaUpdate.h"

namespace rst::modSchemaUpdate {

void PopulateTables()
{
    RunStep(QStringLiteral("Populate Tables"), modSchemaSteps::PopulateTables);
}

void PopulateOtherTables()
{
    RunStep(QStringLiteral("Populate Other Tables"), modSchemaSteps::PopulateOtherTables);
}

void RunSourceSqlStrings()
{
    RunStep(QStringLiteral("Stored SQL statements"), modSchemaSteps::RunSourceSqlStrings);
}

} // namespace rst::modSchemaUpdate
