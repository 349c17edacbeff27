// Status rules and field settings of the work request window: what the
// request's status and work order allow, the completion stamp, the PM labels,
// a web request's maintenance department, and the field lengths, free option
// fields and edit rights from the data dictionary.

#include "workrequest/frmDocument.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "core/modUserGroups.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "workorder/frmViewMemo.h"
#include "workrequest/RequestSql.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

void frmDocument::EnforceRules()
{
    cmdWONew->setEnabled(false);
    fptWO->setEnabled(false);
    glCurWRID = WholeNumber(sKey);
    if (fpdCompleted->IsEmpty() && sStatus.toUpper() == QLatin1String("COM")) {
        // The stamp is no edit of the user's: it does not mark the window changed.
        const bool dirty = bFormDirty;
        const QDateTime now = QDateTime::currentDateTime();
        fpdCompleted->SetValue(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
        sLoadDefaults << QStringLiteral("date_completed") << QStringLiteral("time_completed");
        if (txtCFnotes->toPlainText().isEmpty()) {
            txtCFnotes->setPlainText(GetCraftspersonNotes().replace(QLatin1String("\r\n"), QLatin1String("\n")));
            sLoadDefaults << QStringLiteral("cf_notes");
        }
        bFormDirty = dirty;
    }
    SetTools({QStringLiteral("mnuListOpen"), QStringLiteral("mnuViewProblemType"), QStringLiteral("mnuNextNew")},
             true);
    const bool hasOrder = !fptWO->Text().isEmpty();
    if (hasOrder) {
        glCurWOID = WholeNumber(fptWO->Text());
        SetTools({QStringLiteral("mnuPrint"), QStringLiteral("mnuPrintPreview"), QStringLiteral("mnuPrintAttach"),
                  QStringLiteral("mnuPrintPreviewAttach")},
                 true);
        cmdOpen->setEnabled(true);
        fptWO->setEnabled(true);
    } else {
        cmdOpen->setEnabled(false);
    }
    // Exact codes: "aa" is not "AA".
    if (!hasOrder && (sStatus == QLatin1String("AA") || sStatus == QLatin1String("A"))) {
        fptWO->setEnabled(true);
        cmdWONew->setEnabled(true);
    }
    static const QStringList issuable = {"R", "A", "I", "AA"};
    cmdIssuePrint->setEnabled(issuable.contains(sStatus));
}

void frmDocument::EnablePMLabels(bool enabled)
{
    lblPMcode->setEnabled(enabled);
    lblPMsched->setEnabled(enabled);
}

void frmDocument::ApplyDefaultMaintDept()
{
    if (sInstance == QLatin1String("WR") && !gsLoginFilter.isEmpty() && fptMaintDept->Text().isEmpty()) {
        fptMaintDept->SetText(gsLoginFilter);
        sLoadDefaults << QStringLiteral("tvn_eq_maintdept");
    }
}

void frmDocument::ApplyFieldSettings()
{
    using modTavrin::GetFieldInfo;
    fptEq->SetMaxLength(GetFieldInfo(QStringLiteral("len"), QStringLiteral("eq"), QStringLiteral("eq_id"), 12).toInt());
    fptRoom->SetMaxLength(GetFieldInfo(QStringLiteral("len"), QStringLiteral("rm"), QStringLiteral("rm_id"), 8).toInt());
    // The defaults go into the options themselves, for the rest of the program.
    if (gsOptDFO1.isEmpty())
        gsOptDFO1 = QStringLiteral("option1");
    if (gsOptDFO2.isEmpty())
        gsOptDFO2 = QStringLiteral("option2");
    SetTag(fptOption1, gsOptDFO1);
    SetTag(fptOption2, gsOptDFO2);
    lblOption1->setText(
        GetFieldInfo(QStringLiteral("slh"), QStringLiteral("wr"), gsOptDFO1, QStringLiteral("Option 1")).toString() +
        QStringLiteral(":"));
    lblOption2->setText(
        GetFieldInfo(QStringLiteral("slh"), QStringLiteral("wr"), gsOptDFO2, QStringLiteral("Option 2")).toString() +
        QStringLiteral(":"));
    fptOption1->SetMaxLength(GetFieldInfo(QStringLiteral("len"), QStringLiteral("wr"), gsOptDFO1, 30).toInt());
    fptOption2->SetMaxLength(GetFieldInfo(QStringLiteral("len"), QStringLiteral("wr"), gsOptDFO2, 30).toInt());
    // Edit rights: a field with an edit group is editable only for members of
    // that group, by whole group name. A field the dictionary lacks keeps its
    // state.
    const QList<QPair<QString, QWidget*>> rights = {
        {QStringLiteral("requestor"), fptReq},
        {QStringLiteral("description"), txtDesc},
        {QStringLiteral("prob_type"), fptProbType}};
    for (const auto& [field, control] : rights) {
        const QString group = GetFieldInfo(QStringLiteral("eg"), QStringLiteral("wr"), field, QString()).toString();
        if (!group.isEmpty())
            control->setEnabled(modTavrin::UserInGroup(group));
    }
}

QString frmDocument::GetCraftspersonNotes()
{
    platform::WaitCursor wait;
    QString notes;
    const QString sql = RequestSql::CraftspersonNotesQuery(sKey);
    if (sql.isEmpty())
        return notes;
    clsDBINST q;
    q.sSql(sql);
    while (goDB().SnapshotOK(q.inst)) {
        notes += goDB().GetField(QStringLiteral("cf_id"), q.inst) + QStringLiteral(":\r\n") +
                 goDB().GetField(QStringLiteral("comments"), q.inst) + QStringLiteral("\r\n\r\n");
        goDB().MoveNext(q.inst);
    }
    return notes;
}

void frmDocument::cmdCFNotes_Click()
{
    frmViewMemo viewer(this);
    viewer.iMode = 1;
    viewer.setWindowTitle(QStringLiteral("View Craftsperson(s) Notes"));
    viewer.fpmMain->setPlainText(GetCraftspersonNotes().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    viewer.exec();
}
