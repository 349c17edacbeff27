/*
 * Lets the user edit the e-mail switch and message of each status in gaStatusEmail, with one grid
 * row per entry and a single text box shared by all rows. Edits go into gaStatusEmail itself: a
 * switch as soon as it is toggled, the text when its row is left or OK is clicked. SaveEmailSpread
 * then writes that list, not the grid, to the database. OK and reject both run finish, which
 * brings the Options dialog back.
 */
#include "mail/frmEmail.h"

#include "core/HelpPages.h"
#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "mail/MessageCodes.h"
#include "mail/modEmail.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/SpreadGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum Column { ColSwitch = 1, ColCode = 2, ColDesc = 3, ColMessage = 4 };

// The entry of a grid row (rows count from 1), or -1.
int entryOf(int row)
{
    // With 3 entries, rows 1 to 3 give 0 to 2, while the heading row 0 and row 4 give -1.
    return row >= 1 && row <= gaStatusEmail.size() ? row - 1 : -1;
}
} // namespace

frmEmail::frmEmail(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmail"));
    HelpPages::SetPage(this, QStringLiteral("email-messages.html"));
    setWindowTitle(QStringLiteral("Setup E-Mail Status Codes and Messages"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Closing deletes the dialog, so the pointer ShowFromOptions returns must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Default E-Mail Messages"), this);
    auto* v = new QVBoxLayout(frame);
    v->addWidget(new QLabel(QStringLiteral("Status Codes"), frame));

    spdEmail = new SpreadGrid(frame);
    spdEmail->setObjectName(QStringLiteral("spdEmail"));
    spdEmail->SetMaxCols(4);
    spdEmail->SetMaxRows(0);
    spdEmail->SetOperationMode(SpreadGrid::OperationMode::RowMode);
    // Only the switch is edited in the grid: what could be typed into the
    // other cells would never be stored.
    spdEmail->SetColCellType(ColSwitch, SpreadGrid::CellType::CheckBox());
    for (int c : {ColCode, ColDesc, ColMessage})
        spdEmail->SetColCellType(c, SpreadGrid::CellType::Static());
    spdEmail->SetText(ColSwitch, 0, QStringLiteral("E-Mail"));
    spdEmail->SetText(ColCode, 0, QStringLiteral("Status"));
    spdEmail->SetText(ColDesc, 0, QStringLiteral("Description"));
    spdEmail->SetText(ColMessage, 0, QStringLiteral("Message"));
    spdEmail->SetColWidth(0, 0);
    spdEmail->SetColHidden(0, true);
    spdEmail->SetColWidth(ColSwitch, 7);
    spdEmail->SetColWidth(ColCode, 8);
    spdEmail->SetColWidth(ColDesc, 20);
    spdEmail->SetColWidth(ColMessage, 42);
    spdEmail->setMinimumSize(560, 200);
    v->addWidget(spdEmail, 1);

    v->addWidget(new QLabel(QStringLiteral("Default Message"), frame));
    txtDefMess = new QPlainTextEdit(frame);
    txtDefMess->setObjectName(QStringLiteral("txtDefMess"));
    txtDefMess->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDefMess->setFixedHeight(90);
    v->addWidget(txtDefMess);

    MessageCodes::AddLegend(v, frame);
    outer->addWidget(frame);

    cmdOK = DialogButtonRow::Button(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = DialogButtonRow::Button(this, "cmdCancel", QStringLiteral("Close"));
    auto* buttons = new DialogButtonRow({cmdOK, cmdCancel});
    outer->addLayout(buttons);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmEmail::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEmail::cmdCancel_Click);
    connect(spdEmail, &SpreadGrid::CheckToggled, this, [this](int col, int row, bool checked) {
        if (col == ColSwitch)
            spdEmail_CheckClick(row, checked);
    });
    connect(spdEmail, &SpreadGrid::LeaveCell, this,
            [this](int, int row, int, int newRow, bool&) { spdEmail_LeaveCell(row, newRow); });
    // Must exist before LoadEmailSpread runs, which puts the first message into the box through
    // it.
    m_messageLimit = new MessageLengthLimit(txtDefMess, kMaxMessage);

    platform::yield();
    LoadEmailSpread();
}

frmEmail* frmEmail::ShowFromOptions(QWidget* optionsDialog)
{
    // The editor gets the Options dialog's parent, not the dialog itself, so that it does not
    // belong to a window that stays hidden while the editor is open.
    auto* editor = new frmEmail(optionsDialog ? optionsDialog->parentWidget() : nullptr);
    editor->OptionsDialog = optionsDialog;
    if (optionsDialog)
        optionsDialog->hide();
    editor->show();
    return editor;
}

void frmEmail::LoadEmailSpread()
{
    // While this is set, spdEmail_LeaveCell ignores cell changes raised by the filling; otherwise
    // it could copy the text box's old content into an entry.
    m_loading = true;
    spdEmail->SetRedraw(false);
    spdEmail->ClearRange(1, 1, spdEmail->MaxCols(), spdEmail->MaxRows(), true);
    spdEmail->SetMaxRows(int(gaStatusEmail.size()));
    for (int n = 1; n <= gaStatusEmail.size(); ++n) {
        const StatusEmailEntry& e = gaStatusEmail[n - 1];
        // Only 1 shows as on; any other stored number shows as off.
        spdEmail->SetText(ColSwitch, n, QString::number(e.enableEmail == 1 ? 1 : 0));
        spdEmail->SetText(ColCode, n, e.status_id);
        spdEmail->SetText(ColDesc, n, e.description);
        // The grid gets at most 255 characters while the entry keeps its full text, so a message
        // must never be read back from this column.
        spdEmail->SetText(ColMessage, n, platform::leftCharacters(e.default_message, kGridText));
    }
    m_messageLimit->SetText(gaStatusEmail.isEmpty() ? QString() : gaStatusEmail.first().default_message);
    if (!gaStatusEmail.isEmpty())
        spdEmail->SetActiveCell(ColSwitch, 1);
    spdEmail->SetRedraw(true);
    m_loading = false;
}

bool frmEmail::SaveEmailSpread()
{
    // Every entry is written, changed or not, and the rows stand or fall
    // together: a failing statement (reported by the statement path) leaves
    // the table as it was rather than half saved.
    clsDBTransaction t;
    for (const StatusEmailEntry& e : std::as_const(gaStatusEmail)) {
        // Both texts stand between single quotes in the statement, hence the escaping. The
        // status_id alone selects the row to update.
        goDB().sSqlDirect(QStringLiteral("UPDATE TVN_STATUS set  enable_email = ") + QString::number(e.enableEmail)
                          + QStringLiteral(", default_message = '") + modZTQ::SqlEscape(e.default_message)
                          + QStringLiteral("' WHERE status_id = '") + modZTQ::SqlEscape(e.status_id)
                          + QStringLiteral("'"));
        // With five entries and the third failing, the last two are not tried, and leaving without
        // commit undoes the first two.
        if (!goDB().bLastDirectOK)
            return false;   // reported once; the scope rolls the others back
    }
    if (t.commit())
        return true;
    // The server refused the whole: nothing was saved, and the user is told so.
    modZTQ::ShowMessage(QStringLiteral("The e-mail status codes and messages could not be saved."), t.error(), 0);
    return false;
}

void frmEmail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on the first show only. The flag also keeps the grid handlers from moving the focus
    // before the window is visible.
    if (!m_activated) {
        m_activated = true;
        txtDefMess->setFocus();
    }
}

void frmEmail::spdEmail_CheckClick(int row, bool checked)
{
    const int n = entryOf(row);
    if (n < 0)
        return;
    gaStatusEmail[n].enableEmail = checked ? 1 : 0;
    if (m_activated)
        txtDefMess->setFocus();
}

// Stores the text box into the row being left, then loads the row being entered. Going from row 2
// to row 3 puts the text into entry 1 and shows the message of entry 2. The store has to come
// first, because loading replaces the box's content.
void frmEmail::spdEmail_LeaveCell(int row, int newRow)
{
    if (m_loading)
        return;
    const int r = entryOf(row);
    // A newRow of -1 means no row is entered, and then nothing is stored.
    if (r >= 0 && newRow != -1) {
        const QString text = txtDefMess->toPlainText();
        spdEmail->SetText(ColMessage, row, platform::leftCharacters(text, kGridText));
        gaStatusEmail[r].default_message = text;
    }
    const int s = entryOf(newRow);
    // A move within the same row stores the text but does not refill the box the user is working
    // in.
    if (s >= 0 && newRow != row) {
        m_messageLimit->SetText(gaStatusEmail[s].default_message);
    }
    if (m_activated)
        txtDefMess->setFocus();
}

void frmEmail::cmdOK_Click()
{
    const int row = spdEmail->ActiveRow();
    if (row > 0)
        spdEmail_LeaveCell(row, row);
    SaveEmailSpread();
    // accept does not pass through reject, so this path has to call finish itself.
    finish();
    accept();
}

void frmEmail::cmdCancel_Click() { reject(); }

void frmEmail::reject()
{
    finish();
    QDialog::reject();
}

void frmEmail::finish()
{
    // Lets a second call pass without hiding this window or showing the Options dialog again.
    if (m_finished)
        return;
    m_finished = true;
    hide();
    // The QPointer turns null if the Options dialog was destroyed in the meantime.
    if (OptionsDialog)
        OptionsDialog->show();
}
