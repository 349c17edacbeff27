#include "mail/frmEmail.h"

#include "core/clsDB.h"
#include "core/modZTQSql.h"
#include "mail/modEmail.h"
#include "platform/ui.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
enum Column { ColSwitch = 0, ColCode = 1, ColDesc = 2, ColMessage = 3 };
}

frmEmail::frmEmail(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmail"));
    setWindowTitle(QStringLiteral("Setup E-Mail Status Codes and Messages"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Default E-Mail Messages"), this);
    auto* v = new QVBoxLayout(frame);
    v->addWidget(new QLabel(QStringLiteral("Status Codes"), frame));

    spdEmail = new QTableWidget(0, 4, frame);
    spdEmail->setObjectName(QStringLiteral("spdEmail"));
    spdEmail->setHorizontalHeaderLabels(
        {QStringLiteral("E-Mail"), QStringLiteral("Status"), QStringLiteral("Description"), QStringLiteral("Message")});
    spdEmail->setSelectionBehavior(QAbstractItemView::SelectRows);
    spdEmail->setSelectionMode(QAbstractItemView::SingleSelection);
    spdEmail->setEditTriggers(QAbstractItemView::NoEditTriggers);   // typed cell text is never stored
    spdEmail->verticalHeader()->setVisible(false);
    spdEmail->horizontalHeader()->setStretchLastSection(true);
    spdEmail->setColumnWidth(ColSwitch, 56);
    spdEmail->setColumnWidth(ColCode, 64);
    spdEmail->setColumnWidth(ColDesc, 160);
    spdEmail->setMinimumSize(560, 200);
    v->addWidget(spdEmail, 1);

    v->addWidget(new QLabel(QStringLiteral("Default Message"), frame));
    txtDefMess = new QPlainTextEdit(frame);
    txtDefMess->setObjectName(QStringLiteral("txtDefMess"));
    txtDefMess->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDefMess->setFixedHeight(90);
    v->addWidget(txtDefMess);

    const QStringList legend = {
        QStringLiteral("E-mail message codes:"),
        QStringLiteral("(WR#) = Work Request ID"),
        QStringLiteral("(WO#) = Work Order ID"),
        QStringLiteral("(REQUESTOR) = Requestor"),
        QStringLiteral("(CURDATE) = Date E-mail is Created"),
        QStringLiteral("(COMDATE) = Completion Date"),
        QStringLiteral("(DESC) = Description"),
        QStringLiteral("(~Field Name) = Any field from the wr table in Archibus."),
        QStringLiteral("Example:  (~date_assigned) = date work request was assigned.")};
    for (const QString& line : legend)
        v->addWidget(new QLabel(line, frame));
    outer->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmEmail::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEmail::cmdCancel_Click);
    connect(spdEmail, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_loading && item->column() == ColSwitch)
            spdEmail_CheckClick(item->row());
    });
    connect(spdEmail, &QTableWidget::currentCellChanged, this,
            [this](int newRow, int, int oldRow, int) { spdEmail_LeaveCell(oldRow, newRow); });
    connect(txtDefMess->document(), &QTextDocument::contentsChange, this, &frmEmail::txtDefMess_Change);

    platform::yield();
    LoadEmailSpread();
}

frmEmail* frmEmail::ShowFromOptions(QWidget* optionsDialog)
{
    auto* editor = new frmEmail(optionsDialog ? optionsDialog->parentWidget() : nullptr);
    editor->OptionsDialog = optionsDialog;
    if (optionsDialog)
        optionsDialog->hide();
    editor->show();
    return editor;
}

