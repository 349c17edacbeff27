#pragma once
// Puts the program back to its state at start: every module's reset, the
// shared connection released, the document windows' stores on the database
// again and the main window's project steps the real ones. A test calls it
// (in init()) instead of clearing globals by hand.

namespace testsupport {

void ResetProgramState();

} // namespace testsupport
