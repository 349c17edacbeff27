#pragma once
// The update steps of the current target (modSchemaSteps) over the run's two
// connections and the dictionary model, made when a section of a target
// first needs them and made afresh for the next target.

#include "schematool/modSchemaSteps.h"

#include <functional>

namespace rst::modSchemaUpdate {

// The steps with the settings of the run copied in; nullptr (with a log
// entry) when the target has no source connection.
modSchemaSteps::Steps* CurrentSteps();
// After a step: what failed counts against the target.
void EndStep(modSchemaSteps::Steps& s);
// Runs one step, named as the log's sections are, on the current target and
// ends it. A step that stops the target passes the stop on, with the step's
// name in front of the reason.
void RunStep(const QString& name, const std::function<void(modSchemaSteps::Steps&)>& step);

} // namespace rst::modSchemaUpdate
