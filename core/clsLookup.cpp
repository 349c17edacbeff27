/*
 * Reads a code table into memory once and answers every later search from there, without going
 * back to the database. The constructor takes table, columns and filter from the gsLk* globals, so
 * a caller fills them just before creating the object; it empties them afterwards so that the next
 * lookup does not inherit them. Rows sit in parallel lists where one index means one row, and
 * searches by value run from the front, so the first match wins.
 */
#include "core/clsLookup.h"

#include "core/clsDB.h"
#include "core/modTavrinOptions.h"
#include "platform/ui.h"

namespace {

const QString kOutOfRange = QStringLiteral("{out of range}");

QVariant at(const QList<QString>& list, qint32 index)
{
    // A negative index is out of range as well.
    if (index < 0 || index >= list.size())
        return QVariant(kOutOfRange);
    return QVariant(list.at(index));
}

} // namespace

clsLookup::clsLookup()
{
    platform::setWaitCursor(true);

    // With table tvn_status, key status_id and no filter or order field this gives "SELECT * FROM
    // TVN_STATUS order by status_id". The filter is inserted as it stands, so it must bring its
    // own "where".
    m_sql = QStringLiteral("SELECT * FROM ") + gsLkTable.toUpper();
    if (!gsLkFilter.isEmpty())
        m_sql += QLatin1Char(' ') + gsLkFilter;
    gsLkFilter.clear();
    m_sql += QStringLiteral(" order by ") + (gsLkOrderField.isEmpty() ? gsLkKeyField : gsLkOrderField);

    m_hasV1 = !gsLkV1Field.isEmpty();
    {
        // The inner block ends q's life once the rows are read, which gives its query slot back.
        clsDBINST q;
        q.sSql(m_sql);
        // Counting from -1 makes iCnt the last index, not the number of rows: three rows leave 2.
        iCnt = -1;
        while (goDB().SnapshotOK(q.inst)) {
            ++iCnt;
            m_keys.append(goDB().GetField(gsLkKeyField, q.inst));
            m_descriptions.append(goDB().GetField(gsLkDescField, q.inst));
            if (m_hasV1)
                m_v1.append(goDB().GetField(gsLkV1Field, q.inst));
            goDB().MoveNext(q.inst);
        }
    }

    gsLkTable.clear();
    gsLkKeyField.clear();
    gsLkDescField.clear();
    gsLkV1Field.clear();
    gsLkOrderField.clear();

    platform::setWaitCursor(false);
}

QVariant clsLookup::Fetch(qint32 index) const
{
    return at(m_descriptions, index);
}

QVariant clsLookup::FindV1Key(const QString& v1) const
{
    for (qsizetype i = 0; i < m_v1.size(); ++i) {
        if (m_v1.at(i) == v1)
            return QVariant(m_keys.at(i));
    }
    return QVariant();
}

QVariant clsLookup::FetchKey(qint32 index) const
{
    return at(m_keys, index);
}

QString clsLookup::FindDescription(const QString& key) const
{
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i) == key)
            return m_descriptions.at(i);
    }
    return QString();
}

QVariant clsLookup::FetchV1(qint32 index) const
{
    // Without an extra-value column m_v1 stays empty and at() would reject every index, so the
    // range is checked against iCnt and a loaded row answers with empty text.
    if (!m_hasV1)
        return index >= 0 && index <= iCnt ? QVariant(QString()) : QVariant(kOutOfRange);
    return at(m_v1, index);
}

QString clsLookup::FindKey(const QString& description) const
{
    for (qsizetype i = 0; i < m_descriptions.size(); ++i) {
        if (m_descriptions.at(i) == description)
            return m_keys.at(i);
    }
    return QString();
}

qint32 clsLookup::FindKeyPosition(const QVariant& key) const
{
    // A variant holding the number 5 gives 0 here, even when some key reads "5".
    if (key.typeId() != QMetaType::QString)
        return 0;
    const QString k = key.toString();
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i) == k)
            return qint32(i);
    }
    return 0;
}

bool clsLookup::FindKeyExist(const QString& key) const
{
    for (const QString& k : m_keys) {
        if (k == key)
            return true;
    }
    return false;
}

namespace modTavrin {

void LoadCodeLookups()
{
    platform::setWaitCursor(true);
    ShowLoadStatus(QStringLiteral("TVN Status Codes..."));
    gsLkTable = QStringLiteral("tvn_status");
    gsLkKeyField = QStringLiteral("status_id");
    gsLkDescField = QStringLiteral("Description");
    gsLkFilter.clear();
    // An existing lookup keeps the rows it has; changed codes show only after ReleaseCodeLookups
    // and a new load.
    if (!goStatusLookup)
        goStatusLookup = std::make_unique<clsLookup>();

    ShowLoadStatus(QStringLiteral("TVN Priority Codes..."));
    gsLkTable = QStringLiteral("tvn_priority");
    gsLkKeyField = QStringLiteral("priority_id");
    gsLkDescField = QStringLiteral("Description");
    gsLkFilter.clear();
    if (!goPriorityLookup)
        goPriorityLookup = std::make_unique<clsLookup>();
}

void ReleaseCodeLookups()
{
    goStatusLookup.reset();
    goPriorityLookup.reset();
}

void ResetLookupGlobals()
{
    ReleaseCodeLookups();
    gsLkTable.clear();
    gsLkKeyField.clear();
    gsLkDescField.clear();
    gsLkFilter.clear();
    gsLkV1Field.clear();
    gsLkOrderField.clear();
}

} // namespace modTavrin
