#include "core/clsDB.h"

#include "core/Dialect.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinLog.h"
#include "core/modZTQ.h"
#include "platform/odbc.h"
#include "platform/odbc_params.h"
#include "platform/odbcsession.h"
#include "platform/ui.h"

#include <array>

using platform::odbc::Connection;
using platform::odbc::Error;
using platform::odbc::Operation;
using platform::odbc::Snapshot;
namespace dao = platform::odbc::dao;

namespace {

constexpr qint16 kMaxInst = 10;

const QString kNoObjectText = QStringLiteral("Object variable or With block variable not set");
const QString kNoCurrentText = QStringLiteral("No current record.");
const QString kItemNotFoundText = QStringLiteral("Item not found in this collection.");

quint64 g_serial = 0;

clsDB::StatementFilter& statementFilter()
{
    static clsDB::StatementFilter filter;
    return filter;
}

clsDB::ConnectObserver& connectObserver()
{
    static clsDB::ConnectObserver observer;
    return observer;
}
std::unique_ptr<clsDB>& sharedDB()
{
    static std::unique_ptr<clsDB> db;
    return db;
}
// The shared object while it exists: goDB() runs for nearly every value read.
clsDB* g_current = nullptr;

// The error text as one line for a box or a log.
QString oneLine(const Error& e)
{
    QString t = e.text();
    t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t.simplified();
}

// A connection-string value the driver could read as more than one keyword:
// neither the driver manager nor the SQLite driver reads the "}}" escape of a
// braced value, so a value holding ";", "{" or "}" is refused before
// connecting. The reason, or "" when the values are safe.
QString refusedConnectValue(const QString& user, const QString& dsn, const QString& server)
{
    static const QString kBad = QStringLiteral(";{}");
    const struct { const QString& value; const char* what; } parts[] = {
        {user, "database user name"}, {dsn, "data source name"}, {server, "database server name"}};
    for (const auto& p : parts)
        for (QChar c : kBad)
            if (p.value.contains(c))
                return QStringLiteral("The %1 must not hold \";\", \"{\" or \"}\".").arg(QLatin1String(p.what));
    return QString();
}

} // namespace

struct clsDB::Impl {
    std::shared_ptr<Connection> conn;
    std::array<std::unique_ptr<Snapshot>, kMaxInst + 1> snapshots;  // slots 1..10
    std::array<qint64, kMaxInst + 1> row{};
    std::array<bool, kMaxInst + 1> used{};
    qint16 iMaxInst = kMaxInst;
    quint64 serial = 0;

    bool validSlot(qint16 i) const { return i >= 1 && i <= iMaxInst; }
    bool hasRow(qint16 i) const
    {
        return validSlot(i) && snapshots[i] && row[i] < snapshots[i]->rowCount();
    }
};

QString DbConnectString(const QString& engine, const QString& dsn, const QString& server,
                        const QString& user, const QString& password)
{
    return Dialect::create(engine)->connectString(dsn, server, user, password);
}

qint32 DbErrorNumber(platform::odbc::Operation op, const platform::odbc::Error& e)
{
    return platform::odbc::daoErrorNumber(op, e, CurrentDialect().isBlocked(e.sqlState(), e.nativeError()));
}

// ---------------------------------------------------------------------------
// Opening and closing.

