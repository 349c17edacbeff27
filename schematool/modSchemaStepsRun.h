#pragma once
// The update steps of the current target (modSchemaSteps) over the run's two
// connections and the dictionary model, made when a section of a target
// first needs them and made afresh for the next target.

#include "schematool/modSchemaSteps.h"

namespace rst::modSchemaUpdate {

// The steps with the settings of the run copied in; nullptr (with a log
// entry) when the target has no source connection.
modSchemaSteps::Steps* CurrentSteps();
// After a step: what failed counts against the run.
void EndStep(modSchemaSteps::Steps& s);

} // namespace rst::modSchemaUpdate
