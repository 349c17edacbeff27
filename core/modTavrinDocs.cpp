#include "core/modTavrinDocs.h"

#include "core/ChildForm.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/regional.h"
#include "platform/text.h"
#include "platform/ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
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

const QString kCannotUpdate = QStringLiteral("Cannot update the database.");

// One statement of a new document, inside its transaction: false when it
// failed (the statement path has shown its box) or changed no row (shown here).
bool step(const QString& sql)
{
    goDB().sSqlDirect(sql);
    if (!goDB().bLastDirectOK)
        return false;
    if (goDB().lLastDirectRows == 0) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(kCannotUpdate, QString(), 0);
        return false;
    }
    return true;
}

// The id in `column` of the one row of `table` carrying `tag`, "" when there
// is none or more than one.
QString rowByTag(const QString& table, const QString& column, const QString& tag)
{
    clsDBINST q;
    q.sSql(QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
           QStringLiteral(" where tvn_instance = ") + modZTQ::SqlText(tag));
    if (!goDB().SnapshotOK(q.inst))
        return {};
    const QString id = goDB().GetField(column, q.inst);
    goDB().MoveNext(q.inst);
    return goDB().SnapshotOK(q.inst) ? QString() : id;
}

// Undoes the creation and ends the program with the box of a row that
// cannot be read back.
void cannotReadBack(clsDBTransaction& t, const QString& what, const QString& procedure)
{
    t.rollback();
    platform::setWaitCursor(false);
    modZTQ::ShowAppError(QStringLiteral("Cannot obtain a unique ") + what, procedure, QStringLiteral("0"), QString(), 3);
}

// Commits the creation; a refused commit shows its box and leaves nothing.
bool finish(clsDBTransaction& t)
{
    if (t.commit())
        return true;
    platform::setWaitCursor(false);
    modZTQ::ShowMessage(kCannotUpdate, QString(), 0);
    return false;
}

// Inserts a bare work order carrying `tag` and reads its id back. "" when the
// insert failed (its box shown) or, after the box of `procedure` that ends the
// program, when the order cannot be read back.
QString insertWorkOrder(clsDBTransaction& t, const QString& tag, const QString& procedure)
{
    if (!step(QStringLiteral("insert into WO (tvn_instance) values (") + modZTQ::SqlText(tag) + QStringLiteral(")")))
        return {};
    const QString id = rowByTag(QStringLiteral("WO"), QStringLiteral("wo_id"), tag);
    if (id.isEmpty())
        cannotReadBack(t, QStringLiteral("Work Order ID"), procedure);
    return id;
}

} // namespace

namespace modTavrin {

QString NewInstanceTag()
{
    // Separated fields, so that no two creations share a tag: the process,
    // a counter of this run, 64 random bits, then the computer's name (cut to
    // what the column leaves; the fields before it take at most 36 characters).
    const quint64 random = QRandomGenerator::system()->generate64();
    const QString tag = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') +
                        QString::number(++tagSequence()) + QLatin1Char('.') +
                        QStringLiteral("%1").arg(random, 16, 16, QLatin1Char('0')) + QLatin1Char('@') +
                        QSysInfo::machineHostName();
    return platform::leftCharacters(tag, kInstanceTagWidth);
}

QString GetNewWOID()
{
    platform::WaitCursor wait;
    clsDBTransaction t;
    const QString id = insertWorkOrder(t, NewInstanceTag(), QStringLiteral("GetNewWOID"));
    if (id.isEmpty() || !finish(t))
        return {};
    return id;
}

QString GetNewWRID(QString& sWO, bool bIssue, bool bCompleted)
{
    // An order named by the caller must be a whole number and a work order:
    // otherwise nothing is inserted (the request could not be read back, and
    // that would end the program).
    if (!sWO.isEmpty() && sWO != QLatin1String("-1")) {
        const QString woKey = modZTQ::SqlKeyFromText(sWO);
        bool found = false;
        if (!woKey.isEmpty()) {
            clsDBINST q;
            q.sSql(QStringLiteral("select wo_id from WO where wo_id = ") + woKey);
            found = goDB().SnapshotOK(q.inst);
        }
        if (!found) {
            modZTQ::ShowMessage(QStringLiteral("There is no work order ") + sWO + QStringLiteral("."),
                                QStringLiteral("The work request was not created."), 0);
            return {};
        }
    }
    QString wrId;
    {
        platform::WaitCursor wait;
        const QString entry = sWO;
        const QString tag = NewInstanceTag();
        // Every row of the new document, or none: a failure rolls back.
        clsDBTransaction t;

        // 1. A new work order first, stamped assigned and issued when asked.
        QString woId;
        if (sWO.isEmpty()) {
            woId = insertWorkOrder(t, tag, QStringLiteral("GetNewWRID"));
            if (woId.isEmpty())
                return {};
            if (bIssue && !step(QStringLiteral("update WO set ") + QStringLiteral(" date_assigned = ") + nowDate() +
                                QStringLiteral(",") + QStringLiteral(" time_assigned = ") + nowTime() +
                                QStringLiteral(",") + QStringLiteral(" date_issued = ") + nowDate() +
                                QStringLiteral(",") + QStringLiteral(" time_issued = ") + nowTime() +
                                QStringLiteral(" where wo_id = ") + modZTQ::SqlKeyFromText(woId)))
                return {};
        }
        const QString order = woId.isEmpty() ? sWO : woId;

        // 2. The request.
        const QString head = QStringLiteral("insert into WR (tvn_instance,status,tvn_syncflag");
        const QString quotedTag = modZTQ::SqlText(tag);
        if (order == QLatin1String("-1")) {
            if (!step(head + QStringLiteral(") values (") + quotedTag + QStringLiteral(",'R','I')")))
                return {};
        } else {
            // The order id enters the statement only as a whole number.
            const QString woKey = modZTQ::SqlKeyFromText(order);
            const bool completed = entry.isEmpty() && bCompleted;
            if (!woKey.isEmpty()) {
                const QString status = completed ? QStringLiteral("Com")
                                       : bIssue  ? QStringLiteral("I")
                                                 : QStringLiteral("AA");
                if (!step(head + QStringLiteral(",wo_id) values (") + quotedTag + QStringLiteral(",") +
                          modZTQ::SqlText(status) + QStringLiteral(",'I',") + woKey + QStringLiteral(")")))
                    return {};
                // The new order is completed with its request.
                if (completed && !step(QStringLiteral("update WO set ") + QStringLiteral(" date_completed = ") +
                                       nowDate() + QStringLiteral(", ") + QStringLiteral(" time_completed = ") +
                                       nowTime() + QStringLiteral(" where wo_id = ") + woKey))
                    return {};
            }
        }

        // 3. The request's id, by the tag.
        wrId = rowByTag(QStringLiteral("WR"), QStringLiteral("wr_id"), tag);
        if (wrId.isEmpty()) {
            cannotReadBack(t, QStringLiteral("Work Request ID"), QStringLiteral("GetNewWRID"));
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
        if (!step(sql) || !finish(t))
            return {};
        // The caller's variable receives the new order only once it is there.
        if (!woId.isEmpty())
            sWO = woId;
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
