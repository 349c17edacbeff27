/*
 * Keeps a list of group names in step with the entries of type "GP" in gaWorkViewEdit, whose
 * positions are counted from 1. The first activation copies the work views and fills the list.
 * After that a click reads the position stored in the list item, and m_curPos carries it to
 * ShowGroup and ApplyGroup; 0 means that no group is open for editing. OK applies the name field,
 * saves, and only then calls StoreWorkViews, so the order of these calls matters.
 */
#include "search/frmWorkViewGP.h"

#include "core/MainWindowLink.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "search/WorkViewDialog.h"
#include "widgets/DialogButtonRow.h"
#include "search/WorkViewEdit.h"
#include "widgets/TextLimits.h"
#include "core/HelpPages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace {
constexpr int kPosRole = Qt::UserRole;
// A null item gives 0, which is no valid position because entries start at 1.
qint16 posOf(const QListWidgetItem* item) { return item ? qint16(item->data(kPosRole).toInt()) : qint16(0); }
} // namespace

frmWorkViewGP::frmWorkViewGP(QWidget* parent)
    : QDialog(parent ? parent : MainLink::MainWidget())
{
    HelpPages::SetPage(this, QStringLiteral("work-views.html"));
    WorkViewDialog::SetFrame(this, QStringLiteral("frmWorkViewGP"), QStringLiteral("WorkView Manager (Groups)"));
    auto button = [this](const char* name, const QString& caption) { return DialogButtonRow::Button(this, name, caption); };
    lstAvail = new QListWidget(this);
    lstAvail->setObjectName(QStringLiteral("lstAvail"));
    lblName = new QLabel(QStringLiteral("Group Name:"), this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    SetLineLimit(txtName, 25);
    cmdSet = button("cmdSet", QStringLiteral("&Set"));
    cmdNew = button("cmdNew", QStringLiteral("New"));
    cmdDelete = button("cmdDelete", QStringLiteral("Delete"));
    cmdOK = button("cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = button("cmdCancel", QStringLiteral("Cancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("WorkView Groups:"), this), 0, 0, 1, 3);
    grid->addWidget(lstAvail, 1, 0, 4, 2);
    grid->addWidget(cmdNew, 1, 2);
    grid->addWidget(cmdDelete, 2, 2);
    grid->addWidget(lblName, 5, 0);
    grid->addWidget(txtName, 5, 1);
    grid->addWidget(cmdSet, 5, 2);
    auto* bottom = new DialogButtonRow({cmdOK, cmdCancel});
    grid->addLayout(bottom, 6, 0, 1, 3);
    setFixedSize(widgets::DesignedSize(*this, 5400, 4800));

    connect(lstAvail, &QListWidget::itemClicked, this, &frmWorkViewGP::lstAvail_Click);
    connect(cmdSet, &QPushButton::clicked, this, &frmWorkViewGP::cmdSet_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmWorkViewGP::cmdNew_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmWorkViewGP::cmdDelete_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmWorkViewGP::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWorkViewGP::cmdCancel_Click);
}

void frmWorkViewGP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmWorkViewGP::Form_Activate()
{
    // A dialog that is hidden and shown again keeps its working copy and list; copying again would
    // restart the editing session.
    if (!m_firstActivate) {
        SetButtons();
        return;
    }
    m_firstActivate = false;
    modWorkViewEdit::CopyWorkViews();
    FillGroups();
    ClearGroup();
    SetButtons();
}

void frmWorkViewGP::FillGroups()
{
    lstAvail->clear();
    // Row and position differ as soon as other types stand between the groups: with "GP" at
    // positions 1 and 3 only, rows 0 and 1 carry 1 and 3. Code that needs the entry must therefore
    // use the stored position, not the row.
    for (qint16 i = 1; i <= giWorkViewEditCount; ++i) {
        const WorkViewEntry& e = gaWorkViewEdit.at(i);
        if (e.wv_type == QLatin1String("GP")) {
            auto* item = new QListWidgetItem(e.name, lstAvail);
            item->setData(kPosRole, i);
        }
    }
}

void frmWorkViewGP::SetButtons()
{
    const QList<QListWidgetItem*> sel = lstAvail->selectedItems();
    // Row 0 is the protected group, so Delete needs a selection at row 1 or below.
    cmdDelete->setEnabled(!sel.isEmpty() && lstAvail->row(sel.first()) > 0);
}

