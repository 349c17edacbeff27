#include "schematool/OdbcSchemaDb.h"

#include "core/Dialect.h"
#include "schematool/modSchemaSteps.h"

using platform::odbc::Error;
using platform::odbc::Snapshot;
using platform::odbc::ValueKind;

namespace {

const QString kCrlf = QStringLiteral("\r\n");

QString Literal(const QString& text)
{
    return modSchemaSteps::SqlLiteral(text, QStringLiteral("string"));
}

} // namespace

OdbcSchemaDb::OdbcSchemaDb(std::shared_ptr<platform::odbc::Connection> conn, const QString& engineCode,
                           std::function<void(const QString&)> log)
    : m_conn(std::move(conn)), m_postgres(Dialect::familyOf(engineCode.trimmed().toUpper()) == Dialect::Family::PostgreSQL), m_log(std::move(log))
{
}

void OdbcSchemaDb::log(const QString& text)
{
    if (m_log)
        m_log(text);
}

bool OdbcSchemaDb::query(const QString& sql, Result& out)
{
    out = Result();
    Error error;
    std::unique_ptr<Snapshot> snap = Snapshot::open(m_conn, sql, error);
    if (!snap) {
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
        log(QStringLiteral("Error: ") + sql + kCrlf + QStringLiteral("    ") + error.text() + kCrlf);
        return false;
    }
    log(QStringLiteral("Success: ") + sql + kCrlf);
    return true;
}

QStringList OdbcSchemaDb::firstColumn(const QString& sql)
{
    Result r;
    QStringList out;
    if (query(sql, r))
        for (const QStringList& row : std::as_const(r.rows))
            out << row.value(0).trimmed();
    return out;
}

QStringList OdbcSchemaDb::tableNames()
{
    if (m_postgres)
        return firstColumn(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                          "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
    return firstColumn(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                      "'sqlite_%' ORDER BY name"));
}

QStringList OdbcSchemaDb::columnNames(const QString& table)
{
    if (m_postgres)
        return firstColumn(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                          "current_schema() AND table_name = ")
                           + Literal(table.toLower()) + QStringLiteral(" ORDER BY ordinal_position"));
    return firstColumn(QStringLiteral("SELECT name FROM pragma_table_info(") + Literal(table) + QStringLiteral(") ORDER BY cid"));
}

QStringList OdbcSchemaDb::primaryKey(const QString& table)
{
    if (m_postgres)
        return firstColumn(QStringLiteral("SELECT k.column_name FROM information_schema.table_constraints c JOIN "
                                          "information_schema.key_column_usage k ON k.constraint_name = c.constraint_name "
                                          "AND k.table_schema = c.table_schema AND k.table_name = c.table_name WHERE "
                                          "c.constraint_type = 'PRIMARY KEY' AND c.table_schema = current_schema() AND "
                                          "c.table_name = ")
                           + Literal(table.toLower()) + QStringLiteral(" ORDER BY k.ordinal_position"));
    return firstColumn(QStringLiteral("SELECT name FROM pragma_table_info(") + Literal(table)
                       + QStringLiteral(") WHERE pk > 0 ORDER BY pk"));
}

QList<std::pair<QString, QString>> OdbcSchemaDb::columnTypes(const QString& table)
{
    QList<std::pair<QString, QString>> out;
    if (!modSchemaDdl::IsPlainIdentifier(table))
        return out;
    Error error;
    std::unique_ptr<Snapshot> snap = Snapshot::open(m_conn, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"), error);
    if (!snap)
        return out;
    for (const platform::odbc::Column& c : snap->columns().columns()) {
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
