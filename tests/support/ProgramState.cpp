/*
 * Calls the reset of each module in turn, so that a test function starts without the globals,
 * connection or hooks an earlier one left behind.
 */
#include "tests/support/ProgramState.h"

#include "core/StatusColors.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modDbLogin.h"
#include "core/modSearchRange.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "core/modTavrinWindows.h"
#include "craft/modCalcs.h"
#include "mail/modEmail.h"
#include "pm/StepIndex.h"
#include "search/SearchResults.h"
#include "shell/frmMain.h"
#include "shell/modMenus.h"
#include "shell/modProjectFile.h"

namespace testsupport {

void ResetProgramState()
{
    ReleaseDB();
    modTavrin::ResetGlobals();
    modDbLogin::Reset();
    modTavrin::ResetWindowGlobals();
    modTavrin::ResetDocGlobals();
    modTavrin::ResetOptionGlobals();
    modTavrin::ResetLookupGlobals();
    modTavrin::ResetSchemaGlobals();
    modTavrin::ResetMailGlobals();
    modEmail::ResetEmailGlobals();
    modProjectFile::ResetGlobals();
    modSearchResults::ResetSearchGlobals();
    modTavrin::ResetStatusColorGlobals();
    modSearchRange::ResetRangeGlobals();
    modCalcs::ResetCalcsGlobals();
    StepIndex::ResetGlobals();
    // Clears stubs too, so a test that replaces the project steps must do it after this call, as
    // MainWindowFixture::startProgram does.
    frmMain::SetProjectSteps({}, {});
    // The filter belongs to the class, not to one clsDB object, so it would outlast the test that
    // set it.
    clsDB::SetStatementFilter(nullptr);
}

} // namespace testsupport
