#pragma once
// Shared by the database tests of the work request window that run on the
// demo database: one demo fixture per engine, kept for the whole test
// program, made the program's connection.

#include "core/Dialect.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"

#include <QtTest>
#include <map>
#include <memory>

namespace requestdb {

class DemoDbs {
public:
    testsupport::FixtureDb* db = nullptr;

    // Makes the engine's demo database (built on first use) the open
    // connection. False, with the row skipped when the engine's server is
    // absent or failed when the database cannot be built.
    bool use(const QString& engine)
    {
        if (!testsupport::requireEngine(engine, __FILE__, __LINE__))
            return false;
        auto& slot = dbs[engine];
        if (!slot) {
            testsupport::FixtureOptions o;
            o.demo = true;
            slot = std::make_unique<testsupport::FixtureDb>(testsupport::engineOfCode(engine), o);
        }
        db = slot.get();
        if (!db->isValid()) {
            QTest::qFail(qPrintable(db->errorText()), __FILE__, __LINE__);
            return false;
        }
        gsDbEngine = engine;
        SetDbEngine(engine);
        ReleaseDB();
        gsConnect = db->connectString();
        gsDSN = gsConnect;
        gsDbServer = db->serverName();
        gsDbName = db->databaseName();
        modDbLogin::SetUserName(db->user());
        return true;
    }

    void closeAll()
    {
        ReleaseDB();
        db = nullptr;
        dbs.clear();
    }

private:
    std::map<QString, std::unique_ptr<testsupport::FixtureDb>> dbs;
};

} // namespace requestdb
