/*
 * Does the schema work over a connection object held by reference, which must outlive this
 * adapter. A query's rows are copied whole as text and its recordset is closed before returning.
 * After a failure, query(), execute() and executeListed() first call stopWhenBlocked(), which
 * throws if the connection reports a block; otherwise they return false. The rowset methods and
 * columnTypes() make no such check and give an empty list when nothing opens.
 */
#include "schematool/CdbadoSchemaDb.h"

#include "schematool/cDBado.h"
#include "schematool/modSchemaDdl.h"
#include "schematool/modSchemaSteps.h"
#include "schematool/modZTQ.h"

namespace rst {

namespace {

// A value as text, NULL as empty, nothing trimmed (a scrambled name may end
// in a blank).
QString RawText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QStringList RowsetColumn(RecordsetPtr rs, const QString& column)
{
    QStringList out;
    // Reading starts at the rowset's current row and runs to its end; closing it stays with the
    // caller.
    if (!rs)
        return out;
    for (; !rs->IsEOF(); rs->MoveNext())
        out << RawText(rs->Value(column)).trimmed();
    return out;
}

} // namespace

CdbadoSchemaDb::CdbadoSchemaDb(cDBado& db, const QString& engineCode) : CatalogSchemaDb(engineCode), m_db(db)
{
}

void CdbadoSchemaDb::stopWhenBlocked(const QString& sql)
{
    // The answer comes from the connection and not from sql, which serves only the message, so
    // call this straight after the failed statement.
    if (!m_db.Blocked())
        return;
    // Line breaks and runs of blanks become single blanks before the cut: a statement of 260
    // characters then shows its first 200 and three dots.
    QString shown = sql.simplified();
    if (shown.size() > 200)
        shown = shown.left(200) + QStringLiteral("...");
    QString why = QStringLiteral("the statement ") + shown + QStringLiteral(" waited for data that another session holds");
    if (m_db.LockTimeoutSeconds() > 0)
        why += QStringLiteral(" longer than the lock timeout of ") + QString::number(m_db.LockTimeoutSeconds())
            + QStringLiteral(" second(s)");
    throw modSchemaSteps::TargetStopped(why + QStringLiteral(" (") + m_db.LastErrorText().trimmed() + QStringLiteral(")."));
}

bool CdbadoSchemaDb::query(const QString& sql, Result& out)
{
    // Cleared first, so that a failed query never leaves the rows of an earlier one in out.
    out = Result();
    bool ok = false;
    RecordsetPtr rs = m_db.getRS(sql, false, &ok);
    if (!ok || !rs) {
        // Closing and counting come before stopWhenBlocked(), because its exception would skip
        // whatever follows it.
        m_db.closeRS(rs);
        m_db.CountFailedStatement();
        stopWhenBlocked(sql);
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
    if (!ok)
        stopWhenBlocked(sql);
    return ok;
}

bool CdbadoSchemaDb::executeListed(const QString& sql)
{
    const bool ok = m_db.ExecuteListedStatement(sql);
    if (!ok)
        stopWhenBlocked(sql);
    return ok;
}

QString CdbadoSchemaDb::lastError() const
{
    return m_db.LastErrorText();
}

void CdbadoSchemaDb::log(const QString& text)
{
    m_db.statusLogSet(text);
}

QStringList CdbadoSchemaDb::otherTableNames()
{
    RecordsetPtr rs = m_db.openSchemaTables(QString());
    const QStringList out = RowsetColumn(rs, QStringLiteral("TABLE_NAME"));
    m_db.closeRS(rs);
    return out;
}

QStringList CdbadoSchemaDb::otherColumnNames(const QString& table)
{
    RecordsetPtr rs = m_db.openSchemaFields(table, QString());
    const QStringList out = RowsetColumn(rs, QStringLiteral("COLUMN_NAME"));
    m_db.closeRS(rs);
    return out;
}

QStringList CdbadoSchemaDb::otherPrimaryKey(const QString& table)
{
    RecordsetPtr rs = m_db.openSchemaPrimaryKeys(table);
    const QStringList out = RowsetColumn(rs, QStringLiteral("COLUMN_NAME"));
    m_db.closeRS(rs);
    return out;
}

QList<std::pair<QString, QString>> CdbadoSchemaDb::columnTypes(const QString& table)
{
    QList<std::pair<QString, QString>> out;
    // The name is joined into the SQL unquoted, so one that is not a plain identifier is never
    // sent and gives an empty list.
    if (!modSchemaDdl::IsPlainIdentifier(table))
        return out;
    bool ok = false;
    // The condition is never true: the result describes the columns without fetching any rows.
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