clsDB::clsDB() : d(std::make_unique<Impl>())
{
    d->serial = ++g_serial;
    d->iMaxInst = kMaxInst;
    bODBCconnection = false;
    sDBPath = gsConnect;
    sDBFile = gsDbName;

    QString connectString;
    if (sDBPath.startsWith(QLatin1String("ODBC"))) {
        sDBPath = gsConnect.mid(5);
        bODBCconnection = true;
        const QString user = modDbLogin::UserName();
        const QString password = modDbLogin::Password();
        const QString refused = refusedConnectValue(user, sDBPath, gsDbServer);
        if (!refused.isEmpty()) {
            gbConnected = false;
            iError = qint16(dao::ConnectFailed);
            sError = refused;
            return;
        }
        // The password goes into the string handed to the driver only, which
        // lives for the open; no field of the object keeps it.
        sODBCconnectionString = QStringLiteral("dsn=") + sDBPath + QStringLiteral(";uid=") + user
            + QStringLiteral(";");
        connectString = DbConnectString(gsDbEngine, sDBPath, gsDbServer, user, password).mid(5)
            + Dialect::of(gsDbEngine).driverOptions();
    } else if (sDBPath.isEmpty()) {
        modZTQ::ShowMessage(QStringLiteral("Cannot find the database."),
                            QStringLiteral("Make sure the correct database is specified and reconnect."), 2);
        gbConnected = false;
        iError = qint16(dao::FileNotFound);
        sError = QStringLiteral("Could not find the database file.");
        return;
    } else {
        // A database file: opened directly as a SQLite file.
        // Step-wise reading: a large result comes as it is read, not all at
        // the open (platform/odbc.h, streamed reads).
        connectString = QStringLiteral("DRIVER=SQLite3;Database=") + platform::odbc::connectValue(sDBPath)
            + QStringLiteral(";NoCreat=1;StepAPI=1");
    }

    Error e;
    if (connectObserver())
        connectObserver()(connectString);
    d->conn = Connection::open(connectString, e);
    connectString.fill(QLatin1Char(' '));
    if (d->conn && !platform::odbc::prepareSession(d->conn, e)) {
        // Texts would not be escaped safely on this session: no connection.
        d->conn.reset();
        gbConnected = false;
        iError = qint16(dao::ConnectFailed);
        sError = QStringLiteral("The database session cannot be prepared: ") + oneLine(e);
        return;
    }
    if (d->conn && bODBCconnection) {
        // Large results read a part at a time come, on a server, through a
        // second connection of the same login (platform/odbc.h, streamed
        // reads); its connect string is made when it opens, as this one was.
        const QString dsn = sDBPath;
        const QString server = gsDbServer;
        const QString engine = gsDbEngine;
        const QString user = modDbLogin::UserName();
        d->conn->setStreamOpener([dsn, server, engine, user](const QString& cursorAttributes, Error& error) {
            QString cs = DbConnectString(engine, dsn, server, user, modDbLogin::Password()).mid(5)
                + Dialect::of(engine).driverOptions() + QLatin1Char(';') + cursorAttributes;
            auto c = Connection::open(cs, error);
            cs.fill(QLatin1Char(' '));
            if (c && !platform::odbc::prepareSession(c, error))
                c.reset();
            return c;
        });
    }
    if (d->conn) {
        d->used.fill(false);
        gbConnected = true;
        iError = 0;
        sError.clear();
        return;
    }
    const qint32 number = DbErrorNumber(Operation::Connect, e);
    if (number == dao::CannotOpen)
        modZTQ::ShowMessage(QStringLiteral("Cannot open the database."),
                            QStringLiteral("Make sure the correct database is specified and reconnect."), 0);
    gbConnected = false;
    iError = qint16(number);
    sError = oneLine(e);
}

void clsDB::SetStatementFilter(StatementFilter filter)
{
    statementFilter() = std::move(filter);
}

void clsDB::SetConnectObserver(ConnectObserver observer)
{
    connectObserver() = std::move(observer);
}

clsDB::~clsDB()
{
    if (g_current == this)
        g_current = nullptr;
    for (auto& s : d->snapshots)
        s.reset();
    d->conn.reset();
    gbConnected = false;
}

std::shared_ptr<platform::odbc::Connection> clsDB::DataConnection() const
{
    return d->conn;
}

quint64 clsDB::Serial() const
{
    return d->serial;
}

clsDB& goDB()
{
    if (Q_LIKELY(g_current))
        return *g_current;
    auto& db = sharedDB();
    if (!db)
        db = std::make_unique<clsDB>();
    g_current = db.get();
    return *db;
}

bool goDBExists()
{
    return sharedDB() != nullptr;
}

void ReleaseDB()
{
    g_current = nullptr;
    sharedDB().reset();
}

// ---------------------------------------------------------------------------
// Query slots.

