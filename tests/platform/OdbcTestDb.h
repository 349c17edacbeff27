#pragma once
// Engines for the database tests of the ODBC layer and the connection: a
// fresh database per engine and test program (a SQLite file in the test's
// temporary folder; a PostgreSQL database with a unique name on the test
// script's private server, dropped at the end).

#include "platform/odbc.h"
#include "tests/support/Engines.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

namespace odbctest {

inline bool pgAvailable()
{
    return !qEnvironmentVariableIsEmpty("TAVRIN_TEST_PGHOST") && !qEnvironmentVariableIsEmpty("TAVRIN_TEST_PGPORT");
}
inline QString pgHost() { return qEnvironmentVariable("TAVRIN_TEST_PGHOST"); }
inline QString pgPort() { return qEnvironmentVariable("TAVRIN_TEST_PGPORT"); }
inline QString pgUser() { return qEnvironmentVariable("TAVRIN_TEST_PGUSER", QStringLiteral("postgres")); }

inline QString pgConnect(const QString& database)
{
    return QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=%1;Port=%2;Database=%3;UID=%4")
        .arg(pgHost(), pgPort(), database, pgUser());
}

// The "engine" column and the skip of an absent server: tests/support/Engines.h.
inline void engineRows() { testsupport::addEngineColumn(); }
#define SKIP_UNLESS_ENGINE(engine) TAVRIN_REQUIRE_ENGINE(engine)

// One fresh database of an engine.
class EngineDb {
public:
    EngineDb(const QString& engine, const QString& folder) : m_engine(engine)
    {
        const QString tag = QStringLiteral("tvn_%1_%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QRandomGenerator::global()->bounded(1u << 30));
        m_name = tag;
        if (engine == QLatin1String("SQLITE")) {
            m_dir = folder;
            QDir().mkpath(folder);
            m_name = tag + QStringLiteral(".db");
            platform::odbc::Error e;
            auto c = platform::odbc::Connection::open(connectString(), e);  // creates the file
            m_ok = c != nullptr;
            m_error = e.text();
        } else {
            platform::odbc::Error e;
            auto admin = platform::odbc::Connection::open(pgConnect(QStringLiteral("postgres")), e);
            m_ok = admin && admin->execute(QStringLiteral("CREATE DATABASE ") + m_name, e);
            m_error = e.text();
        }
    }
    ~EngineDb()
    {
        if (m_engine == QLatin1String("PGSQL") && m_ok) {
            platform::odbc::Error e;
            if (auto admin = platform::odbc::Connection::open(pgConnect(QStringLiteral("postgres")), e))
                admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"), e);
        }
    }
    EngineDb(const EngineDb&) = delete;
    EngineDb& operator=(const EngineDb&) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString engine() const { return m_engine; }
    QString name() const { return m_name; }         // file name or database name
    QString folder() const { return m_dir; }        // SQLite: the file's folder
    QString file() const { return m_dir + QLatin1Char('/') + m_name; }
    // The engine type text of a project file.
    QString engineType() const { return m_engine == QLatin1String("SQLITE") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"); }
    QString server() const { return m_engine == QLatin1String("SQLITE") ? QString() : pgHost() + QLatin1Char(':') + pgPort(); }
    QString user() const { return m_engine == QLatin1String("SQLITE") ? QString() : pgUser(); }

    // A connection string that needs no data source.
    QString connectString() const
    {
        if (m_engine == QLatin1String("SQLITE"))
            return QStringLiteral("DRIVER=SQLite3;Database=") + file();
        return pgConnect(m_name);
    }
    std::shared_ptr<platform::odbc::Connection> connect() const
    {
        platform::odbc::Error e;
        auto c = platform::odbc::Connection::open(connectString(), e);
        if (!c)
            qWarning("connect failed: %s", qPrintable(e.text()));
        return c;
    }
    // Runs statements on a connection of its own; false at the first failure.
    bool run(const QStringList& statements) const
    {
        auto c = connect();
        if (!c)
            return false;
        for (const QString& s : statements) {
            platform::odbc::Error e;
            if (!c->execute(s, e)) {
                qWarning("%s: %s", qPrintable(s), qPrintable(e.text()));
                return false;
            }
        }
        return true;
    }

private:
    QString m_engine;
    QString m_name;
    QString m_dir;
    QString m_error;
    bool m_ok = false;
};

} // namespace odbctest
