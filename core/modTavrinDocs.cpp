#include "core/modTavrinDocs.h"

#include "core/ChildForm.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/regional.h"
#include "platform/ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>
#include <QWidget>

namespace {

quint32& tagSequence()
{
    static quint32 n = 0;
    return n;
}

QString nowDate() { return modZTQ::SqlDate(QDate::currentDate()); }
QString nowTime() { return modZTQ::SqlTime(QTime::currentTime()); }

// Inserts a bare work order carrying `tag` and reads its id back; on no row
// the error box of `procedure` ends the program and the result is empty.
QString insertWorkOrder(const QString& tag, const QString& procedure)
{
    goDB().sSqlDirect(QStringLiteral("insert into WO (tvn_instance) values (") + modZTQ::SqlText(tag) +
                      QStringLiteral(")"));
    clsDBINST q;
    q.sSql(QStringLiteral("select wo_id from WO where tvn_instance = ") + modZTQ::SqlText(tag));
    if (goDB().SnapshotOK(q.inst))
        return goDB().GetField(QStringLiteral("wo_id"), q.inst);
    platform::setWaitCursor(false);
    modZTQ::ShowAppError(QStringLiteral("Cannot obtain a unique Work Order ID"), procedure,
                         QStringLiteral("0"), QString(), 3);
    return {};
}

} // namespace