qint16 clsDB::GetNextInstance()
{
    for (qint16 i = 1; i <= d->iMaxInst; ++i) {
        if (!d->used[i]) {
            d->used[i] = true;
            return i;
        }
    }
    modZTQ::ShowAppError(QStringLiteral("All recordset extents are used."), QStringLiteral("GetNextInstance"),
                         QString(), QStringLiteral("0"), 3);
    return 0;
}

void clsDB::dbCreateSnapshot(const QString& sSql, qint16 iInst, qint16 iMode, qint16 iPassThru)
{
    Q_UNUSED(iPassThru);  // every query reaches the server as written
    createSnapshot(sSql, nullptr, iInst, iMode);
}

void clsDB::dbCreateSnapshot(const QString& sSql, const QStringList& values, qint16 iInst, qint16 iMode)
{
    createSnapshot(sSql, &values, iInst, iMode);
}

void clsDB::dbCreateSnapshotKeeping(const QString& sSql, const QStringList& keep, qint16 iInst, qint16 iMode)
{
    createSnapshot(sSql, nullptr, iInst, iMode, keep);
}

void clsDB::createSnapshot(const QString& sSql, const QStringList* values, qint16 iInst, qint16 iMode,
                           const QStringList& keep)
{
    Error e;
    qint32 number = 0;
    if (!d->validSlot(iInst)) {
        e = Error::local(QStringLiteral("HY000"), QStringLiteral("Subscript out of range"));
        number = 9;
    } else {
        d->snapshots[iInst].reset();
        d->row[iInst] = 0;
        bool retried = false;
        for (;;) {
            if (!d->conn)
                e = Error::local(QStringLiteral("08003"), kNoObjectText);
            else if (auto snap = values ? Snapshot::openPrepared(d->conn, sSql, *values, e)
                                        : Snapshot::open(d->conn, sSql, e, keep)) {
                d->snapshots[iInst] = std::move(snap);
                return;
            }
            number = DbErrorNumber(Operation::Query, e);
            if (number == dao::Transient && !retried) {
                retried = true;
                continue;
            }
            break;
        }
    }
    if (iMode == 1) {
        iError = -9999;
        sLastQueryError = platform::odbc::scrubSecrets(oneLine(e));
        return;
    }
    if (!gsTransLogFile.isEmpty())
        modTavrin::LogTransaction(sSql, number);
    modZTQ::ShowAppError(QStringLiteral("Invalid SQL statement."), QStringLiteral("dbCreateSnapshot"), oneLine(e),
                         QString::number(number), 3);
}

void clsDB::dbCloseSnapshot(qint16 iInst)
{
    if (!d->validSlot(iInst))
        return;
    d->snapshots[iInst].reset();
    d->row[iInst] = 0;
    d->used[iInst] = false;
}

bool clsDB::SnapshotOK(qint16 iInst)
{
    return d->hasRow(iInst);
}

void clsDB::MoveNext(qint16 iInst)
{
    if (d->hasRow(iInst))
        ++d->row[iInst];
}

qint32 clsDB::RecordCount(qint16 iInst)
{
    if (!d->hasRow(iInst))
        return 0;
    d->row[iInst] = 0;  // counted at the last row, then back to the first
    return qint32(d->snapshots[iInst]->rowCount());
}

qint32 clsDB::RecordCount1(qint16 iInst)
{
    return RecordCount(iInst);
}

qint32 clsDB::FieldCount(qint16 iInst)
{
    return d->hasRow(iInst) ? d->snapshots[iInst]->columnCount() : 0;
}

QString clsDB::FieldName(qint16 iInst, qint16 iIndex)
{
    if (!d->hasRow(iInst) || iIndex < 0 || iIndex >= d->snapshots[iInst]->columnCount())
        return QString();
    return d->snapshots[iInst]->columns().at(iIndex).name;
}

qint32 clsDB::FieldIndex(const QString& sField, qint16 iInst)
{
    if (!d->validSlot(iInst) || !d->snapshots[iInst])
        return -1;
    return d->snapshots[iInst]->columns().indexOf(sField);
}

// ---------------------------------------------------------------------------
// Reading fields.

