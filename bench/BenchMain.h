#pragma once
// The main of a benchmark on the product schema: a GUI application (the
// helpers' wait cursor needs one) in a private environment (HOME, ODBC ini,
// settings), run on SQLite and, when the test script's server is running,
// on PostgreSQL, with the pairs and scale the environment asks for.
//   TAVRIN_BENCH_PAIRS (default 5, at least 5), TAVRIN_BENCH_SCALE (default 1).
// Started again as a memory step ("--memory ...", bench::growthInFreshProcess)
// it runs only that step, in the environment its parent set up.

#include "bench/BenchSupport.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

using MemoryStep = std::function<int(const QStringList& arguments)>;

// No message box may wait for a click in a benchmark: each one is printed
// on stderr (it means something went wrong) and answered by its default.
class PrintedBoxes : public testsupport::ScriptedPresenter {
public:
    PrintedBoxes()
    {
        onShow = [](const platform::MessageRequest& box) {
            std::fprintf(stderr, "message box: %s\n", qPrintable(QString(box.text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        };
    }
};

inline int runOnBothEngines(int argc, char** argv,
                            const std::function<bool(testsupport::DbEngine engine, int pairs, int scale)>& run,
                            const MemoryStep& memory = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintedBoxes boxes;
    QStringList step;
    if (memory && memoryStep(argc, argv, step))
        return memory(step);
    testsupport::TestEnvironment env;
    const int pairs = std::max(5, envInt("TAVRIN_BENCH_PAIRS", 5));
    const int scale = envInt("TAVRIN_BENCH_SCALE", 1);
    bool ok = run(testsupport::DbEngine::SQLite, pairs, scale);
    if (testsupport::FixtureDb::postgresAvailable())
        ok = run(testsupport::DbEngine::PostgreSQL, pairs, scale) && ok;
    else
        std::printf("PostgreSQL skipped: no server (TAVRIN_TEST_PGHOST/PORT/USER unset)\n");
    return ok ? 0 : 1;
}

// The shared connection of the program on a fixture's database; false (with
// the reason on stderr) when it cannot connect.
inline bool connectProgram(const QString& engineCode, const QString& connectString, const QString& user)
{
    modTavrin::ResetGlobals();
    modTavrin::ResetOptionGlobals();
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsDbEngine = engineCode;
    gsConnect = connectString;
    modDbLogin::SetUserName(user);
    ReleaseDB();
    goDB();
    if (!gbConnected)
        std::fprintf(stderr, "%s: cannot connect: %s\n", qPrintable(engineCode), qPrintable(goDB().sError));
    return gbConnected;
}

// Plain ODBC's connect string for a long list read a part at a time, as a
// competent hand reads one to show it: on a server through the driver's
// cursor (256 rows a trip), as the program reads it; the fixture's SQLite
// data source steps through a result already.
inline QString pagedConnectString(const testsupport::FixtureDb& db)
{
    return db.odbcConnectString()
        + (db.engine() == testsupport::DbEngine::PostgreSQL ? QStringLiteral(";UseDeclareFetch=1;Fetch=256") : QString());
}

// The arguments a memory step needs to reach the fixture's database again.
inline QStringList connectArguments(const testsupport::FixtureDb& db)
{
    return {db.engineCode(), db.connectString(), db.user()};
}

} // namespace bench