namespace modTavrin {

QString NewInstanceTag()
{
    const QDateTime now = QDateTime::currentDateTime();
    QString tag = QString::number(QCoreApplication::applicationPid()) + platform::formatLongTime(now.time()) +
                  platform::formatShortDate(now.date());
    // A long date picture must not crowd out the parts that make the tag unique.
    tag = tag.left(44);
    tag += QLatin1Char('#') + QString::number(++tagSequence()) + QLatin1Char('@') + QSysInfo::machineHostName();
    return tag.left(64);
}

QString GetNewWOID()
{
    QString id;
    {
        platform::WaitCursor wait;
        id = insertWorkOrder(NewInstanceTag(), QStringLiteral("GetNewWOID"));
    }
    return id;
}

QString GetNewWRID(QString& sWO, bool bIssue, bool bCompleted)
{
    QString wrId;
    {
        platform::WaitCursor wait;
        const QString entry = sWO;
        const QString tag = NewInstanceTag();

        // 1. A new work order first, stamped assigned and issued when asked.
        if (sWO.isEmpty()) {
            const QString woId = insertWorkOrder(tag, QStringLiteral("GetNewWRID"));
            if (woId.isEmpty())
                return {};
            sWO = woId;
            if (bIssue)
                goDB().sSqlDirect(QStringLiteral("update WO set ") + QStringLiteral(" date_assigned = ") + nowDate() +
                                  QStringLiteral(",") + QStringLiteral(" time_assigned = ") + nowTime() +
                                  QStringLiteral(",") + QStringLiteral(" date_issued = ") + nowDate() +
                                  QStringLiteral(",") + QStringLiteral(" time_issued = ") + nowTime() +
                                  QStringLiteral(" where wo_id = ") + modZTQ::SqlKeyFromText(woId));
        }

        // 2. The request.
        const QString head = QStringLiteral("insert into WR (tvn_instance,status,tvn_syncflag");
        const QString quotedTag = modZTQ::SqlText(tag);
        if (sWO == QLatin1String("-1")) {
            goDB().sSqlDirect(head + QStringLiteral(") values (") + quotedTag + QStringLiteral(",'R','I')"));
        } else {
            // The order id enters the statement only as a whole number.
            const QString woKey = modZTQ::SqlKeyFromText(sWO);
            const bool completed = entry.isEmpty() && bCompleted;
            if (!woKey.isEmpty()) {
                const QString status = completed ? QStringLiteral("Com")
                                       : bIssue  ? QStringLiteral("I")
                                                 : QStringLiteral("AA");
                goDB().sSqlDirect(head + QStringLiteral(",wo_id) values (") + quotedTag + QStringLiteral(",") +
                                  modZTQ::SqlText(status) + QStringLiteral(",'I',") + woKey + QStringLiteral(")"));
                // The new order is completed with its request, and only when
                // the request is really there.
                if (completed && goDB().bLastDirectOK)
                    goDB().sSqlDirect(QStringLiteral("update WO set ") + QStringLiteral(" date_completed = ") +
                                      nowDate() + QStringLiteral(", ") + QStringLiteral(" time_completed = ") +
                                      nowTime() + QStringLiteral(" where wo_id = ") + woKey);
            }
        }

        // 3. The request's id, by the tag.
        {
            clsDBINST q;
            q.sSql(QStringLiteral("select wr_id from WR where tvn_instance = ") + quotedTag);
            if (goDB().SnapshotOK(q.inst))
                wrId = goDB().GetField(QStringLiteral("wr_id"), q.inst);
        }
        if (wrId.isEmpty()) {
            platform::setWaitCursor(false);
            modZTQ::ShowAppError(QStringLiteral("Cannot obtain a unique Work Request ID"),
                                 QStringLiteral("GetNewWRID"), QStringLiteral("0"), QString(), 3);
            return {};
        }

        // 4. Its stamps: completed, the maintenance department, requested.
        QString sql = QStringLiteral("update WR set ");
        if (entry.isEmpty() && bCompleted)
            sql += QStringLiteral(" date_completed = ") + nowDate() + QStringLiteral(", ") +
                   QStringLiteral(" time_completed = ") + nowTime() + QStringLiteral(", ");
        if (!gsDeptFilter.isEmpty())
            sql += QStringLiteral(" tvn_eq_maintdept = ") + modZTQ::SqlText(gsLoginFilter) + QStringLiteral(", ");
        sql += QStringLiteral(" date_requested = ") + nowDate() + QStringLiteral(", ") +
               QStringLiteral(" time_requested = ") + nowTime() + QStringLiteral(" where wr_id = ") +
               modZTQ::SqlKeyFromText(wrId);
        goDB().sSqlDirect(sql);
    }
    platform::yield();
    return wrId;
}

qint16 AddOpenDoc()
{
    if (giOpenDocCount >= kMaxOpenDocs)
        return 0;
    ++giOpenDocCount;
    gaOpenDocs.resize(giOpenDocCount + 1);
    gaOpenDocs[giOpenDocCount] = OpenDocEntry{};
    return giOpenDocCount;
}

OpenDocEntry* OpenDoc(qint32 lSlot)
{
    if (lSlot < 1 || lSlot > giOpenDocCount || lSlot >= gaOpenDocs.size())
        return nullptr;
    return &gaOpenDocs[lSlot];
}

void ClearOpenDoc(qint32 lSlot)
{
    if (OpenDocEntry* e = OpenDoc(lSlot)) {
        e->sDocKey.clear();
        e->lWRID = 0;
        e->lWOID = 0;
    }
}

void ResetOpenDocs()
{
    if (giOpenDocCount < kOpenDocsResetAt)
        return;
    const QList<QWidget*> forms = OpenForms();
    for (qsizetype i = forms.size() - 1; i >= 0; --i)
        if (auto* child = qobject_cast<ChildForm*>(forms.at(i)); child && child->isDocumentWindow())
            return;
    giOpenDocCount = 0;
    gaOpenDocs = QVector<OpenDocEntry>(1);
}

// The tag sequence is kept: a tag must stay unique for the whole run.
void ResetDocGlobals()
{
    giLastNewMode = 0;
    gsLastNewWO.clear();
    gbLastNewIssue = false;
    gbLastNewCompleted = false;
    giOpenDocCount = 0;
    gaOpenDocs = QVector<OpenDocEntry>(1);
}

} // namespace modTavrin
