// The schema tool's update over a fresh ARCHIBUS-style SQLite project (every
// product table and column created, registered in AFM_TBLS/AFM_FLDS, the
// default rows inserted) against a plain SQL script that makes the same
// tables and rows through the same driver: the statements the update ran,
// replayed one by one on another fresh copy. Five rounds; the ratio is the
// update's time over the script's (at most 3 is the target). Not part of
// the test run.
#include "schematool/OdbcSchemaDb.h"
#include "schematool/SchemaModel.h"
#include "schematool/modSchemaSteps.h"

#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace testsupport;

namespace {

const QString kCompat = QStringLiteral(TAVRIN_BINARY_DIR "/bin/TVNArchibusCompatibility.db");

std::shared_ptr<platform::odbc::Connection> Open(const QString& connect)
{
    platform::odbc::Error e;
    return platform::odbc::Connection::open(connect, e);
}

// The target connection, keeping each statement that succeeded.
class RecordingDb : public OdbcSchemaDb {
public:
    using OdbcSchemaDb::OdbcSchemaDb;
    QStringList ran;
    bool execute(const QString& sql) override
    {
        const bool ok = OdbcSchemaDb::execute(sql);
        if (ok)
            ran << sql;
        return ok;
    }
};

// The update, timed from opening the connections to the last statement;
// the statements it ran are collected for the script.
double Update(const FixtureDb& db, QStringList* statements, bool* ok)
{
    QString log;
    QElapsedTimer t;
    t.start();
    {
        auto sink = [&log](const QString& s) { log += s; };
        RecordingDb target(Open(db.odbcConnectString()), QStringLiteral("SQLITE"), sink);
        OdbcSchemaDb source(Open(QStringLiteral("DRIVER=SQLite3;Database=") + kCompat), QStringLiteral("SQLITE"), sink);
        modSchemaSteps::RunSettings settings;
        settings.engine = QStringLiteral("SQLITE");
        settings.silent = true;
        SchemaModel model(target, false);
        modSchemaSteps::Steps s{target, source, model, settings, {}, {}, false};
        modSchemaSteps::UpdateTableOfTables(s);
        modSchemaSteps::UpdateTableOfFields(s);
        modSchemaSteps::UpdateTables(s);
        modSchemaSteps::PopulateTables(s);
        modSchemaSteps::PopulateOtherTables(s);
        modSchemaSteps::RunSourceSqlStrings(s);
        *ok = !s.errors;
        *statements = target.ran;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double Script(const FixtureDb& db, const QStringList& statements, bool* ok)
{
    QElapsedTimer t;
    t.start();
    auto conn = Open(db.odbcConnectString());
    *ok = conn != nullptr;
    for (const QString& sql : statements) {
        platform::odbc::Error e;
        if (!conn || !conn->execute(sql, e))
            *ok = false;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    FixtureOptions options;
    options.archibusOnly = true;
    // The databases live in memory-backed files where there are any, so that
    // the disk's flushes (the same for both sides) do not drown the figures.
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tavrin-bench-XXXXXX")
                                                                : QDir::tempPath() + QStringLiteral("/tavrin-bench-XXXXXX"));
    QList<double> ratios;
    for (int round = 0; round < 5; ++round) {
        options.sqliteFile = dir.filePath(QStringLiteral("a%1.db").arg(round));
        FixtureDb a(DbEngine::SQLite, options);
        options.sqliteFile = dir.filePath(QStringLiteral("b%1.db").arg(round));
        FixtureDb b(DbEngine::SQLite, options);
        if (!a.isValid() || !b.isValid()) {
            std::fprintf(stderr, "no database: %s\n", qPrintable(a.errorText() + b.errorText()));
            return 1;
        }
        QStringList statements;
        bool okUpdate = false, okScript = false;
        const double update = Update(a, &statements, &okUpdate);
        const double script = Script(b, statements, &okScript);
        if (!okUpdate || !okScript) {
            std::fprintf(stderr, "round %d: a statement failed\n", round + 1);
            return 1;
        }
        ratios << update / script;
        std::printf("round %d: update %8.1f ms, script %8.1f ms (%lld statements), ratio %.2f\n", round + 1, update,
                    script, qlonglong(statements.size()), update / script);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("SQLITE  update / script: min %.2f, median %.2f, max %.2f (target: at most 3)\n", ratios.first(),
                ratios[ratios.size() / 2], ratios.last());
    return 0;
}
