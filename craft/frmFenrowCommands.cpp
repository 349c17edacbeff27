// The work list's buttons, its Expand Description box and its row popup.
#include "craft/frmFenrow.h"

#include "core/Stock.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "craft/frmDocumentNew.h"
#include "craft/frmFenrowAddCom.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "dialogs/modHelp.h"
#include "parts/frmPartLocLookup.h"
#include "platform/ui.h"
#include "reports/modMenusPrint.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include <exception>

// Wires the window's controls to their handlers. The order of events in the request list matters
// most: a mouse click on another row raises LeaveCell and then Click, and the two share
// m_enteredRow so that the request is loaded once.
void frmFenrow::connectEvents()
{
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { modHelp::mpHelpContext(this, 12); });
    connect(cmdPrintSetup, &QPushButton::clicked, this, [] { modMenusPrint::mpPrintSetup(); });
    // The index is captured by value, since the loop variable is gone by the time a button is
    // clicked. It also becomes the dialog's iMode, so the order of cmdAdd must match those modes.
    for (int i = 0; i < 4; ++i)
        connect(cmdAdd[i], &QPushButton::clicked, this, [this, i] { cmdAdd_Click(i); });
    connect(chkExpandDesc, &QCheckBox::clicked, this, [this] { chkExpandDesc_Click(); });
    connect(fpmNotes, &QPlainTextEdit::textChanged, this, [this] { fpmNotes_Change(); });

    // The list: a click, a double click or a row change loads the request;
    // typed keys are dropped; a right click offers the popup.
    connect(spdResults, &SpreadGrid::Click, this, [this](int, int row) {
        if (row <= 0)
            return;
        // Clicking row 5 from row 2 first runs spdResults_LeaveCell, which loads 5 and sets the
        // mark to 5. The Click that follows finds the mark, clears it and stops; a further click
        // on row 5 then does reload it.
        if (row == m_enteredRow) {
            m_enteredRow = 0;
            return;
        }
        SelectRequest(row);
    });
    connect(spdResults, &SpreadGrid::DblClick, this, [this](int, int row) {
        if (row > 0)
            SelectRequest(row);
    });
    connect(spdResults, &SpreadGrid::LeaveCell, this,
            [this](int, int row, int, int newRow, bool& cancel) { spdResults_LeaveCell(row, newRow, cancel); });
    connect(spdResults, &SpreadGrid::KeyPress, this, [](int& c) { c = 0; });
    // Ctrl+End goes to the last request as a row change does, with its ID in
    // view, not to the last column.
    connect(spdResults, &SpreadGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers mods) {
        if (key != Qt::Key_End || !(mods & Qt::ControlModifier) || iListRows <= 0)
            return;
        // Zeroing the key keeps the grid from also carrying out its own Ctrl+End.
        key = 0;
        const int from = spdResults->ActiveRow();
        // With no active row there is nothing to save, so the last request is loaded directly.
        // Otherwise the LeaveCell handler runs, which saves the row being left first.
        if (from <= 0) {
            if (!SelectRequest(iListRows))
                return;
        } else if (from != iListRows) {
            bool cancel = false;
            spdResults_LeaveCell(from, iListRows, cancel);
            if (cancel)
                return;
            m_enteredRow = 0;   // no click follows a key
        }
        // Reached only if the load succeeded or the last row was active already, so the cursor
        // does not end up on a request that is not loaded.
        spdResults->SetActiveCell(1, iListRows);
    });
    connect(spdResults, &SpreadGrid::RightClick, this,
            [this](int, int row, const QPoint& pos) { ShowPopup(row, pos); });

    connect(spdResources, &SpreadGrid::Change, this, [this](int, int row) { spdResources_Change(row); });
    connect(spdResources, &SpreadGrid::Click, this, [this](int, int row) { ShowNotesOf(row); });
    // Reaching a labour row by keyboard shows its notes as a click does.
    connect(spdResources, &SpreadGrid::LeaveCell, this, [this](int, int row, int, int newRow, bool&) {
        if (newRow != row)
            ShowNotesOf(newRow);
    });
    connect(spdParts, &SpreadGrid::Change, this, [this](int, int row) { SetDirtyParts(row); });
    connect(spdParts, &SpreadGrid::Click, this, [this](int col, int row) { spdParts_Click(col, row); });
    connect(spdOther, &SpreadGrid::Change, this, [this](int, int row) { SetDirtyOther(row); });

    connect(atbWR, &ToolBarHost::ToolClick, this, [this](const QString& id) { atbWR_ToolClick(id); });

    m_status = new CodeFieldEditors(this);
    CodeFieldDef status;
    status.field = fptStatus;
    status.marksDirty = false;
    status.lookup = [](CodeLookup& l) {
        l = CodeLookup::TwoColumns("Status", "tvn_status", "status_id", "status_id;Status Code",
                                   "description;Description");
        // The condition is built when it is called, so it uses the user level of that moment:
        // level 3 gives "tvn_level <= 3".
        l.whereExt = [] { return QStringLiteral("tvn_level <= ") + QString::number(giUserLevel); };
    };
    // The chosen code goes through ChooseStatus instead of straight into the field.
    status.writeBack = [this](const frmLookup& dlg) { ChooseStatus(dlg.sReturn); };
    m_status->Add(status);
}

