#pragma once
// Shared by the database tests of the work request window: the program's
// state for a test program (private environment, the end-of-program trap),
// and for each test a scripted presenter and a shown main window that the
// request windows open in.

#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"
#include "shell/frmMain.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <memory>

namespace requestdb {

class Fixture {
public:
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<testsupport::EndProgramTrap> trap;
    std::unique_ptr<frmMain> main;

    // initTestCase and cleanupTestCase.
    void startProgram()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        trap = std::make_unique<testsupport::EndProgramTrap>();
        testsupport::ResetProgramState();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
    }
    void endProgram()
    {
        dbsupport::closeAll();
        frmMain::SetProjectSteps({}, {});
        trap.reset();
        env.reset();
    }

    // init and cleanup.
    void startTest()
    {
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        modTavrin::ResetWindowGlobals();
        modTavrin::ResetDocGlobals();
        main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->show();
    }
    void endTest()
    {
        main.reset();
        QApplication::processEvents();
        presenter.reset();
    }

    // A request window shown on the key; nullptr when it did not load.
    frmDocument* open(const QString& key)
    {
        auto* f = new frmDocument;
        f->sKey = key;
        if (!f->Show())
            return nullptr;
        QApplication::processEvents();
        return f;
    }

    QString value(const QString& sql) const { return dbsupport::current()->value(sql); }
};

} // namespace requestdb
