#include "schematool/CdbadoSchemaDb.h"

#include "schematool/cDBado.h"
#include "schematool/modSchemaDdl.h"
#include "schematool/modSchemaSteps.h"
#include "schematool/modZTQ.h"

namespace rst {

namespace {

QString Literal(const QString& text)
{
    return modSchemaSteps::SqlLiteral(text, QStringLiteral("string"));
}

// A value as text, NULL as empty, nothing trimmed (a scrambled name may end
// in a blank).
QString RawText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

CdbadoSchemaDb::CdbadoSchemaDb(cDBado& db, const QString& engineCode)
    : m_db(db), m_family(Dialect::familyOf(engineCode.trimmed().toUpper()))
{
}

bool CdbadoSchemaDb::query(const QString& sql, Result& out)
{
    out = Result();
    bool ok = false;
    RecordsetPtr rs = m_db.getRS(sql, false, &ok);
    if (!ok || !rs) {
        m_db.closeRS(rs);
        return false;
    }
    const int n = rs->FieldCount();
    for (int c = 0; c < n; ++c)
        out.columns << rs->Fields(c).Name();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row << RawText(rs->Value(c));
        out.rows << row;
    }
    m_db.closeRS(rs);
    return true;
}

bool CdbadoSchemaDb::execute(const QString& sql)
{
    bool ok = false;
    m_db.executeSQL(sql, &ok);
    return ok;
}

void CdbadoSchemaDb::log(const QString& text)
{
    m_db.statusLogSet(text);
}

QStringList CdbadoSchemaDb::firstColumn(const QString& sql)
{
    Result r;
    QStringList out;
    if (query(sql, r))
        for (const QStringList& row : std::as_const(r.rows))
            out << row.value(0).trimmed();
    return out;
}

namespace {

QStringList RowsetColumn(RecordsetPtr rs, const QString& column)
{
    QStringList out;
    if (!rs)
        return out;
    for (; !rs->IsEOF(); rs->MoveNext())
        out << RawText(rs->Value(column)).trimmed();
    return out;
}

} // namespace

QStringList CdbadoSchemaDb::tableNames()
{
    if (m_family == Dialect::Family::PostgreSQL)
        return firstColumn(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                          "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
    if (m_family == Dialect::Family::SQLite)
        return firstColumn(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite_%' ORDER BY name"));
    RecordsetPtr rs = m_db.openSchemaTables(QString());
    const QStringList out = RowsetColumn(rs, QStringLiteral("TABLE_NAME"));
    m_db.closeRS(rs);
    return out;
}

QStringList CdbadoSchemaDb::columnNames(const QString& table)
{
    if (m_family == Dialect::Family::PostgreSQL)
        return firstColumn(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                          "current_schema() AND table_name = ")
                           + Literal(table.toLower()) + QStringLiteral(" ORDER BY ordinal_position"));
    if (m_family == Dialect::Family::SQLite)
        return firstColumn(QStringLiteral("SELECT name FROM pragma_table_info(") + Literal(table) + QStringLiteral(") ORDER BY cid"));
    RecordsetPtr rs = m_db.openSchemaFields(table, QString());
    const QStringList out = RowsetColumn(rs, QStringLiteral("COLUMN_NAME"));
    m_db.closeRS(rs);
    return out;
}

QStringList CdbadoSchemaDb::primaryKey(const QString& table)
{
    if (m_family == Dialect::Family::PostgreSQL)
        return firstColumn(QStringLiteral("SELECT k.column_name FROM information_schema.table_constraints c JOIN "
                                          "information_schema.key_column_usage k ON k.constraint_name = c.constraint_name "
                                          "AND k.table_schema = c.table_schema AND k.table_name = c.table_name WHERE "
                                          "c.constraint_type = 'PRIMARY KEY' AND c.table_schema = current_schema() AND "
                                          "c.table_name = ")
                           + Literal(table.toLower()) + QStringLiteral(" ORDER BY k.ordinal_position"));
    if (m_family == Dialect::Family::SQLite)
        return firstColumn(QStringLiteral("SELECT name FROM pragma_table_info(") + Literal(table)
                           + QStringLiteral(") WHERE pk > 0 ORDER BY pk"));
    RecordsetPtr rs = m_db.openSchemaPrimaryKeys(table);
    const QStringList out = RowsetColumn(rs, QStringLiteral("COLUMN_NAME"));
    m_db.closeRS(rs);
    return out;
}

QList<std::pair<QString, QString>> CdbadoSchemaDb::columnTypes(const QString& table)
{
    QList<std::pair<QString, QString>> out;
    if (!modSchemaDdl::IsPlainIdentifier(table))
        return out;
    bool ok = false;
    RecordsetPtr rs = m_db.getRS(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"), false, &ok);
    if (ok && rs)
        for (int c = 0; c < rs->FieldCount(); ++c) {
            Field f = rs->Fields(c);
            out.append({f.Name().toUpper(), modZTQ::FieldTypeInfo(f)});
        }
    m_db.closeRS(rs);
    return out;
}

} // namespace rst
