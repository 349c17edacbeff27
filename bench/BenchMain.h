#pragma once
// The main of a benchmark on the product schema: a GUI application (the
// helpers' wait cursor needs one) in a private environment (HOME, ODBC ini,
// settings), run on SQLite and, when the test script's server is running,
// on PostgreSQL, with the pairs and scale the environment asks for.
//   TAVRIN_BENCH_PAIRS (default 5, at least 5), TAVRIN_BENCH_SCALE (default 1).

#include "bench/BenchSupport.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

inline int runOnBothEngines(int argc, char** argv,
                            const std::function<bool(testsupport::DbEngine engine, int pairs, int scale)>& run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

} // namespace bench
