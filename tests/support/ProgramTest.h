#pragma once
// The slots every test of the program's windows on fixture databases runs
// around its test functions, written once: a test class derives from one
// of these instead of declaring its own initTestCase, init, cleanup and
// cleanupTestCase.
//
// ProgramTest: one test environment for the whole run, the program back to
// its state at start before each test function, the test hooks (statement
// filter, work list clock, lookup dialog) cleared after it, and at the end
// the test's databases (dropDatabases) and the shared ones of
// tests/core/DbLoaderSupport.h dropped before the environment goes.
//
// PresenterTest: the same with a scripted message presenter (`presenter`)
// new for each test function, and the shared connection released after it.
//
//     class tst_x : public testsupport::PresenterTest {
//         Q_OBJECT
//     private Q_SLOTS:
//         void reads();          // the test functions only
//     private:
//         void dropDatabases() override { dbs.clear(); }
//         MyDbs dbs;
//     };
//
// A test class that needs more around a test function declares the slot
// again and calls the base's one from it.

#include "core/clsDB.h"
#include "craft/FenrowList.h"
#include "dialogs/CodeFields.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QObject>

#include <memory>

namespace testsupport {

class ProgramTest : public QObject {
    Q_OBJECT
protected:
    // The databases the test keeps for the whole run, dropped while the
    // environment (their data sources) is still there.
    virtual void dropDatabases() {}

    std::unique_ptr<TestEnvironment> env;

protected Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }
    void init() { ResetProgramState(); }
    void cleanup()
    {
        clsDB::SetStatementFilter(nullptr);
        FenrowList::SetClock({});
        CodeFieldEditors::SetLookupShow({});
    }
    void cleanupTestCase()
    {
        dropDatabases();
        dbsupport::closeAll();
        env.reset();
    }
};

class PresenterTest : public ProgramTest {
    Q_OBJECT
protected:
    std::unique_ptr<ScriptedPresenter> presenter;

protected Q_SLOTS:
    void init()
    {
        ProgramTest::init();
        presenter = std::make_unique<ScriptedPresenter>();
    }
    void cleanup()
    {
        ProgramTest::cleanup();
        presenter.reset();
        ReleaseDB();
    }
};

} // namespace testsupport