void frmFenrow::fptStatus_Lookup()
{
    m_status->RunLookup(fptStatus);
}

// Saves the row being left, then loads the new one; in the other order the old row's edits would
// have to be saved after another request had been loaded. If the load fails, cancel tells the grid
// to stay on the old row.
void frmFenrow::spdResults_LeaveCell(int row, int newRow, bool& cancel)
{
    if (row <= 0 || newRow == row)
        return;
    // The flag works once. cmdRefresh_Click sets it because the list is rebuilt after its save, so
    // the next row change has nothing to store for the row it leaves.
    if (bSkipRowSave)
        bSkipRowSave = false;
    else
        SaveRow(row);
    // A target outside 1 to iListRows is no request: the old row has been saved by now, but
    // nothing is loaded.
    if (newRow <= 0 || newRow > iListRows)
        return;
    if (!SelectRequest(newRow)) {
        cancel = true;
        return;
    }
    m_enteredRow = newRow;
}

// Only a click on column 2, the location, of a filled part row opens the lookup, and only when
// stock is kept by location. Column 1 supplies the part.
void frmFenrow::spdParts_Click(int col, int row)
{
    if (col != 2 || row <= 0 || row > iPartRows || Stock::CurrentMode() != Stock::Mode::ByLocation)
        return;
    frmPartLocLookup dlg(this);
    dlg.sMode = QStringLiteral("SELECT");
    dlg.sPartID = spdParts->Text(1, row);
    dlg.sLocid = spdParts->Text(2, row);
    dlg.exec();
    if (!dlg.bCancel) {
        spdParts->SetText(2, row, dlg.sLocid);
        // Marks the row as changed, so that the new location goes along with the next save.
        SetDirtyParts(row);
    }
}

void frmFenrow::cmdOK_Click()
{
    // A save that did not go through keeps the window, and its marks, open.
    if (!SaveAll())
        return;
    accept();
}

void frmFenrow::cmdCancel_Click()
{
    reject();
}

// Everything is saved before the list is cleared; if that fails, the list stays as it is, with its
// unsaved marks.
void frmFenrow::cmdRefresh_Click()
{
    platform::WaitCursor wait;
    if (!SaveAll())
        return;
    bSkipRowSave = true;
    ClearRequestList();
    LoadWindow();
    if (iListRows > 0)
        spdResults->SetActiveCell(1, 1);
}

void frmFenrow::chkExpandDesc_Click()
{
    if (!bFormLoading)
        cmdRefresh_Click();
}

// Opens the add dialog for the current request, with index serving as its mode. Modes 0, 1 and 3
// store their line inside the dialog, whereas mode 2 only returns values, which are put into the
// list row here.
void frmFenrow::cmdAdd_Click(int index)
{
    const int row = CurrentRow();
    if (row <= 0)
        return;
    // The marked lines go first, so that the reload after the dialog loses nothing.
    sSaveError.clear();
    if (!SaveResourceRows())
        return;   // the connection has shown why; the marks stay
    bool confirmed = false;
    {
        frmFenrowAddCom dlg(this);
        dlg.sKey = QString::number(lCurrentWR);
        dlg.sTypeList = sTypeList;
        dlg.iMode = index;
        dlg.sCFID = sCFID;
        if (index == 2) {
            dlg.sCompleteBy = CellText(row, colCompletedBy);
            // Grid rows count from 1 and aRequests from 0, so row 4 belongs to aRequests[3].
            // Without a valid completion the dialog's date stays invalid and its field opens
            // empty.
            if (aRequests[row - 1].completion.isValid())
                dlg.dateComplete = aRequests[row - 1].completion;
        }
        dlg.exec();
        platform::yield();
        confirmed = !dlg.bCancel;
        if (confirmed && index == 2) {
            // Nothing has been written for a completion yet; the "U" marks the row as changed so
            // that a later save picks it up.
            spdResults->SetText(colChanged, row, QStringLiteral("U"));
            spdResults->SetText(colStatus, row, QStringLiteral("Completed"));
            spdResults->SetText(colStatusCode, row, QStringLiteral("Com"));
            spdResults->SetText(colCompletedBy, row, dlg.sCompleteBy);
            aRequests[row - 1].completion = dlg.dateComplete;
            spdResults->SetText(colCompleteDate, row,
                                dlg.dateComplete.isValid()
                                    ? dlg.dateComplete.toString(QStringLiteral("MM/dd/yy HH:mm:ss"))
                                    : QString());
            SendEmail(QStringLiteral("Com"));
        }
    }
    // Reloads the request so that an added line appears. This waits until the dialog has gone out
    // of scope, which is why confirmed is copied out of it.
    if (confirmed)
        SelectRequest(row);
    platform::yield();
}