namespace {

// Where a field is: the slot's snapshot and the column on its current row,
// or the error number when there is none. Nothing is copied: most reads
// take one value of many thousands.
struct FieldPlace {
    const Snapshot* snapshot = nullptr;
    qint64 row = 0;
    int column = 0;
    qint32 number = 0;  // 0, or why there is no such field
};

const QString& fieldErrorText(qint32 number)
{
    return number == dao::NoObject ? kNoObjectText : number == dao::ItemNotFound ? kItemNotFoundText : kNoCurrentText;
}

void showFieldError(const QString& message, const QString& source, qint32 number)
{
    modZTQ::ShowAppError(message, source, fieldErrorText(number), QString::number(number), 1);
}

} // namespace

static inline FieldPlace findField(const clsDB::Impl& d, const QString& sField, qint16 iInst, qint32 lField)
{
    FieldPlace f;
    if (!d.validSlot(iInst) || !d.snapshots[iInst]) {
        f.number = dao::NoObject;
        return f;
    }
    const Snapshot& s = *d.snapshots[iInst];
    f.column = sField.isEmpty() ? (lField >= 0 && lField < s.columnCount() ? int(lField) : -1)
                                : s.columns().indexOf(sField);
    if (f.column < 0) {
        f.number = dao::ItemNotFound;
        return f;
    }
    f.row = d.row[iInst];
    if (f.row >= s.rowCount()) {
        f.number = dao::NoCurrentRecord;
        return f;
    }
    f.snapshot = &s;
    return f;
}

QStringView clsDB::GetFieldView(const QString& sField, qint16 iInst, qint32 lField)
{
    const FieldPlace f = findField(*d, sField, iInst, lField);
    if (f.number != 0) {
        showFieldError(QStringLiteral("Invalid Field."), QStringLiteral("GetField"), f.number);
        return QStringView();
    }
    return f.snapshot->view(f.row, f.column);
}

QString clsDB::GetField(const QString& sField, qint16 iInst, qint32 lField)
{
    const FieldPlace f = findField(*d, sField, iInst, lField);
    if (f.number != 0) {
        showFieldError(QStringLiteral("Invalid Field."), QStringLiteral("GetField"), f.number);
        return QString();
    }
    return f.snapshot->value(f.row, f.column);
}

QString clsDB::GetFieldV(const QString& sField, qint16 iInst, qint32 lField)
{
    const FieldPlace f = findField(*d, sField, iInst, lField);
    if (f.number != 0) {
        showFieldError(QStringLiteral("Invalid Variant Field."), QStringLiteral("GetFieldV"), f.number);
        return QString();
    }
    return f.snapshot->value(f.row, f.column);
}

QString clsDB::GetFieldNoErrHand(const QString& sField, qint16 iInst, qint32 lField)
{
    const FieldPlace f = findField(*d, sField, iInst, lField);
    return f.number != 0 ? QString() : f.snapshot->value(f.row, f.column);
}

// ---------------------------------------------------------------------------
// Statements.