void frmEmail::LoadEmailSpread()
{
    m_loading = true;
    spdEmail->setUpdatesEnabled(false);
    spdEmail->clearContents();
    spdEmail->setRowCount(int(gaStatusEmail.size()));
    for (int n = 0; n < gaStatusEmail.size(); ++n) {
        const StatusEmailEntry& e = gaStatusEmail[n];
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        check->setCheckState(e.enableEmail == 1 ? Qt::Checked : Qt::Unchecked);
        spdEmail->setItem(n, ColSwitch, check);
        spdEmail->setItem(n, ColCode, new QTableWidgetItem(e.status_id));
        spdEmail->setItem(n, ColDesc, new QTableWidgetItem(e.description));
        spdEmail->setItem(n, ColMessage, new QTableWidgetItem(e.default_message.left(kGridText)));
    }
    txtDefMess->setPlainText(gaStatusEmail.isEmpty() ? QString() : gaStatusEmail.first().default_message);
    m_lastLength = int(txtDefMess->toPlainText().size());
    if (!gaStatusEmail.isEmpty())
        spdEmail->setCurrentCell(0, ColSwitch);
    spdEmail->setUpdatesEnabled(true);
    m_loading = false;
}

void frmEmail::SaveEmailSpread()
{
    // Every entry is written, changed or not, and the rows stand or fall
    // together: a failing statement (reported by the statement path) leaves
    // the table as it was rather than half saved.
    clsDBTransaction t;
    for (const StatusEmailEntry& e : std::as_const(gaStatusEmail))
        goDB().sSqlDirect(QStringLiteral("UPDATE TVN_STATUS set  enable_email = ") + QString::number(e.enableEmail)
                          + QStringLiteral(", default_message = '") + modZTQ::SqlEscape(e.default_message)
                          + QStringLiteral("' WHERE status_id = '") + modZTQ::SqlEscape(e.status_id)
                          + QStringLiteral("'"));
    t.commit();
}

void frmEmail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        txtDefMess->setFocus();
    }
}

void frmEmail::spdEmail_CheckClick(int row)
{
    if (row < 0 || row >= gaStatusEmail.size())
        return;
    gaStatusEmail[row].enableEmail = spdEmail->item(row, ColSwitch)->checkState() == Qt::Checked ? 1 : 0;
    if (m_activated)
        txtDefMess->setFocus();
}

void frmEmail::spdEmail_LeaveCell(int row, int newRow)
{
    if (m_loading)
        return;
    if (row >= 0 && newRow != -1 && row < gaStatusEmail.size()) {
        const QString text = txtDefMess->toPlainText();
        if (QTableWidgetItem* item = spdEmail->item(row, ColMessage))
            item->setText(text.left(kGridText));
        gaStatusEmail[row].default_message = text;
    }
    if (newRow >= 0 && newRow < gaStatusEmail.size() && newRow != row) {
        txtDefMess->setPlainText(gaStatusEmail[newRow].default_message);
        m_lastLength = int(txtDefMess->toPlainText().size());
    }
    if (m_activated)
        txtDefMess->setFocus();
}

// Typing stops at kMaxMessage characters: what goes beyond is dropped from the
// end of the insertion, as a text box with a maximum length does. A stored
// template that is longer already keeps its length.
void frmEmail::txtDefMess_Change(int position, int removed, int added)
{
    Q_UNUSED(removed);
    const int length = int(txtDefMess->toPlainText().size());
    const int allowed = qMax(kMaxMessage, m_lastLength);
    if (length > allowed && added > 0) {
        const int extra = qMin(length - allowed, added);
        QTextCursor c(txtDefMess->document());
        c.setPosition(position + added - extra);
        c.setPosition(position + added, QTextCursor::KeepAnchor);
        c.removeSelectedText();   // re-enters with a removal only
        return;
    }
    m_lastLength = int(txtDefMess->toPlainText().size());
}

void frmEmail::cmdOK_Click()
{
    const int row = spdEmail->currentRow();
    if (row >= 0)
        spdEmail_LeaveCell(row, row);
    SaveEmailSpread();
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
    if (m_finished)
        return;
    m_finished = true;
    hide();
    if (OptionsDialog)
        OptionsDialog->show();
}