// Fetches the new request's key before the form opens; an empty key means there is none, and no
// form is shown.
void frmFenrow::cmdNew_Click()
{
    QString wo = QStringLiteral("-1");
    const QString key = modTavrin::GetNewWRID(wo, false, false);
    if (key.isEmpty())
        return;
    frmDocumentNew dlg(this);
    dlg.sKey = key;
    dlg.fptReq->SetText(sCFID);
    dlg.sCFID = sCFID;
    dlg.exec();
}

// Brings the selection to the clicked row, then sets the menu entries for it and opens the menu.
// If the row change is cancelled, no menu appears, as its commands would act on the old row.
void frmFenrow::ShowPopup(int row, const QPoint& globalPos)
{
    // A right click on another request makes it the selected one first, as
    // a click would, so that the commands act on the row under the pointer.
    if (row > 0 && row <= iListRows && row != CurrentRow()) {
        bool cancel = false;
        spdResults_LeaveCell(CurrentRow(), row, cancel);
        if (cancel)
            return;
        // No left click is due after this row change. A mark left standing would swallow the next
        // real click on the row.
        m_enteredRow = 0;
    }
    const bool any = row > 0 && !CellText(row, colID).isEmpty();
    atbWR->SetEnabled(QStringLiteral("mnuPrint"), any);
    atbWR->SetEnabled(QStringLiteral("mnuPrintPreview"), any);
    // Completing from the menu follows the state of the matching button, so both are allowed or
    // barred together.
    atbWR->SetEnabled(QStringLiteral("mnuComplete"), any && cmdAdd[2]->isEnabled());
    atbWR->SetEnabled(QStringLiteral("mnuSendEmail"), gsOptEmailFenrow == QLatin1String("1"));
    atbWR->PopupMenu(QStringLiteral("rtcWR"), globalPos);
}

// Runs a menu command on the current row, which ShowPopup has already moved to the row under the
// pointer.
void frmFenrow::atbWR_ToolClick(const QString& id)
{
    const int row = CurrentRow();
    if (row <= 0)
        return;
    const QString idText = CellText(row, colID);
    // The ID is cut by position: "WR-00123" gives kind "WR", and the text from position 3 gives
    // key "123", as the number conversion drops leading zeros. Any other prefix counts as "WO",
    // and a text that is not a number gives "0".
    const QString kind = idText.left(2) == QLatin1String("WR") ? QStringLiteral("WR") : QStringLiteral("WO");
    const QString key = QString::number(idText.mid(3).toInt());
    platform::yield();
    // Saves first so that the printout matches the screen, and prints nothing if that fails. The
    // kind and key travel in the two globals, as mpPrint takes neither as an argument, so they
    // must be set before the call.
    auto print = [&](bool bPrint, const char* text) {
        if (!SaveAll())
            return;
        sbStatus->showMessage(QString::fromUtf8(text));
        gsPrintType = kind;
        gsPrintKey = key;
        // Qt does not support exceptions passing out of a signal handler, so a printing error is
        // caught and shown here, and the status bar still returns to "Ready.".
        try {
            modMenusPrint::mpPrint(bPrint, false, QString());
        } catch (const std::exception& e) {
            modZTQ::ShowMessage(QStringLiteral("The work request could not be printed."), QString::fromUtf8(e.what()),
                                0);
        }
        sbStatus->showMessage(QStringLiteral("Ready."));
    };
    if (id == QLatin1String("mnuPrint")) {
        print(true, "Printing...");
    } else if (id == QLatin1String("mnuPrintPreview")) {
        print(false, "Preparing Preview...");
    } else if (id == QLatin1String("mnuComplete")) {
        if (cmdAdd[2]->isEnabled())
            cmdAdd_Click(2);
    } else if (id == QLatin1String("mnuSendEmail")) {
        // Pending edits are stored before the mail is sent; a failed save sends none.
        if (SaveAll())
            SendGenericEmail();
    }
}
