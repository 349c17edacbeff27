#pragma once
// The set-up of a test program whose windows open inside a real main window
// on a project database: a private environment and end-of-program trap for
// the whole program, a scripted presenter and a fresh main window (with the
// project steps stubbed) around every test function. A test class inherits
// it and calls these from its own initTestCase, init, cleanup and
// cleanupTestCase slots.

#include "core/modTavrinWindows.h"
#include "shell/frmMain.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "workorder/frmDocumentWO.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <memory>

namespace testsupport {

class MainWindowFixture {
protected:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScriptedPresenter> presenter;
    std::unique_ptr<EndProgramTrap> trap;
    std::unique_ptr<frmMain> main;

    void startProgram()
    {
        env = std::make_unique<TestEnvironment>();
        trap = std::make_unique<EndProgramTrap>();
        ResetProgramState();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
    }

    void openMainWindow()
    {
        presenter = std::make_unique<ScriptedPresenter>();
        modTavrin::ResetWindowGlobals();
        main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->show();
    }

    void closeMainWindow()
    {
        main.reset();
        QApplication::processEvents();
        presenter.reset();
    }

    void endProgram()
    {
        dbsupport::closeAll();
        frmMain::SetProjectSteps({}, {});
        trap.reset();
        env.reset();
    }
};

} // namespace testsupport
