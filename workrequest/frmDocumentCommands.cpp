// The work request window's commands: Issue and Print, Save, Close, a new
// work order and opening it, the priority browse, the popup tools of the
// grids, and the next-new command of the main window.

#include "workrequest/frmDocument.h"

#include "core/DocumentOpeners.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocWindows.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "platform/ui.h"
#include "reports/modMenusPrint.h"
#include "widgets/InputFields.h"
#include "widgets/ToolBarHost.h"
#include "workrequest/RequestSql.h"

#include <QDateTime>
#include <QPushButton>

namespace {

// Carries out the window's button clicks and popup tools, mostly by chaining the window's own
// save, mail and unload steps. The commands share state through members: SaveData leaves its
// verdict in bSaveOK, sStatus and fptStatus are changed as a pair, and sMenuGrid with lMenuRow
// says which grid row a popup tool means. Issuing builds on the new-order command, since a request
// needs an order number before it can be issued. The new-order and next-new commands also work
// with program-wide values, such as the current order id and the last new-document settings.
QString statusDescription(const QString& code)
{
    return goStatusLookup ? goStatusLookup->FindDescription(code) : QString();
}

} // namespace


// Qt connections add up, so a second call would make each click run its command twice.
void frmDocument::ConnectCommands()
{
    connect(cmdIssuePrint, &QPushButton::clicked, this, &frmDocument::cmdIssuePrint_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDocument::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDocument::cmdClose_Click);
    connect(cmdWONew, &QPushButton::clicked, this, &frmDocument::cmdWONew_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &frmDocument::cmdOpen_Click);
    connect(cmdBrowsePri, &QPushButton::clicked, this, &frmDocument::cmdBrowsePri_Click);
    connect(atbWR, &ToolBarHost::ToolClick, this, &frmDocument::atbWR_ToolClick);
}

void frmDocument::cmdIssuePrint_Click()
{
    platform::WaitCursor wait;
    // An empty field counts as 0, so a request without an order gets one first. That call sets the
    // status to AA, and because the previous status is read after it, a refused save then goes
    // back to AA and not to the status shown before the click.
    if (qint64(modZTQ::Val(fptWO->Text())) == 0)
        cmdWONew_Click();
    const QString previousStatus = sStatus;
    const QString previousText = fptStatus->Text();
    // The status has to change before SaveData runs, so that the save already works with I.
    sStatus = QStringLiteral("I");
    fptStatus->SetText(statusDescription(sStatus));
    SaveData();
    // A refused save issues nothing: no notice, no print, no stamp. The
    // status goes back; an order made above stays in the field, the window dirty.
    if (!bSaveOK) {
        sStatus = previousStatus;
        fptStatus->SetText(previousText);
        bFormDirty = true;
        return;
    }
    SendEmail();

    // The key list passed to the print is empty; these two globals name the request and must be
    // set before the call.
    gsPrintType = QStringLiteral("WR");
    gsPrintKey = QString::number(glCurWRID);
    if (PrintRequest)
        PrintRequest(false, false, QString());
    else
        modMenusPrint::mpPrint(false, false, QString());
    EnforceRules();

    const QDateTime now = QDateTime::currentDateTime();
    const qint32 wo = qint32(modZTQ::Val(fptWO->Text()));
    // Slots count from 1 up to and including giOpenDocCount, and a slot may have no entry. Only
    // the first entry with this order number is marked, with the same moment that goes into the
    // IssueStamp statement, so table and database agree.
    for (qint32 slot = 1; slot <= giOpenDocCount; ++slot) {
        OpenDocEntry* e = modTavrin::OpenDoc(slot);
        if (e && e->lWOID == wo) {
            e->bRefresh = true;
            e->dtIssuedDate = now.date();
            e->dtIssuedTime = now.time();
            break;
        }
    }
    goDB().sSqlDirect(RequestSql::IssueStamp(fptWO->Text(), now));
    platform::yield();
}

