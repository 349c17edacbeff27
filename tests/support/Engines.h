#pragma once
// The one way a database test runs on both engines: a data column "engine"
// with a row per engine code ("SQLITE", "PGSQL"), and a check at the start
// of each row that reports a skip when the engine's server is absent (the
// test script starts a private PostgreSQL server; without one, the row is a
// reported skip, and with CI set it fails, so that a CI run cannot quietly
// test SQLite only).
//
//     void reads_data() { testsupport::addEngineColumn(); }
//     void reads()
//     {
//         QFETCH(QString, engine);
//         TAVRIN_REQUIRE_ENGINE(engine);
//         ...
//     }

#include "tests/support/FixtureDb.h"

#include <QStringList>
#include <QtTest>

namespace testsupport {

// Every engine a database test runs on, by engine code.
inline QStringList engineCodes()
{
    return {QStringLiteral("SQLITE"), QStringLiteral("PGSQL")};
}

inline DbEngine engineOfCode(const QString& code)
{
    return code == QLatin1String("PGSQL") ? DbEngine::PostgreSQL : DbEngine::SQLite;
}

// The column "engine" (QString) with one row per engine, named by its code.
inline void addEngineColumn()
{
    QTest::addColumn<QString>("engine");
    for (const QString& e : engineCodes())
        QTest::newRow(qPrintable(e)) << e;
}

// True when the engine's server is there. Otherwise the current row is
// skipped with the reason (failed when CI is set) and false is returned:
// the caller returns at once.
inline bool requireEngine(DbEngine engine, const char* file, int line)
{
    if (engine != DbEngine::PostgreSQL || FixtureDb::postgresAvailable())
        return true;
    const char* why = "no PostgreSQL test server (TAVRIN_TEST_PGHOST/PORT unset; scripts/test starts one)";
    if (!qEnvironmentVariableIsEmpty("CI"))
        QTest::qFail(why, file, line);
    else
        QTest::qSkip(why, file, line);
    return false;
}

inline bool requireEngine(const QString& code, const char* file, int line)
{
    return requireEngine(engineOfCode(code), file, line);
}

} // namespace testsupport

#define TAVRIN_REQUIRE_ENGINE(code)                                                   \
    do {                                                                              \
        if (!testsupport::requireEngine((code), __FILE__, __LINE__))                  \
            return;                                                                   \
    } while (0)

// For a row that has already found the PostgreSQL server missing: reports it
// the same way (a skip, a failure when CI is set) and leaves the test function.
#define TAVRIN_SKIP_WITHOUT_POSTGRES()                                                \
    do {                                                                              \
        testsupport::requireEngine(DbEngine::PostgreSQL, __FILE__, __LINE__);         \
        return;                                                                       \
    } while (0)
