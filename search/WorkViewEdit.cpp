/*
 * Edits work views and groups in memory and writes them to TVN_WORKVIEW. CopyWorkViews fills
 * gaWorkViewEdit, the edit functions change entries there and set bChanged, SaveWorkViews turns
 * the marks into SQL, and StoreWorkViews publishes the result to gaWorkViews. Entries are
 * addressed by position from 1, while a view names its group by the group's wv_id in parent. A
 * wv_id of 0 means the row has not been inserted yet, and an empty wv_type means it is to be
 * deleted.
 */
#include "search/WorkViewEdit.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/folders.h"

namespace modWorkViewEdit {

namespace {

void copyTable(const QVector<WorkViewEntry>& from, qint16 count, QVector<WorkViewEntry>& to)
{
    to.clear();
    // The blank entry 0 keeps positions counting from 1, so the count is the vector's size less 1.
    to.append(WorkViewEntry{});
    for (qint16 i = 1; i <= count && i < from.size(); ++i) {
        WorkViewEntry e = from.at(i);
        e.bChanged = false;
        to.append(e);
    }
}

// The key as an SQL number, wrapped in the engine's numeric delimiter.
QString keyOf(const WorkViewEntry& e)
{
    const QString d = modZTQ::SqlDelim(QStringLiteral("L"));
    return d + QString::number(e.wv_id) + d;
}

bool isView(const WorkViewEntry& e) { return e.wv_type == QLatin1String("WV"); }

} // namespace

QString IconFile(const QString& sName)
{
    return platform::localPath(gsAppHome + QStringLiteral("\\icons\\") + sName);
}

void CopyWorkViews()
{
    copyTable(gaWorkViews, giWorkViewCount, gaWorkViewEdit);
    giWorkViewEditCount = qint16(gaWorkViewEdit.size() - 1);
}

void StoreWorkViews()
{
    copyTable(gaWorkViewEdit, giWorkViewEditCount, gaWorkViews);
    giWorkViewCount = qint16(gaWorkViews.size() - 1);
}

void ResetEditGlobals()
{
    gaWorkViewEdit = {WorkViewEntry{}};
    giWorkViewEditCount = 0;
}

qint16 AppendEntry(const QString& sType, const QString& sName)
{
    WorkViewEntry e;
    e.wv_type = sType;
    e.name = sName;
    if (sType == QLatin1String("WV"))
        e.icon = 1;
    // Appending may move the vector's storage, so a reference to an entry must not be held across
    // this call.
    gaWorkViewEdit.append(e);
    giWorkViewEditCount = qint16(gaWorkViewEdit.size() - 1);
    return giWorkViewEditCount;
}

qint16 HighestSortOrder(qint32 lGroupId)
{
    // Starting from 0 means a group without views gives 0, and its first assigned view then gets
    // number 1.
    qint16 top = 0;
    for (qint16 i = 1; i <= giWorkViewEditCount; ++i) {
        const WorkViewEntry& e = gaWorkViewEdit.at(i);
        if (isView(e) && e.parent == lGroupId && e.sort_order > top)
            top = e.sort_order;
    }
    return top;
}

void AssignView(qint16 iPos, qint32 lGroupId)
{
    WorkViewEntry& v = gaWorkViewEdit[iPos];
    v.parent = lGroupId;
    // The view itself counts with its old number (kept from a deleted group).
    v.sort_order = qint16(HighestSortOrder(lGroupId) + 1);
    v.bChanged = true;
}

void ReleaseView(qint16 iPos)
{
    WorkViewEntry& v = gaWorkViewEdit[iPos];
    const qint32 group = v.parent;
    const qint16 own = v.sort_order;
    // The view leaves the group before the highest number is taken, so its own number no longer
    // counts. Releasing the last view then finds nothing to shift.
    v.parent = 0;
    v.bChanged = true;
    const qint16 top = HighestSortOrder(group);
    // Numbers are closed up in ascending order. Releasing 2 from 1, 2, 3, 4 turns 3 into 2 and
    // then 4 into 3, and no view is shifted twice, because k has already passed its new number.
    for (qint16 k = qint16(own + 1); k <= top; ++k) {
        for (qint16 i = 1; i <= giWorkViewEditCount; ++i) {
            WorkViewEntry& e = gaWorkViewEdit[i];
            if (i != iPos && isView(e) && e.parent == group && e.sort_order == k) {
                e.sort_order = qint16(k - 1);
                e.bChanged = true;
            }
        }
    }
    v.sort_order = 0;
}

void SwapSortOrder(qint16 iPos, qint16 iOther, bool bUp)
{
    WorkViewEntry& moved = gaWorkViewEdit[iPos];
    WorkViewEntry& other = gaWorkViewEdit[iOther];
    // This exchanges the two places only when the views have neighbouring numbers: moving 3 up
    // past 2 gives 2 and 3. The caller must pick iOther accordingly.
    const qint16 step = bUp ? -1 : 1;
    moved.sort_order = qint16(moved.sort_order + step);
    other.sort_order = qint16(other.sort_order - step);
    moved.bChanged = true;
    other.bChanged = true;
}

void ClearDefaults()
{
    for (qint16 i = 1; i <= giWorkViewEditCount; ++i) {
        WorkViewEntry& e = gaWorkViewEdit[i];
        // Only entries that carry the flag are marked, which spares the others an update at the
        // next save.
        if (e.wv_default == 1) {
            e.wv_default = 0;
            e.bChanged = true;
        }
    }
}

void DeleteGroup(qint16 iPos)
{
    WorkViewEntry& g = gaWorkViewEdit[iPos];
    // The empty type is the delete mark that SaveWorkViews acts on; the entry stays so that later
    // positions do not shift.
    g.wv_type.clear();
    // Views without a group also have parent 0, so going on with key 0 would mark all of them as
    // changed.
    if (g.wv_id == 0)
        return;   // never saved: it has no views
    for (qint16 i = 1; i <= giWorkViewEditCount; ++i) {
        WorkViewEntry& e = gaWorkViewEdit[i];
        if (isView(e) && e.parent == g.wv_id) {
            e.parent = 0;   // available again, keeping its sort_order
            e.bChanged = true;
        }
    }
}

// Numbers are written bare and texts are escaped between quotes. The row's wv_type is not among
// the columns, as it is set once by the insert.
QString ViewUpdateSql(const WorkViewEntry& e)
{
    return QStringLiteral("update TVN_WORKVIEW set parent = ") + QString::number(e.parent)
        + QStringLiteral(",name = '") + modZTQ::SqlEscape(e.name)
        + QStringLiteral("',sort_order = ") + QString::number(e.sort_order)
        + QStringLiteral(",description = '") + modZTQ::SqlEscape(e.description)
        + QStringLiteral("',column_data = '") + modZTQ::SqlEscape(e.column_data)
        + QStringLiteral("',icon = ") + QString::number(e.icon)
        + QStringLiteral(",icon_web = ") + QString::number(e.icon_web)
        + QStringLiteral(",wv_options = ") + modZTQ::QuoteOrNull(modZTQ::SqlEscape(e.wv_options))
        + QStringLiteral(",wv_default = ") + QString::number(e.wv_default)
        + QStringLiteral(" where wv_id = ") + keyOf(e);
}

QString GroupUpdateSql(const WorkViewEntry& e)
{
    // Writing the description also replaces the creation tag that a new row carries from its
    // insert.
    return QStringLiteral("update TVN_WORKVIEW set parent = ") + QString::number(e.parent)
        + QStringLiteral(",name = '") + modZTQ::SqlEscape(e.name)
        + QStringLiteral("',description = '") + modZTQ::SqlEscape(e.description)
        + QStringLiteral("' where wv_id = ") + keyOf(e);
}

QString DeleteSql(const WorkViewEntry& e)
{
    return QStringLiteral("delete from TVN_WORKVIEW where wv_id = ") + keyOf(e);
}

bool SaveWorkViews(bool bGroups, qint16& iNewID, QString& error)
{
    // The copy is written into a scratch table so that a failure leaves the
    // working copy (and the dialog) as the user left it.
    QVector<WorkViewEntry> work = gaWorkViewEdit;
    // Positions start at 1, so 0 can stand for "no view inserted".
    qint16 newID = 0;
    error.clear();
    clsDBTransaction t;
    // Runs one statement and keeps the engine's message on failure; a message in error ends the
    // loop and leads to the rollback.
    auto run = [&](const QString& sql) {
        goDB().sSqlDirect(sql);
        if (!goDB().bLastDirectOK)
            error = goDB().sLastDirectError;
        return goDB().bLastDirectOK;
    };
    const QString ownType = bGroups ? QStringLiteral("GP") : QStringLiteral("WV");
    for (qint16 i = 1; i <= giWorkViewEditCount && error.isEmpty(); ++i) {
        WorkViewEntry& e = work[i];
        if (e.wv_type == ownType) {
            if (e.wv_id == 0) {
                // The new row's key is found by selecting on a tag stored in its description, so
                // the tag must differ from the description of every other row.
                const QString tag = modTavrin::NewInstanceTag();
                if (!run(QStringLiteral("insert into TVN_WORKVIEW (wv_type,description) values ('") + ownType
                         + QStringLiteral("','") + modZTQ::SqlEscape(tag) + QStringLiteral("')")))
                    break;
                clsDBINST q;
                q.sSql(QStringLiteral("select wv_id from TVN_WORKVIEW where description = '")
                       + modZTQ::SqlEscape(tag) + QStringLiteral("'"));
                if (goDB().SnapshotOK(q.inst))
                    e.wv_id = goDB().GetField(QStringLiteral("wv_id"), q.inst).toInt();
                if (!bGroups)
                    newID = i;
                // The insert stores only type and tag, so the mark makes the update below write
                // the real columns.
                e.bChanged = true;
            }
            if (e.bChanged) {
                e.bChanged = false;
                if (!run(bGroups ? GroupUpdateSql(e) : ViewUpdateSql(e)))
                    break;
            }
        } else if (e.wv_type == QLatin1String("WV") || e.wv_type == QLatin1String("GP")
                   || e.wv_type == QLatin1String("PIC")) {
            // The other dialog's kind: only views that a group delete freed.
            if (bGroups && isView(e) && e.bChanged) {
                // A group delete set these views' parent to 0, and that must reach the table in
                // the same transaction as the delete.
                e.bChanged = false;
                if (!run(ViewUpdateSql(e)))
                    break;
            }
        } else if (!run(DeleteSql(e))) {
            // This branch takes entries with an emptied type. They keep their place after a save,
            // so a later save issues their delete again.
            break;
        }
    }
    if (!error.isEmpty()) {
        t.rollback();
        return false;
    }
    if (!t.commit()) {
        error = t.error();
        return false;
    }
    // The new keys and cleared marks become visible only after the commit has succeeded.
    gaWorkViewEdit = work;
    iNewID = newID;
    return true;
}

} // namespace modWorkViewEdit
