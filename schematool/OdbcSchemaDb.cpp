/*
 * Reads and changes a database through a shared ODBC connection. query() opens a snapshot, copies
 * its column names and cells into the Result and releases it on return. When query() or execute()
 * fails, the driver's text is kept for lastError() and logged with the statement. A later success
 * does not clear that text, so it means something only right after a false return.
 */
#include "schematool/OdbcSchemaDb.h"

#include "schematool/modSchemaSteps.h"

using platform::odbc::Error;
using platform::odbc::Snapshot;
using platform::odbc::ValueKind;

namespace {

const QString kCrlf = QStringLiteral("\r\n");

} // namespace

OdbcSchemaDb::OdbcSchemaDb(std::shared_ptr<platform::odbc::Connection> conn, const QString& engineCode,
                           std::function<void(const QString&)> log)
    : CatalogSchemaDb(engineCode), m_conn(std::move(conn)), m_log(std::move(log))
{
}

void OdbcSchemaDb::log(const QString& text)
{
    // Calling an empty std::function throws, so the test is what makes the log callback optional.
    if (m_log)
        m_log(text);
}

bool OdbcSchemaDb::query(const QString& sql, Result& out)
{
    out = Result();
    Error error;
    std::unique_ptr<Snapshot> snap = Snapshot::open(m_conn, sql, error);
    if (!snap) {
        m_lastError = error.text();
        log(QStringLiteral("Error: ") + sql + kCrlf + QStringLiteral("    ") + error.text() + kCrlf);
        return false;
    }
    for (int c = 0; c < snap->columnCount(); ++c)
        out.columns << snap->columns().at(c).name;
    out.rows.reserve(snap->rowCount());
    for (qint64 r = 0; r < snap->rowCount(); ++r) {
        QStringList row;
        row.reserve(snap->columnCount());
        for (int c = 0; c < snap->columnCount(); ++c)
            row << snap->value(r, c);
        out.rows << row;
    }
    return true;
}

bool OdbcSchemaDb::execute(const QString& sql)
{
    Error error;
    if (!m_conn->execute(sql, error)) {
        m_lastError = error.text();
        log(QStringLiteral("Error: ") + sql + kCrlf + QStringLiteral("    ") + error.text() + kCrlf);
        return false;
    }
    // Only execute() writes a success line; a query that works adds nothing to the log.
    log(QStringLiteral("Success: ") + sql + kCrlf);
    return true;
}

QList<std::pair<QString, QString>> OdbcSchemaDb::columnTypes(const QString& table)
{
    QList<std::pair<QString, QString>> out;
    if (!modSchemaDdl::IsPlainIdentifier(table))
        return out;
    Error error;
    std::unique_ptr<Snapshot> snap = Snapshot::open(m_conn, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"), error);
    // Unlike in query(), a failure here is neither logged nor kept for lastError(); the caller
    // just gets an empty list.
    if (!snap)
        return out;
    for (const platform::odbc::Column& c : snap->columns().columns()) {
        // Stays empty for a kind the switch does not name. The column is still listed, so the list
        // keeps the table's column order without gaps.
        QString type;
        switch (c.kind) {
        case ValueKind::Integer:
        case ValueKind::Decimal:
        case ValueKind::Float: type = QStringLiteral("number"); break;
        case ValueKind::Date:
        case ValueKind::Timestamp: type = QStringLiteral("date"); break;
        case ValueKind::Time: type = QStringLiteral("time"); break;
        case ValueKind::Text: type = QStringLiteral("string"); break;
        }
        out.append({c.name.toUpper(), type});
    }
    return out;
}
