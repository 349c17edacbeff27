#pragma once
// SchemaDb over the run's connection objects (cDBado): queries through
// getRS, statements through executeSQL and the pieces of statement lists
// through ExecuteSQLStrings' own path (so each is written to the run log and
// a failure counts against the run once), the catalogue of SQLite and
// PostgreSQL from their system tables and of the other engines from the
// connection's catalogue rowsets. A statement that another session blocks
// longer than the lock timeout stops the target (modSchemaSteps::TargetStopped).

#include "schematool/CatalogSchemaDb.h"

namespace rst {

class cDBado;

class CdbadoSchemaDb : public CatalogSchemaDb {
public:
    CdbadoSchemaDb(cDBado& db, const QString& engineCode);

    bool query(const QString& sql, Result& out) override;
    bool execute(const QString& sql) override;
    bool executeListed(const QString& sql) override;
    QString lastError() const override;
    QList<std::pair<QString, QString>> columnTypes(const QString& table) override;
    void log(const QString& text) override;

protected:
    QStringList otherTableNames() override;
    QStringList otherColumnNames(const QString& table) override;
    QStringList otherPrimaryKey(const QString& table) override;

private:
    // After a failure: a blocked statement ends the target's steps.
    void stopWhenBlocked(const QString& sql);
    cDBado& m_db;
};

} // namespace rst
