#pragma once
// SchemaDb over the run's connection objects (cDBado): queries through
// getRS, statements through executeSQL (so each is written to the run log
// and a failure counts against the run), the catalogue of SQLite and
// PostgreSQL from their system tables and of the other engines from the
// connection's catalogue rowsets.

#include "core/Dialect.h"
#include "schematool/SchemaModel.h"

namespace rst {

class cDBado;

class CdbadoSchemaDb : public SchemaDb {
public:
    CdbadoSchemaDb(cDBado& db, const QString& engineCode);

    bool query(const QString& sql, Result& out) override;
    bool execute(const QString& sql) override;
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    QStringList primaryKey(const QString& table) override;
    QList<std::pair<QString, QString>> columnTypes(const QString& table) override;
    void log(const QString& text) override;

private:
    QStringList firstColumn(const QString& sql);
    cDBado& m_db;
    Dialect::Family m_family;
};

} // namespace rst