void frmDocument::cmdWONew_Click()
{
    platform::WaitCursor wait;
    // Without a new id the command ends before it has touched a field, the status or the database.
    const QString id = modTavrin::GetNewWOID();
    if (id.isEmpty())
        return;
    fptWO->SetText(id);
    bFormDirty = true;
    const QStringList fill = RequestSql::NewOrderFill(fptWO->Text(), fptReq->Text(), fptDivision->Text(),
                                                      fptDepartment->Text(), QDateTime::currentDateTime());
    // The new order takes the request's contact, division, department and
    // the time assigned all together or not at all. A failing statement is
    // reported by the statement path; a refused commit is reported here.
    {
        clsDBTransaction t;
        bool written = true;
        for (const QString& sql : std::as_const(fill)) {
            goDB().sSqlDirect(sql);
            // The flag speaks for the latest direct statement only, so it is read after each one;
            // the first failure ends the loop and the commit is never reached.
            written = goDB().bLastDirectOK;
            if (!written)
                break;
        }
        if (written && !t.commit()) {
            platform::setWaitCursor(false);
            modZTQ::ShowMessage(QStringLiteral("The new work order ") + id
                                    + QStringLiteral(" could not take the request's contact, division and department."),
                                t.error(), 0);
        }
    }

    // This part runs even when the fill failed: the order number stays in the field and the
    // request moves to AA.
    glCurWOID = qint32(modZTQ::Val(fptWO->Text()));
    SetTools({QStringLiteral("mnuPrint"), QStringLiteral("mnuPrintPreview"), QStringLiteral("mnuPrintAttach"),
              QStringLiteral("mnuPrintPreviewAttach")},
             true);
    sStatus = QStringLiteral("AA");
    fptStatus->SetText(statusDescription(sStatus));
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr))
        e->lWOID = glCurWOID;
    cmdWONew->setEnabled(false);
    cmdOpen->setEnabled(true);
}

void frmDocument::cmdOpen_Click()
{
    const QString wo = fptWO->Text();
    if (wo.isEmpty())
        return;
    // An open order is recognised by its caption, so order 1042 is looked up as "Work Order 1042".
    // If that window's caption changed, this lookup would have to follow.
    if (QWidget* open = modTavrin::FindFormByCaption(QStringLiteral("Work Order ") + wo)) {
        modTavrin::BringForward(open);
        return;
    }
    modTavrin::OpenWODocument(wo);
}

void frmDocument::cmdSave_Click()
{
    SaveData();
    SendEmail();
    // A save that did not pass its checks leaves the window open with its entries.
    if (bSaveOK)
        Unload();
}

void frmDocument::cmdClose_Click()
{
    platform::yield();
    Unload();
}

void frmDocument::mpDocNextNew()
{
    SaveData();
    SendEmail();
    platform::yield();
    // The next document is made whatever became of the save and the close.
    QString wo = gsLastNewWO;
    // The settings are copied before Unload; afterwards the code uses only these locals and a
    // static member, not the closing window's state.
    const qint16 mode = giLastNewMode;
    const bool issue = gbLastNewIssue;
    const bool completed = gbLastNewCompleted;
    Unload();
    if (NextNewRequest)
        NextNewRequest(mode, wo, issue, completed);
    else
        modTavrin::NewDocument(mode, wo, issue, completed);
}

void frmDocument::cmdBrowsePri_Click()
{
    // The flag covers the dialog and both yields, during which other events of this window can
    // run. A cancelled dialog leaves the priority as it was.
    bInLookup = true;
    {
        frmLookup dlg(this);
        CodeLookup::Priorities().ApplyTo(dlg);
        dlg.exec();
        modTavrin::BringForward(this);
        platform::yield();
        if (!dlg.bCancel)
            fptPri->SetText(dlg.sReturn);
        platform::yield();
    }
    bInLookup = false;
}

void frmDocument::atbWR_ToolClick(const QString& sTool)
{
    // EditRow ignores rows of the link grid, while mnuView takes lMenuRow as a link row without
    // looking at sMenuGrid.
    if (sTool == QLatin1String("mnuEdit"))
        EditRow(sMenuGrid, lMenuRow);
    else if (sTool == QLatin1String("mnuDelete"))
        DeleteRow(sMenuGrid, lMenuRow);
    else if (sTool == QLatin1String("mnuView"))
        ViewLinkedImage(lMenuRow);
}
