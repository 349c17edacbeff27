#pragma once
// What the two SchemaDb adapters share: the catalogue of a SQLite or
// PostgreSQL database read from its own system tables through query(), the
// first column of a query's rows, and the dialect of the engine they were
// made for, whose catalogue queries they run. An adapter over an engine whose
// dialect has none answers the catalogue its own way (otherTableNames and the
// two others).

#include "core/Dialect.h"
#include "schematool/SchemaModel.h"

class CatalogSchemaDb : public SchemaDb {
public:
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    QStringList primaryKey(const QString& table) override;

protected:
    // engineCode: the target's code ("SQLITE", "PGSQL", ...), any case.
    explicit CatalogSchemaDb(const QString& engineCode);

    // The first column of every row of the query, trimmed; empty when it
    // could not be run.
    QStringList firstColumn(const QString& sql);
    // The catalogue of an engine that has no system tables read here.
    virtual QStringList otherTableNames() { return {}; }
    virtual QStringList otherColumnNames(const QString&) { return {}; }
    virtual QStringList otherPrimaryKey(const QString&) { return {}; }

private:
    bool readsSystemTables() const;
    const Dialect& m_dialect;
};
