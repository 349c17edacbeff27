/*
 * Remembers one database row as a window read it, so that a save can tell the window's own edits
 * from another user's. m_baseline holds SQL literals and finds the window's edits; m_values holds
 * text as read and is compared with what the row holds now. Text read back after an update waits
 * in m_pending until Accept or Keep merges it after the commit, or Drop discards it. The maps are
 * keyed by lower-case column name, so lookups ignore case.
 */
#include "core/LoadedRow.h"

#include "core/Dialect.h"
#include "core/clsDB.h"
#include "core/modTavrinSchema.h"

#include <utility>

LoadedRow::LoadedRow(QString table, QString keyColumn)
    : m_table(std::move(table)), m_keyColumn(std::move(keyColumn))
{
}

void LoadedRow::Clear()
{
    m_loaded = false;
    m_values.clear();
    m_baseline.clear();
    Drop();
}

void LoadedRow::Take(qint16 inst)
{
    // Clearing empties the baseline too, so SetBaseline has to follow Take; otherwise Changed
    // would report every column.
    Clear();
    clsDB& db = goDB();
    const qint32 n = db.FieldCount(inst);
    for (qint32 i = 0; i < n; ++i) {
        const QString name = db.FieldName(inst, qint16(i));
        m_values.insert(name.toLower(), db.GetField(name, inst));
    }
    m_loaded = true;
}

void LoadedRow::Take(const QHash<QString, QString>& values)
{
    Clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_values.insert(it.key().toLower(), it.value());
    m_loaded = true;
}

void LoadedRow::SetBaseline(const Columns& columns, const QStringList& unsaved)
{
    m_baseline.clear();
    for (const auto& [column, literal] : columns)
        if (!unsaved.contains(column, Qt::CaseInsensitive))
            m_baseline.insert(column.toLower(), literal);
}

QStringList LoadedRow::Changed(const Columns& current) const
{
    QStringList out;
    for (const auto& [column, literal] : current) {
        const auto it = m_baseline.constFind(column.toLower());
        // A column left out of the baseline counts as changed, and literals are compared exactly,
        // so 'a' and 'A' differ.
        if (it == m_baseline.constEnd() || it.value() != literal)
            out << column;
    }
    return out;
}

QString LoadedRow::select(const QString& key, const QStringList& columns) const
{
    // The key column (or a constant) is read too, so that a row is there
    // even when nothing is asked.
    const bool byCondition = m_keyColumn.isEmpty();
    // Table T, key column K, key 5 and column A give "select K, A from T where K = 5"; without a
    // key column it is "select 1, A from T where" followed by the key.
    return QStringLiteral("select ") +
           (QStringList{byCondition ? QStringLiteral("1") : m_keyColumn} + columns).join(QStringLiteral(", ")) +
           QStringLiteral(" from ") + m_table + QStringLiteral(" where ") +
           (byCondition ? key : m_keyColumn + QStringLiteral(" = ") + key);
}

LoadedRow::Check LoadedRow::Lock(const QString& key, const QStringList& columns) const
{
    return compare(key, columns, true);
}

LoadedRow::Check LoadedRow::Stale(const QString& key, const QStringList& columns) const
{
    return compare(key, columns, false);
}

LoadedRow::Check LoadedRow::compare(const QString& key, const QStringList& columns, bool lock) const
{
    Check c;
    // An empty key would leave the condition unfinished, so the row counts as gone without a
    // query.
    if (key.isEmpty()) {
        c.state = State::Gone;
        return c;
    }
    clsDBINST q;
    q.sSql(lock ? CurrentDialect().lockRows(select(key, columns)) : select(key, columns));
    clsDB& db = goDB();
    if (!db.SnapshotOK(q.inst)) {
        c.state = State::Gone;
        return c;
    }
    // A window that never loaded the row has nothing to compare with.
    for (const QString& column : m_loaded ? columns : QStringList()) {
        const QString now = db.GetField(column, q.inst);
        if (now != Value(column)) {
            c.columns << column;
            c.current.insert(column.toLower(), now);
        }
    }
    if (!c.columns.isEmpty())
        c.state = State::Conflict;
    return c;
}

void LoadedRow::Adopt(const Check& check)
{
    // Only the differing columns are in check.current. The baseline is left alone, so the window's
    // own edits still count as changed and the next save writes them.
    for (auto it = check.current.cbegin(); it != check.current.cend(); ++it)
        m_values.insert(it.key(), it.value());
}

bool LoadedRow::Written(const QString& key, const QStringList& columns)
{
    // Dropping first means that a failed read leaves nothing pending, and a later Keep then alters
    // no loaded value.
    Drop();
    if (key.isEmpty())
        return false;
    clsDBINST q;
    q.sSql(select(key, columns));
    clsDB& db = goDB();
    if (!db.SnapshotOK(q.inst))
        return false;
    // m_values needs the text as GetField returns it, which the SQL literal just written need not
    // match.
    for (const QString& column : columns)
        m_pending.insert(column.toLower(), db.GetField(column, q.inst));
    return true;
}

void LoadedRow::Accept(const Columns& current)
{
    Keep();
    // No unsaved list is passed, so a column written only for its default now counts as unchanged.
    SetBaseline(current);
}

void LoadedRow::Keep()
{
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_values.insert(it.key(), it.value());
    Drop();
}

void LoadedRow::Refresh(const QString& key, const QStringList& columns)
{
    if (!m_loaded)
        return;
    if (Written(key, columns))
        Keep();
    Drop();
}

void LoadedRow::Drop()
{
    m_pending.clear();
}

QString LoadedRow::ChangedFields(const QString& table, const QStringList& columns)
{
    return QStringLiteral("Changed: ") + fieldNames(table, columns);
}

QString LoadedRow::RefreshedNote(const QString& table, const QStringList& columns)
{
    return QStringLiteral("Saved; another user's changes are shown: ") + fieldNames(table, columns);
}

QString LoadedRow::fieldNames(const QString& table, const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns) {
        QString heading;
        for (const FieldDef& f : std::as_const(gaSchemaFields)) {
            if (f.table.compare(table, Qt::CaseInsensitive) == 0 && f.field.compare(column, Qt::CaseInsensitive) == 0) {
                heading = f.heading.simplified();
                break;
            }
        }
        names << (heading.isEmpty() ? column : heading);
    }
    // Columns that share a heading are named once.
    names.removeDuplicates();
    return names.join(QStringLiteral(", "));
}