void clsDB::sSqlDirect(const QString& sSqlIn)
{
    const QString sSql = statementFilter() ? statementFilter()(sSqlIn) : sSqlIn;
    qint32 number = 0;
    QString text;
    // A statement is sent again (at most 4 attempts in all) only when its
    // failure may pass: a lock, a timeout, a lost connection. What the server
    // refused for the statement itself (a key, a constraint, its text) is
    // not. Inside a transaction it is tried once: on a server the first
    // failure has already spoilt the transaction.
    const bool inTransaction = d->conn && d->conn->inTransaction();
    const int attempts = inTransaction ? 1 : 4;
    lLastDirectRows = 0;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        number = 0;
        text.clear();
        Error e;
        if (!d->conn) {
            number = dao::NoObject;
            text = kNoObjectText;
            break;
        }
        if (d->conn->execute(sSql, e))
            break;
        const bool blocked = CurrentDialect().isBlocked(e.sqlState(), e.nativeError());
        number = platform::odbc::daoErrorNumber(Operation::Statement, e, blocked);
        text = oneLine(e);
        if (!platform::odbc::mayPassOnRetry(e, blocked))
            break;
    }
    // One box, once the statement has not gone through.
    if (number == dao::CallFailed || number == dao::UpdateFailed) {
        if (CurrentDialect().updateErrorIsAppError())
            modZTQ::ShowAppError(QStringLiteral("Cannot update the database."),
                                 QStringLiteral("Database update error"), text, QString::number(number), 0);
        else
            modZTQ::ShowMessage(QStringLiteral("Cannot update the database."),
                                QStringLiteral("Please use the 'Commit' command in ARCHIBUS/FM and click 'OK' to continue."),
                                0);
    }
    if (number == 0 && d->conn)
        lLastDirectRows = d->conn->rowsAffected();

    // The trailing commit, through ODBC's own call (a literal "commit" is an
    // error on an engine in autocommit, and every statement here is one).
    // An open transaction is ended by its scope instead.
    if (d->conn && !inTransaction) {
        Error e;
        if (!d->conn->commit(e)) {
            number = DbErrorNumber(Operation::Commit, e);
            text = oneLine(e);
        }
    }
    if (!gsTransLogFile.isEmpty())
        modTavrin::LogTransaction(sSql, number);
    bLastDirectOK = number == 0;
    sLastDirectError = number == 0 ? QString() : platform::odbc::scrubSecrets(text);
}

bool clsDB::sSqlDirectMany(const QStringList& statements, std::vector<qint64>& rows)
{
    rows.clear();
    if (!d->conn || !d->conn->inTransaction() || !CurrentDialect().sendsManyStatements())
        return false;
    Error e;
    if (!d->conn->executeMany(statements, rows, e))
        return false;
    statementsRan(statements, rows);
    return true;
}

void clsDB::statementsRan(const QStringList& statements, const std::vector<qint64>& rows)
{
    if (!gsTransLogFile.isEmpty())
        for (const QString& sql : statements)
            modTavrin::LogTransaction(sql, 0);
    bLastDirectOK = true;
    sLastDirectError.clear();
    lLastDirectRows = rows.empty() ? 0 : rows.back();
}

bool clsDB::sSqlDirectQuiet(const QStringList& statements, std::vector<qint64>& rows, QString* error)
{
    rows.clear();
    if (!d->conn || !d->conn->inTransaction()) {
        if (error)
            *error = d->conn ? QStringLiteral("No transaction is open.") : kNoObjectText;
        return false;
    }
    for (const QString& sql : statements) {
        Error e;
        if (!d->conn->execute(statementFilter() ? statementFilter()(sql) : sql, e)) {
            if (error)
                *error = platform::odbc::scrubSecrets(oneLine(e));
            return false;
        }
        rows.push_back(d->conn->rowsAffected());
    }
    statementsRan(statements, rows);
    return true;
}

bool clsDB::sSqlDirectBoundQuiet(const QString& sql, const QStringList& values, const std::function<QString()>& logged,
                                 QString* error)
{
    if (!d->conn || !d->conn->inTransaction()) {
        if (error)
            *error = d->conn ? QStringLiteral("No transaction is open.") : kNoObjectText;
        return false;
    }
    platform::odbc::StatementShape shape{statementFilter() ? statementFilter()(sql) : sql, values};
    Error e;
    if (!d->conn->execute(shape, e)) {
        if (error)
            *error = platform::odbc::scrubSecrets(oneLine(e));
        return false;
    }
    const std::vector<qint64> rows = {d->conn->rowsAffected()};
    statementsRan(gsTransLogFile.isEmpty() ? QStringList() : QStringList{logged()}, rows);
    return true;
}

void clsDB::Execute(const QString& sSql, qint32 Options)
{
    Q_UNUSED(Options);
    Error e;
    lLastDirectRows = 0;
    if (!d->conn) {
        bLastDirectOK = false;
        sLastDirectError = kNoObjectText;
        return;
    }
    bLastDirectOK = d->conn->execute(sSql, e);
    sLastDirectError = bLastDirectOK ? QString() : oneLine(e);
    if (bLastDirectOK)
        lLastDirectRows = d->conn->rowsAffected();
}

