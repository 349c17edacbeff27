/*
 * Runs the bash script demo/build-db as a child process from the constructor, registers an ODBC
 * data source for the result, and then passes SQL to sqlite3 or psql. build() fills in the
 * engine's file, host, port, user and database name first, because the data source, the client's
 * arguments and the clean-up read them back from the members. When it fails, m_error holds the
 * reason and m_valid stays false, so exec, query and startClient decline to run. The destructor
 * removes the data sources and drops the PostgreSQL database.
 */
#include "tests/support/FixtureDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QtGlobal>

#include <odbcinst.h>

#include <atomic>
#include <utility>

namespace testsupport {

namespace {

std::atomic<int> gFixtureCounter{0};

constexpr int kBuildTimeoutMs = 180000;
// Longer than the 10 seconds sqlite3 is told to wait for a lock in clientCommand, so a blocked
// statement ends with the client's own error text and not with a kill.
constexpr int kClientTimeoutMs = 60000;

// A unique part for names: process id, a running number and a random tail,
// so that test programs running side by side never share a database.
QString uniqueTag()
{
    // The counter gives its old value, so the first fixture of process 4711 gets "4711_0_" and a
    // number from 0 to 999999.
    return QStringLiteral("%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(gFixtureCounter.fetch_add(1))
        .arg(QRandomGenerator::global()->bounded(1000000));
}

// User data sources go through unixODBC's installer calls, as the program's
// own registration does: they write into $ODBCINI and drop the driver
// manager's cache of the ini files, so a rewritten source is seen at once.
class UserDsnMode {
public:
    UserDsnMode() { SQLSetConfigMode(ODBC_USER_DSN); }
    // Sets the mode to both kinds of source, not to a remembered earlier mode, so an inner guard
    // would end the user mode of an outer one: don't nest them.
    ~UserDsnMode() { SQLSetConfigMode(ODBC_BOTH_DSN); }
    UserDsnMode(const UserDsnMode&) = delete;
    UserDsnMode& operator=(const UserDsnMode&) = delete;
};

bool writeUserDsn(const QString& dsn, const QString& driver, const QList<std::pair<QString, QString>>& values)
{
    UserDsnMode mode;
    const QByteArray name = dsn.toUtf8();
    // Must come before the keys: it starts the section anew with its driver, and would discard
    // keys already written under that name.
    if (!SQLWriteDSNToIni(name.constData(), driver.toUtf8().constData()))
        return false;
    for (const auto& [key, value] : values) {
        if (!SQLWritePrivateProfileString(name.constData(), key.toUtf8().constData(), value.toUtf8().constData(),
                                          "odbc.ini"))
            return false;
    }
    return true;
}

void removeUserDsn(const QString& dsn)
{
    UserDsnMode mode;
    SQLRemoveDSNFromIni(dsn.toUtf8().constData());
}

} // namespace

bool FixtureDb::postgresAvailable()
{
    // An empty variable counts as unset. Nothing connects here, so true doesn't mean that the
    // server answers.
    return !qEnvironmentVariable("TAVRIN_TEST_PGHOST").isEmpty()
        && !qEnvironmentVariable("TAVRIN_TEST_PGPORT").isEmpty()
        && !qEnvironmentVariable("TAVRIN_TEST_PGUSER").isEmpty();
}

QString FixtureDb::engineName(DbEngine engine)
{
    return engine == DbEngine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

FixtureDb::FixtureDb(DbEngine engine, const FixtureOptions& options)
    : m_engine(engine)
{
    m_valid = build(options);
}

FixtureDb::~FixtureDb()
{
    for (const QString& dsn : std::as_const(m_dsns))
        removeUserDsn(dsn);
    // Also runs after a failed build, since m_pgCreated is set as soon as the builder is started.
    // The temporary SQLite folder needs no step here: m_dir deletes it when the members are
    // destroyed.
    if (m_pgCreated)
        dropDatabase();
}

QString FixtureDb::engineCode() const
{
    return m_engine == DbEngine::SQLite ? QStringLiteral("SQLITE") : QStringLiteral("PGSQL");
}

QString FixtureDb::connectString() const
{
    // What the program's connect step puts into gsConnect: "ODBC;" and the
    // data-source name; the login's user name is a setting of its own.
    return QStringLiteral("ODBC;") + m_dsn;
}

QString FixtureDb::odbcConnectString() const
{
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the data source
    // name would stay as it is.
    return QStringLiteral("DSN=%1;UID=%2;PWD=").arg(m_dsn, m_user);
}

QString FixtureDb::serverName() const
{
    if (m_engine == DbEngine::SQLite)
        return {};
    return m_host + QLatin1Char(':') + m_port;
}

bool FixtureDb::build(const FixtureOptions& options)
{
    // Kept for the check in writeDsn and for error texts; the installer calls find the file
    // through the environment themselves.
    m_odbcIni = qEnvironmentVariable("ODBCINI");
    if (m_odbcIni.isEmpty()) {
        m_error = QStringLiteral("ODBCINI is not set: create a testsupport::TestEnvironment before the fixture database");
        return false;
    }

    const QString tag = uniqueTag();
    m_dsn = options.dsn.isEmpty() ? QStringLiteral("TavrinFixture_") + tag : options.dsn;

    // The product schema comes from the schema tool of this build, run
    // silently over the ARCHIBUS tables, as on a customer's project.
    QStringList args{QStringLiteral(TAVRIN_SOURCE_DIR "/demo/build-db"), QStringLiteral("--rst"),
                     QStringLiteral(TAVRIN_BINARY_DIR "/bin/tavrin_rst")};
    if (m_engine == DbEngine::SQLite) {
        m_user = QStringLiteral("afm");
        if (options.sqliteFile.isEmpty()) {
            m_dir = std::make_unique<QTemporaryDir>();
            if (!m_dir->isValid()) {
                m_error = QStringLiteral("cannot create a temporary folder: ") + m_dir->errorString();
                return false;
            }
            m_file = m_dir->filePath(QStringLiteral("project.db"));
        } else {
            // Made absolute because the path also goes into the data source, which must still lead
            // to this file if the working directory changes. m_dir stays null on this path.
            m_file = QFileInfo(options.sqliteFile).absoluteFilePath();
        }
        m_dbName = QFileInfo(m_file).fileName();
        args << QStringLiteral("--engine") << QStringLiteral("sqlite") << QStringLiteral("--out") << m_file;
    } else {
        if (!postgresAvailable()) {
            m_error = QStringLiteral("no PostgreSQL test server (TAVRIN_TEST_PGHOST, TAVRIN_TEST_PGPORT, TAVRIN_TEST_PGUSER)");
            return false;
        }
        m_host = qEnvironmentVariable("TAVRIN_TEST_PGHOST");
        m_port = qEnvironmentVariable("TAVRIN_TEST_PGPORT");
        m_user = qEnvironmentVariable("TAVRIN_TEST_PGUSER");
        // Only lower-case letters, digits and underscores, so the name means the same database
        // whether SQL quotes it, as dropDatabase does, or not.
        m_dbName = QStringLiteral("tavrin_fx_") + tag;
        args << QStringLiteral("--engine") << QStringLiteral("pgsql") << QStringLiteral("--host") << m_host
             << QStringLiteral("--port") << m_port << QStringLiteral("--user") << m_user
             << QStringLiteral("--db") << m_dbName;
    }
    if (options.demo)
        args << QStringLiteral("--demo");
    if (options.archibusOnly)
        args << QStringLiteral("--archibus-only");
    // noDbVersion wins: options.dbVersion is then ignored, whatever it holds.
    if (options.noDbVersion)
        args << QStringLiteral("--no-db-version");
    else
        args << QStringLiteral("--db-version") << options.dbVersion;

    QProcess p;
    p.start(QStringLiteral("bash"), args);
    // The database exists from the moment the builder may have created it.
    m_pgCreated = m_engine == DbEngine::PostgreSQL;
    // False on a timeout and also when bash could not be started. After the kill, the second wait
    // lets the process end before p is destroyed.
    if (!p.waitForFinished(kBuildTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        m_error = QStringLiteral("demo/build-db did not finish: ") + p.errorString();
        return false;
    }
    // Both tests are needed, as the exit code means nothing for a process that crashed.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("demo/build-db failed: ") + QString::fromUtf8(p.readAllStandardError()).trimmed();
        return false;
    }

    if (!writeDsn(m_dsn)) {
        m_error = QStringLiteral("cannot write the data source into ") + m_odbcIni;
        return false;
    }
    return true;
}

bool FixtureDb::writeDsn(const QString& dsn)
{
    if (m_odbcIni.isEmpty() || dsn.isEmpty())
        return false;
    // Listed before the write, so that the destructor also removes a source whose keys were
    // written only in part. A name that differs only in case is not listed twice.
    if (!m_dsns.contains(dsn, Qt::CaseInsensitive))
        m_dsns << dsn;
    if (m_engine == DbEngine::SQLite)
        // Step-wise reading, as the program registers its data sources.
        return writeUserDsn(dsn, QStringLiteral("SQLite3"),
                            {{QStringLiteral("Database"), m_file}, {QStringLiteral("StepAPI"), QStringLiteral("1")}});
    return writeUserDsn(dsn, QStringLiteral("PostgreSQL Unicode"),
                        {{QStringLiteral("Servername"), m_host},
                         {QStringLiteral("Port"), m_port},
                         {QStringLiteral("Database"), m_dbName},
                         {QStringLiteral("Username"), m_user}});
}

// Appends to args, so callers pass an empty list. Both engines are set to print bare rows with "|"
// between columns, the form that query and value take apart.
void FixtureDb::clientCommand(QString& program, QStringList& args) const
{
    if (m_engine == DbEngine::SQLite) {
        program = QStringLiteral("sqlite3");
        // Wait for a lock the program's own connection may hold.
        args << QStringLiteral("-batch") << QStringLiteral("-bail") << QStringLiteral("-noheader")
             << QStringLiteral("-list") << QStringLiteral("-separator") << QStringLiteral("|")
             << QStringLiteral("-cmd") << QStringLiteral(".timeout 10000") << m_file;
    } else {
        program = QStringLiteral("psql");
        // No start-up file (-X) and no password prompt (-w), which nobody could answer.
        // ON_ERROR_STOP, like -bail for sqlite3, ends the script at its first error with a
        // non-zero exit code, which runClient relies on.
        args << QStringLiteral("-X") << QStringLiteral("-q") << QStringLiteral("-w") << QStringLiteral("-A")
             << QStringLiteral("-t") << QStringLiteral("-F") << QStringLiteral("|")
             << QStringLiteral("-v") << QStringLiteral("ON_ERROR_STOP=1")
             << QStringLiteral("-h") << m_host << QStringLiteral("-p") << m_port
             << QStringLiteral("-U") << m_user << QStringLiteral("-d") << m_dbName;
    }
}

std::unique_ptr<QProcess> FixtureDb::startClient(const QString& sql) const
{
    if (!m_valid)
        return nullptr;
    QString program;
    QStringList args;
    clientCommand(program, args);
    auto p = std::make_unique<QProcess>();
    p->start(program, args);
    if (!p->waitForStarted())
        return nullptr;
    // Sent as given, without the closing ";" that runClient adds.
    p->write(sql.toUtf8() + '\n');
    // The channel closes once the SQL is written; the client then meets the end of its input and
    // exits by itself after the last statement.
    p->closeWriteChannel();
    return p;
}

bool FixtureDb::runClient(const QString& sql, QString* output, QString* error) const
{
    QString program;
    QStringList args;
    clientCommand(program, args);
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted()) {
        if (error)
            *error = program + QStringLiteral(": ") + p.errorString();
        return false;
    }
    QByteArray script = sql.toUtf8();
    // Only the test looks at a trimmed copy: "select 1" gains a ";", while "select 1;" with a line
    // break after it is left alone.
    if (!script.trimmed().endsWith(';'))
        script += ';';
    p.write(script + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(kClientTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        if (error)
            *error = program + QStringLiteral(" did not finish");
        return false;
    }
    // Filled before the exit code is checked, so it may hold rows printed ahead of an error; query
    // drops them.
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

bool FixtureDb::exec(const QString& sql, QString* error) const
{
    if (!m_valid) {
        if (error)
            *error = m_error;
        return false;
    }
    return runClient(sql, nullptr, error);
}

QStringList FixtureDb::query(const QString& sql, QString* error) const
{
    if (!m_valid) {
        if (error)
            *error = m_error;
        return {};
    }
    QString out;
    // No output means no rows and must return here, since splitting an empty text would give a
    // list of one empty row.
    if (!runClient(sql, &out, error) || out.isEmpty())
        return {};
    // Without this the last line break would add an empty row. "1|a" and "2|b" on two lines give
    // two rows, and a single NULL, printed as just a line break, gives one empty row. A value that
    // contains a line break spreads over several rows.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out.split(QLatin1Char('\n'));
}

QString FixtureDb::value(const QString& sql) const
{
    const QStringList rows = query(sql);
    // The row "7|open" gives "7". A failed query, no row and a NULL all come back as empty text;
    // use query with its error argument to tell a failure apart.
    return rows.isEmpty() ? QString() : rows.first().section(QLatin1Char('|'), 0, 0);
}

void FixtureDb::dropDatabase()
{
    QProcess p;
    // Connects to the "postgres" database because a session cannot drop the one it is in. FORCE
    // ends connections the test left open, which would otherwise block the drop, and IF EXISTS
    // covers a builder that failed before creating it.
    p.start(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-w"),
             QStringLiteral("-h"), m_host, QStringLiteral("-p"), m_port, QStringLiteral("-U"), m_user,
             QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
             QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_dbName)});
    p.waitForFinished(kClientTimeoutMs);
}

} // namespace testsupport
