#pragma once
// SchemaDb over one connection of the ODBC layer: queries read whole, the
// catalogue read as CatalogSchemaDb reads it, and every statement logged
// with its outcome and, on failure, the driver's text.

#include "schematool/CatalogSchemaDb.h"

#include "platform/odbc.h"

#include <functional>
#include <memory>

class OdbcSchemaDb : public CatalogSchemaDb {
public:
    // engineCode: "SQLITE" or "PGSQL" (the compatibility databases are SQLite).
    OdbcSchemaDb(std::shared_ptr<platform::odbc::Connection> conn, const QString& engineCode,
                 std::function<void(const QString&)> log);

    bool query(const QString& sql, Result& out) override;
    bool execute(const QString& sql) override;
    QString lastError() const override { return m_lastError; }
    QList<std::pair<QString, QString>> columnTypes(const QString& table) override;
    void log(const QString& text) override;

private:
    std::shared_ptr<platform::odbc::Connection> m_conn;
    std::function<void(const QString&)> m_log;
    QString m_lastError;
};