void clsDB::sSqlDebug(const QString& vNewValue)
{
    platform::MessageRequest req;
    req.kind = QStringLiteral("sSqlDebug");
    req.title = sDBPath;
    req.text = platform::odbc::scrubSecrets(vNewValue);
    req.icon = platform::MsgIcon::None;
    req.buttons = platform::MB_RETRYCANCEL;
    if (platform::showMessageBox(req) == platform::IDRETRY)
        sSqlDirect(vNewValue);
}

void clsDB::UpdateBinary(const QString& sSql, const QString& sData, qint32 lKey, qint16 iPassThru)
{
    Q_UNUSED(sSql);
    Q_UNUSED(sData);
    Q_UNUSED(lKey);
    Q_UNUSED(iPassThru);
}

QString clsDB::LoadBinary(const QString& sSql)
{
    // Read the stored layout of the search window's result grid. Nothing
    // calls it and nothing here receives a layout, so after the log entry it
    // gives the empty text, as every failure does.
    if (!gsTransLogFile.isEmpty())
        modTavrin::LogTransaction(sSql, 0);
    return QString();
}

// ---------------------------------------------------------------------------
// The transaction scope.

clsDBTransaction::clsDBTransaction()
{
    auto conn = goDB().DataConnection();
    if (!conn) {
        m_error = kNoObjectText;
        return;
    }
    Error e;
    if (!conn->begin(e)) {
        m_error = oneLine(e);
        return;
    }
    m_conn = std::move(conn);
}

clsDBTransaction::~clsDBTransaction()
{
    end(false);
}

void clsDBTransaction::end(bool commit)
{
    if (!m_conn)
        return;
    const bool doomed = m_conn->doomed();
    Error e;
    m_ok = m_conn->finish(commit, e);
    if (commit && !m_ok)
        m_error = !e.isEmpty() ? platform::odbc::scrubSecrets(oneLine(e))
                               : doomed ? QStringLiteral("A statement of the transaction failed; nothing was kept.")
                                        : QString();
    m_conn.reset();
}

bool clsDBTransaction::commit()
{
    if (!m_conn)
        m_ok = false;
    else
        end(true);
    // A commit that did not go through always says so, also when neither
    // the driver nor the scope had a reason of its own.
    if (!m_ok && m_error.isEmpty())
        m_error = QStringLiteral("The database refused the commit.");
    return m_ok;
}

void clsDBTransaction::rollback()
{
    end(false);
}

// ---------------------------------------------------------------------------
// The query object.

clsDBINST::~clsDBINST()
{
    release();
}

void clsDBINST::release()
{
    // Only the connection object that gave the slot gets it back: after a
    // release and a new connection, slot numbers belong to new queries.
    if (inst != 0 && goDBExists() && goDB().Serial() == m_serial)
        goDB().dbCloseSnapshot(inst);
    inst = 0;
}

void clsDBINST::run(const QString& sql, qint16 iMode, qint16 iPassThru, const QStringList* values,
                    const QStringList* keep)
{
    release();  // a second query on one object gives its first slot back
    clsDB& db = goDB();
    inst = db.GetNextInstance();
    m_serial = db.Serial();
    if (keep)
        db.dbCreateSnapshotKeeping(modZTQ::TranslateSql(sql), *keep, inst, iMode);
    else if (values)
        db.dbCreateSnapshot(modZTQ::TranslateSql(sql), *values, inst, iMode);
    else
        db.dbCreateSnapshot(modZTQ::TranslateSql(sql), inst, iMode, iPassThru);
}

void clsDBINST::sSql(const QString& sql, const QStringList& values)
{
    run(sql, 0, 0, &values);
}

void clsDBINST::sSql(const QString& sql)
{
    run(sql, 0, 0);
}

void clsDBINST::sSqlPassThru(const QString& sql)
{
    run(sql, 0, 64);
}

void clsDBINST::sSqlPassThru(const QString& sql, const QStringList& keep)
{
    run(sql, 0, 64, nullptr, &keep);
}

void clsDBINST::sSqlTest(const QString& sql)
{
    run(sql, 1, 64);
}
