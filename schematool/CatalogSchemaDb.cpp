/*
 * Answers the three catalogue questions by one of two routes: a dialect that has a catalogue query
 * gets it run through the subclass's query(), and any other engine is left to the overridable
 * other... methods.
 */
#include "schematool/CatalogSchemaDb.h"

CatalogSchemaDb::CatalogSchemaDb(const QString& engineCode) : m_dialect(Dialect::of(engineCode.trimmed().toUpper())) {}

bool CatalogSchemaDb::readsSystemTables() const
{
    return !m_dialect.catalogTablesQuery().isEmpty();
}

QStringList CatalogSchemaDb::firstColumn(const QString& sql)
{
    Result r;
    QStringList out;
    // A query that fails and one that finds no rows both give an empty list, so a caller cannot
    // tell them apart here.
    if (query(sql, r))
        for (const QStringList& row : std::as_const(r.rows))
            out << row.value(0).trimmed();
    return out;
}

QStringList CatalogSchemaDb::tableNames()
{
    if (!readsSystemTables())
        return otherTableNames();
    return firstColumn(m_dialect.catalogTablesQuery());
}

QStringList CatalogSchemaDb::columnNames(const QString& table)
{
    if (!readsSystemTables())
        return otherColumnNames(table);
    return firstColumn(m_dialect.catalogColumnsQuery(table));
}

QStringList CatalogSchemaDb::primaryKey(const QString& table)
{
    if (!readsSystemTables())
        return otherPrimaryKey(table);
    return firstColumn(m_dialect.catalogPrimaryKeyQuery(table));
}
