// Table creation and column addition, with the foreign keys of the tables
// and columns created.

#include "schematool/cDBado.h"
#include "schematool/modSchemaSections.h"
#include "schematool/modSchemaUpdate.h"

namespace rst::modSchemaUpdate {

namespace {
const QString CRLF = QStringLiteral("\r\n");
} // namespace

void UpdateTables()
{
    goTargetDB->statusLogSet(QStringLiteral("Create Table Section*****************") + CRLF + CRLF);
    goTargetDB->statusLogSet(QStringLiteral("Alter Table Section (Add Fields to Tables, etc.)*****************") + CRLF
                             + CRLF);
    if (gbRebuildForeignKeys)
        goTargetDB->statusLogSet(QStringLiteral("Foreign Key Creation Section*****************") + CRLF + CRLF);
}

FieldSql AddFieldSql(const QString& table, const QString& field, int dataType, int size, int decimals,
                     bool allowNull, const QString& defaultValue)
{
    Q_UNUSED(decimals);
    Q_UNUSED(dataType);
    // Text columns only, until the dictionary's type table is read here.
    FieldSql out;
    out.statement = QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + field + QStringLiteral(" VARCHAR(")
        + QString::number(size) + QLatin1Char(')');
    if (!defaultValue.isEmpty())
        out.statement += QStringLiteral(" DEFAULT '") + QString(defaultValue).replace(QLatin1Char('\''), QStringLiteral("''"))
            + QLatin1Char('\'');
    if (!allowNull)
        out.statement += QStringLiteral(" NOT NULL");
    return out;
}

} // namespace rst::modSchemaUpdate
