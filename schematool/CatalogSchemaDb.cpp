#include "schematool/CatalogSchemaDb.h"

#include "schematool/modSchemaSteps.h"

namespace {

QString Literal(const QString& text)
{
    return modSchemaSteps::SqlLiteral(text, QStringLiteral("string"));
}

} // namespace

CatalogSchemaDb::CatalogSchemaDb(const QString& engineCode)
    : m_family(Dialect::familyOf(engineCode.trimmed().toUpper()))
{
}

bool CatalogSchemaDb::readsSystemTables() const
{
    return m_family == Dialect::Family::SQLite || m_family == Dialect::Family::PostgreSQL;
}

QStringList CatalogSchemaDb::firstColumn(const QString& sql)
{
    Result r;
    QStringList out;
    if (query(sql, r))
        for (const QStringList& row : std::as_const(r.rows))
            out << row.value(0).trimmed();
    return out;
}

QStringList CatalogSchemaDb::tableNames()
{
    if (!readsSystemTables())
        return otherTableNames();
    if (m_family == Dialect::Family::PostgreSQL)
        return firstColumn(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                          "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
    return firstColumn(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                      "'sqlite_%' ORDER BY name"));
}

QStringList CatalogSchemaDb::columnNames(const QString& table)
{
    if (!readsSystemTables())
        return otherColumnNames(table);
    if (m_family == Dialect::Family::PostgreSQL)
        return firstColumn(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                          "current_schema() AND table_name = ")
                           + Literal(table.toLower()) + QStringLiteral(" ORDER BY ordinal_position"));
    return firstColumn(QStringLiteral("SELECT name FROM pragma_table_info(") + Literal(table) + QStringLiteral(") ORDER BY cid"));
}

QStringList CatalogSchemaDb::primaryKey(const QString& table)
{
    if (!readsSystemTables())
        return otherPrimaryKey(table);
    if (m_family == Dialect::Family::PostgreSQL)
        return firstColumn(QStringLiteral("SELECT k.column_name FROM information_schema.table_constraints c JOIN "
                                          "information_schema.key_column_usage k ON k.constraint_name = c.constraint_name "
                                          "AND k.table_schema = c.table_schema AND k.table_name = c.table_name WHERE "
                                          "c.constraint_type = 'PRIMARY KEY' AND c.table_schema = current_schema() AND "
                                          "c.table_name = ")
                           + Literal(table.toLower()) + QStringLiteral(" ORDER BY k.ordinal_position"));
    return firstColumn(QStringLiteral("SELECT name FROM pragma_table_info(") + Literal(table)
                       + QStringLiteral(") WHERE pk > 0 ORDER BY pk"));
}
