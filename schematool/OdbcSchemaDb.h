#pragma once
// SchemaDb over one connection of the ODBC layer: queries read whole, the
// catalogue of SQLite and PostgreSQL read from their own system tables, and
// every statement logged with its outcome and, on failure, the driver's text.

#include "schematool/SchemaModel.h"

#include "platform/odbc.h"

#include <functional>
#include <memory>

class OdbcSchemaDb : public SchemaDb {
public:
    // engineCode: "SQLITE" or "PGSQL" (the compatibility databases are SQLite).
    OdbcSchemaDb(std::shared_ptr<platform::odbc::Connection> conn, const QString& engineCode,
                 std::function<void(const QString&)> log);

    bool query(const QString& sql, Result& out) override;
    bool execute(const QString& sql) override;
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    QStringList primaryKey(const QString& table) override;
    QList<std::pair<QString, QString>> columnTypes(const QString& table) override;
    void log(const QString& text) override;

private:
    QStringList firstColumn(const QString& sql);
    std::shared_ptr<platform::odbc::Connection> m_conn;
    bool m_postgres;
    std::function<void(const QString&)> m_log;
};