void frmWorkViewGP::EnableGroup(bool bEnable)
{
    lblName->setEnabled(bEnable);
    txtName->setEnabled(bEnable);
    cmdSet->setEnabled(bEnable);
}

void frmWorkViewGP::ClearGroup()
{
    // With position 0, ApplyGroup returns at once and OK skips it, so the emptied name field
    // cannot overwrite a group's name.
    m_curPos = 0;
    txtName->clear();
    EnableGroup(false);
}

void frmWorkViewGP::ShowGroup()
{
    if (m_curPos > 0 && m_curPos <= giWorkViewEditCount)
        txtName->setText(gaWorkViewEdit.at(m_curPos).name);
}

void frmWorkViewGP::lstAvail_Click()
{
    SetButtons();
    const QList<QListWidgetItem*> sel = lstAvail->selectedItems();
    // The first group is protected: it cannot be renamed or deleted here.
    if (sel.isEmpty() || lstAvail->row(sel.first()) == 0) {
        ClearGroup();
        return;
    }
    m_curPos = posOf(sel.first());
    EnableGroup(true);
    ShowGroup();
}

void frmWorkViewGP::ApplyGroup()
{
    if (m_curPos <= 0 || m_curPos > giWorkViewEditCount)
        return;
    // The row is searched by stored position, since m_curPos counts entries of the working copy
    // and not rows of the list.
    for (int r = 0; r < lstAvail->count(); ++r)
        if (posOf(lstAvail->item(r)) == m_curPos)
            lstAvail->item(r)->setText(txtName->text());
    WorkViewEntry& g = gaWorkViewEdit[m_curPos];
    g.name = txtName->text();
    g.bChanged = true;
}

void frmWorkViewGP::cmdSet_Click()
{
    ApplyGroup();
}

void frmWorkViewGP::cmdNew_Click()
{
    const qint16 pos = modWorkViewEdit::AppendEntry(QStringLiteral("GP"), QStringLiteral("New Group"));
    auto* item = new QListWidgetItem(gaWorkViewEdit.at(pos).name, lstAvail);
    item->setData(kPosRole, pos);
    lstAvail->setCurrentItem(item);
    // setCurrentItem does not emit itemClicked, so the handler is called directly to open the new
    // group for editing.
    lstAvail_Click();
}

void frmWorkViewGP::cmdDelete_Click()
{
    const QList<QListWidgetItem*> sel = lstAvail->selectedItems();
    // Repeats the rule of SetButtons, so that a direct call cannot delete the protected group
    // either.
    if (sel.isEmpty() || lstAvail->row(sel.first()) == 0)
        return;
    QListWidgetItem* item = sel.first();
    const qint16 pos = posOf(item);
    qint32 buttons = 0;
    if (modZTQ::AskUser(QStringLiteral("Are you sure you want to delete the '") + gaWorkViewEdit.at(pos).name
                            + QStringLiteral("' WorkView Group?"),
                        buttons) != platform::IDYES)
        return;
    modWorkViewEdit::DeleteGroup(pos);
    delete item;
    EnableGroup(false);
    SetButtons();
}

void frmWorkViewGP::cmdOK_Click()
{
    QString error;
    qint16 unused = 0;
    {
        platform::WaitCursor wait;
        // A name typed without pressing Set is taken over here, before the save reads the working
        // copy.
        if (m_curPos > 0)
            ApplyGroup();
        if (!modWorkViewEdit::SaveWorkViews(true, unused, error)) {
            // The wait cursor object is still in scope here, so the cursor is reset by hand before
            // the message box waits for the user.
            platform::setWaitCursor(false);
            modZTQ::ShowMessage(QStringLiteral("The work view groups were not saved."), error, 1);
            return;
        }
    }
    // Reached only after a successful save; on failure the method has returned with bCancel still
    // true.
    bCancel = false;
    modWorkViewEdit::StoreWorkViews();
    done(QDialog::Accepted);
}

void frmWorkViewGP::cmdCancel_Click()
{
    bCancel = true;
    done(QDialog::Rejected);
}

void frmWorkViewGP::reject()
{
    // The cancel handler ends the dialog through done(), not reject(), so this call does not
    // recurse.
    cmdCancel_Click();
}
