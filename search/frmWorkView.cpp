/*
 * Lets the user edit a working copy of the work views through two lists and a detail panel, and
 * saves that copy on OK. Each list row carries the position of its entry in gaWorkViewEdit, and
 * the handlers get from row to entry through that number. The first show fills the copy and the
 * lists; a click then runs pickView, which makes one view current through m_curList and m_curPos
 * and loads the panel. Panel edits reach the copy through ApplyWorkView, run by Apply and OK,
 * while adding, removing, moving, deleting and field selection change it at once.
 */
#include "search/frmWorkView.h"

#include "core/MainWindowLink.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "search/WorkViewDialog.h"
#include "widgets/DialogButtonRow.h"
#include "search/WorkViewEdit.h"
#include "search/frmWorkViewSelect.h"
#include "widgets/InputFields.h"
#include "widgets/TextLimits.h"
#include "core/HelpPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QBitmap>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The role holds a one-based position in gaWorkViewEdit, not a row number or a wv_id, so a view
// can change rows or lists and its row still finds the entry.
constexpr int kPosRole = Qt::UserRole;

// Gives 0 for a null item. Entries are counted from 1, so 0 can't be mistaken for a position.
qint16 posOf(const QListWidgetItem* item) { return item ? qint16(item->data(kPosRole).toInt()) : qint16(0); }

// Passing the list to the item's constructor appends the row and makes the list its owner.
// Deleting an item later also takes it out of its list.
QListWidgetItem* addRow(QListWidget* list, const QString& text, qint16 pos)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(kPosRole, pos);
    return item;
}

// The selected row of a single-selection list, or nullptr.
QListWidgetItem* selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> sel = list->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

} // namespace

// The lists stay empty here and are filled on the first show, so the opener can still set bMode
// between construction and exec().
frmWorkView::frmWorkView(QWidget* parent)
    : QDialog(parent ? parent : MainLink::MainWidget())
{
    HelpPages::SetPage(this, QStringLiteral("work-views.html"));
    WorkViewDialog::SetFrame(this, QStringLiteral("frmWorkView"), QStringLiteral("WorkView Manager"));

    auto button = [this](const char* name, const QString& caption) { return DialogButtonRow::Button(this, name, caption); };
    lstAvail = new QListWidget(this);
    lstAvail->setObjectName(QStringLiteral("lstAvail"));
    cmbGroups = new QComboBox(this);
    cmbGroups->setObjectName(QStringLiteral("cmbGroups"));
    lstAssigned = new QListWidget(this);
    lstAssigned->setObjectName(QStringLiteral("lstAssigned"));
    cmdAdd = button("cmdAdd", QStringLiteral(">>"));
    cmdRemove = button("cmdRemove", QStringLiteral("<<"));
    cmdUp = button("cmdUp", QStringLiteral("Up"));
    cmdDown = button("cmdDown", QStringLiteral("Down"));
    cmdNew = button("cmdNew", QStringLiteral("New"));
    cmdDelete = button("cmdDelete", QStringLiteral("Delete"));

    frameWorkView = new QGroupBox(QStringLiteral("WorkView"), this);
    frameWorkView->setObjectName(QStringLiteral("frameWorkView"));
    lblName = new QLabel(QStringLiteral("WorkView Name:"), frameWorkView);
    lblDescription = new QLabel(QStringLiteral("Description:"), frameWorkView);
    lblIcon = new QLabel(QStringLiteral("Icon:"), frameWorkView);
    lblIconWeb = new QLabel(QStringLiteral("New Web Requests Icon:"), frameWorkView);
    txtName = new QLineEdit(frameWorkView);
    txtName->setObjectName(QStringLiteral("txtName"));
    SetLineLimit(txtName, 25);
    txtDescription = new QLineEdit(frameWorkView);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    SetLineLimit(txtDescription, 100);
    // The limit of four digits keeps a typed number at 9999 or below, which fits the qint16 that
    // ApplyWorkView casts it to.
    auto iconField = [this](const char* name) {
        auto* f = new fpText(frameWorkView);
        f->setObjectName(QString::fromLatin1(name));
        f->SetButtonStyle(fpField::SpinButtons);
        f->SetDigitsOnly(true);
        f->SetMaxLength(4);
        return f;
    };
    fptIcon = iconField("fptIcon");
    fptIconWeb = iconField("fptIconWeb");
    auto preview = [this](const char* name) {
        auto* l = new QLabel(frameWorkView);
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedSize(modZTQ::TwipsToPixels(480), modZTQ::TwipsToPixels(480));
        l->setFrameShape(QFrame::Box);
        l->setScaledContents(true);
        return l;
    };
    Image1 = preview("Image1");
    Image2 = preview("Image2");
    chkDefault = new QCheckBox(QStringLiteral("Default WorkView"), frameWorkView);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkWebImport = new QCheckBox(QStringLiteral("Web Import"), frameWorkView);
    chkWebImport->setObjectName(QStringLiteral("chkWebImport"));
    cmdSet = DialogButtonRow::Button(frameWorkView, "cmdSet", QStringLiteral("&Apply"));
    cmdSelectFields = DialogButtonRow::Button(frameWorkView, "cmdSelectFields", QStringLiteral("Select &Fields"));
    cmdOK = button("cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = button("cmdCancel", QStringLiteral("Cancel"));

    auto* frame = new QGridLayout(frameWorkView);
    frame->addWidget(lblName, 0, 0);
    frame->addWidget(txtName, 0, 1, 1, 3);
    frame->addWidget(lblDescription, 1, 0);
    frame->addWidget(txtDescription, 1, 1, 1, 3);
    frame->addWidget(lblIcon, 2, 0);
    frame->addWidget(fptIcon, 2, 1);
    frame->addWidget(Image1, 2, 2);
    frame->addWidget(chkDefault, 2, 3);
    frame->addWidget(lblIconWeb, 3, 0);
    frame->addWidget(fptIconWeb, 3, 1);
    frame->addWidget(Image2, 3, 2);
    frame->addWidget(chkWebImport, 3, 3);
    auto* frameButtons = new QHBoxLayout;
    frameButtons->addStretch();
    frameButtons->addWidget(cmdSet);
    frameButtons->addWidget(cmdSelectFields);
    frame->addLayout(frameButtons, 4, 0, 1, 4);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Available WorkViews:"), this));
    left->addWidget(lstAvail, 1);
    auto* leftButtons = new QHBoxLayout;
    leftButtons->addWidget(cmdNew);
    leftButtons->addWidget(cmdDelete);
    left->addLayout(leftButtons);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(cmdAdd);
    middle->addWidget(cmdRemove);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(cmbGroups);
    right->addWidget(new QLabel(QStringLiteral("Assigned WorkViews:"), this));
    right->addWidget(lstAssigned, 1);
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(cmdUp);
    rightButtons->addWidget(cmdDown);
    right->addLayout(rightButtons);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(middle);
    lists->addLayout(right, 1);
    auto* bottom = new DialogButtonRow({cmdOK, cmdCancel});
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(lists, 1);
    outer->addWidget(frameWorkView);
    outer->addLayout(bottom);
    resize(modZTQ::TwipsToPixels(8400), modZTQ::TwipsToPixels(7200));
    // The larger of the layout's hint and the size just set wins in each direction: with a hint
    // 600 wide and a set width of 560, the dialog is fixed at 600.
    setFixedSize(sizeHint().expandedTo(size()));

    // itemClicked is not emitted when code selects a row with setCurrentItem, so the methods that
    // do this call pickView themselves.
    connect(lstAvail, &QListWidget::itemClicked, this, [this]() { pickView(lstAvail); });
    connect(lstAssigned, &QListWidget::itemClicked, this, [this]() { pickView(lstAssigned); });
    // activated reports only a choice made by the user. FillLists sets the index in code and
    // therefore calls LoadAssigned itself.
    connect(cmbGroups, &QComboBox::activated, this, [this]() {
        LoadAssigned();
        SetButtons();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmWorkView::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmWorkView::cmdRemove_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmWorkView::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmWorkView::cmdDown_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmWorkView::cmdNew_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmWorkView::cmdDelete_Click);
    connect(cmdSet, &QPushButton::clicked, this, &frmWorkView::cmdSet_Click);
    connect(cmdSelectFields, &QPushButton::clicked, this, &frmWorkView::cmdSelectFields_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmWorkView::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWorkView::cmdCancel_Click);
    connect(chkWebImport, &QCheckBox::clicked, this, &frmWorkView::EnableWebIcon);
    connect(fptIcon, &fpField::SpinUp, this, [this]() { spinIcon(fptIcon, 1, false); });
    connect(fptIcon, &fpField::SpinDown, this, [this]() { spinIcon(fptIcon, -1, false); });
    connect(fptIconWeb, &fpField::SpinUp, this, [this]() { spinIcon(fptIconWeb, 1, true); });
    connect(fptIconWeb, &fpField::SpinDown, this, [this]() { spinIcon(fptIconWeb, -1, true); });
    connect(fptIcon, &fpField::Change, this, [this]() { loadPreview(fptIcon, Image1, false, false); });
    connect(fptIconWeb, &fpField::Change, this, [this]() { loadPreview(fptIconWeb, Image2, false, true); });
    connect(fptIcon, &fpField::LostFocus, this, [this]() { iconLeft(fptIcon); });
    connect(fptIconWeb, &fpField::LostFocus, this, [this]() { iconLeft(fptIconWeb); });
}

void frmWorkView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Runs on every show but loads only on the first. A later show just refreshes the buttons, because
// loading again would replace the working copy and the edits in it.
void frmWorkView::Form_Activate()
{
    if (!m_firstActivate) {
        SetButtons();
        return;
    }
    m_firstActivate = false;
    if (bMode)
        setWindowTitle(QStringLiteral("WorkView Manager - Add New WorkView"));
    // The copy must exist before FillLists, which builds both lists from gaWorkViewEdit.
    modWorkViewEdit::CopyWorkViews();
    FillLists();
    ClearWorkView();
    // FillLists has just appended the new entry and adds rows in order of position, so the last
    // available row is taken as the new view and made current.
    if (bMode && lstAvail->count() > 0) {
        QListWidgetItem* added = lstAvail->item(lstAvail->count() - 1);
        lstAvail->setCurrentItem(added);
        pickView(lstAvail);
        // The name offered: a view left so is dropped at the next load.
        txtName->setText(QStringLiteral("New Workview"));
        EnableWorkView(true);
        txtName->setFocus();
    }
    SetButtons();
}

// Fills the left list with the views that have no parent and the combo box with the groups, then
// the right list for the first group. In add mode each call appends another new entry, so it
// should run once per loaded copy.
void frmWorkView::FillLists()
{
    if (bMode)
        modWorkViewEdit::AppendEntry(QStringLiteral("WV"), QStringLiteral("New WorkView"));
    lstAvail->clear();
    cmbGroups->clear();
    for (qint16 i = 1; i <= giWorkViewEditCount; ++i) {
        const WorkViewEntry& e = gaWorkViewEdit.at(i);
        // A deleted entry has an empty wv_type and matches neither branch, so it drops out of the
        // lists while its position stays taken.
        if (e.wv_type == QLatin1String("WV") && e.parent == 0)
            addRow(lstAvail, e.name, i);
        else if (e.wv_type == QLatin1String("GP"))
            cmbGroups->addItem(e.name, int(i));
    }
    if (cmbGroups->count() > 0)
        cmbGroups->setCurrentIndex(0);
    LoadAssigned();
}

// Turns the position stored in the combo box into the group's wv_id, the value that views hold in
// parent. 0 is also the parent of an unassigned view, so callers check that a group is chosen
// before they use the result.
qint32 frmWorkView::chosenGroupId() const
{
    if (cmbGroups->currentIndex() < 0)
        return 0;
    const int pos = cmbGroups->currentData().toInt();
    return pos > 0 && pos <= giWorkViewEditCount ? gaWorkViewEdit.at(pos).wv_id : 0;
}

// Rebuilds the right list in sort order by scanning all entries once for each order number from 1
// to the highest. With position 7 at order 1 and position 2 at order 3, the rows are 7 then 2: the
// gap at 2 adds nothing, and equal orders come out by position.
void frmWorkView::LoadAssigned()
{
    lstAssigned->clear();
    if (cmbGroups->currentIndex() < 0)
        return;
    const qint32 group = chosenGroupId();
    const qint16 top = modWorkViewEdit::HighestSortOrder(group);
    for (qint16 k = 1; k <= top; ++k)
        for (qint16 i = 1; i <= giWorkViewEditCount; ++i) {
            const WorkViewEntry& e = gaWorkViewEdit.at(i);
            if (e.wv_type == QLatin1String("WV") && e.parent == group && e.sort_order == k)
                addRow(lstAssigned, e.name, i);
        }
}

// Must be called after any change to the rows or the selection, since it works from the lists as
// they are now. Add and Remove can be enabled by a selection in the other list, so their handlers
// check for a selected row of their own.
void frmWorkView::SetButtons()
{
    const bool availSel = selectedRow(lstAvail) != nullptr;
    const bool assignedSel = selectedRow(lstAssigned) != nullptr;
    if (!availSel && !assignedSel) {
        for (QPushButton* b : {cmdAdd, cmdRemove, cmdDelete, cmdUp, cmdDown})
            b->setEnabled(false);
        return;
    }
    cmdAdd->setEnabled(lstAvail->count() > 0);
    cmdDelete->setEnabled(lstAvail->count() > 0 && availSel);
    cmdRemove->setEnabled(lstAssigned->count() > 0);
    // With three rows, row 0 allows only Down, row 1 both and row 2 only Up. The -1 for no
    // selection turns both off.
    const int row = assignedSel ? lstAssigned->row(selectedRow(lstAssigned)) : -1;
    cmdUp->setEnabled(row > 0);
    cmdDown->setEnabled(row >= 0 && row < lstAssigned->count() - 1);
}

// Makes the selected row of the given list the current view and loads the panel from its entry.
// Panel text not yet applied to the previous view is replaced, not stored.
void frmWorkView::pickView(QListWidget* list)
{
    SetButtons();
    QListWidgetItem* item = selectedRow(list);
    if (!item) {
        ClearWorkView();
        return;
    }
    m_curList = list;
    m_curPos = posOf(item);
    EnableWorkView(true);
    ShowWorkView();
}

void frmWorkView::ShowWorkView()
{
    if (m_curPos <= 0 || m_curPos > giWorkViewEditCount)
        return;
    const WorkViewEntry& e = gaWorkViewEdit.at(m_curPos);
    txtName->setText(e.name);
    txtDescription->setText(e.description);
    // Shown within 1 to the icon count; the stored value stays as it is.
    const auto held = [](qint16 n) {
        return QString::number(giWorkViewIconCount > 0 ? qBound<int>(1, int(n), int(giWorkViewIconCount)) : n);
    };
    fptIcon->SetText(held(e.icon));
    fptIconWeb->SetText(held(e.icon_web));
    chkDefault->setChecked(e.wv_default == 1);
    // wv_options is text: "1", even with spaces around it, ticks the box, while an empty or
    // non-numeric value converts to 0 and clears it.
    chkWebImport->setChecked(e.wv_options.trimmed().toInt() == 1);
    // setChecked does not emit clicked, the signal that normally runs this, so the web icon
    // widgets have to be matched to the box here.
    EnableWebIcon();
    loadPreview(fptIcon, Image1, true, false);
    // The web icon is hidden when the box is off, and a message about its missing file would then
    // concern something the user can't see.
    if (chkWebImport->isChecked())
        loadPreview(fptIconWeb, Image2, true, true);
}

// Copies the panel into the current entry of the working copy; nothing is written to the database
// here. Without a current view it does nothing.
void frmWorkView::ApplyWorkView()
{
    if (m_curPos <= 0 || m_curPos > giWorkViewEditCount)
        return;
    // The row is found by its stored position, not by its text, because names can repeat and the
    // name may just have changed.
    if (m_curList) {
        for (int r = 0; r < m_curList->count(); ++r)
            if (posOf(m_curList->item(r)) == m_curPos)
                m_curList->item(r)->setText(txtName->text());
    }
    // This has to come before the entry's own wv_default is written, or the flag set for this view
    // could be cleared again.
    if (chkDefault->isChecked())
        modWorkViewEdit::ClearDefaults();
    WorkViewEntry& e = gaWorkViewEdit[m_curPos];
    e.name = txtName->text();
    e.description = txtDescription->text();
    e.icon = qint16(fptIcon->Text().toInt());
    e.icon_web = qint16(fptIconWeb->Text().toInt());
    e.wv_default = chkDefault->isChecked() ? 1 : 0;
    e.wv_options = chkWebImport->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // An empty field converts to 0, which is stored as icon 1. The web icon has no such fallback
    // and may be stored as 0.
    if (e.icon == 0)
        e.icon = 1;
    e.bChanged = true;
}

void frmWorkView::ClearWorkView()
{
    m_curList = nullptr;
    m_curPos = 0;
    txtName->clear();
    txtDescription->clear();
    EnableWorkView(false);
}

// The icon fields and previews are not listed but are children of frameWorkView, so they follow
// its state. m_curPos is left alone: after the panel is switched off, OK still applies the view it
// shows.
void frmWorkView::EnableWorkView(bool bEnable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{frameWorkView, lblName, lblDescription, lblIcon, lblIconWeb,
                                                      txtName, txtDescription, chkDefault, chkWebImport, cmdSet,
                                                      cmdSelectFields})
        w->setEnabled(bEnable);
}

void frmWorkView::EnableWebIcon()
{
    const bool on = chkWebImport->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblIconWeb, fptIconWeb, Image2}) {
        w->setEnabled(on);
        w->setVisible(on);
    }
}

// Steps the number by one and stops at the ends: with 12 icons, Up at 12 stays 12 and Down at 1
// stays 1. An empty field is not stepped.
void frmWorkView::spinIcon(fpText* field, int step, bool web)
{
    if (field->Text().isEmpty())
        return;
    const int n = field->Text().toInt() + step;
    // The upper bound is kept at 1 or more because qBound needs a maximum that is not below its
    // minimum, which an icon count of 0 would break.
    field->SetText(QString::number(qBound(1, n, std::max<int>(1, giWorkViewIconCount))));
    loadPreview(field, field == fptIcon ? Image1 : Image2, true, web);
}

// Corrects a typed number once the user leaves the field: with 12 icons, 57 becomes 12. Here 0 is
// allowed to stand, and a missing file is not reported.
void frmWorkView::iconLeft(fpText* field)
{
    if (field->Text().isEmpty())
        return;
    field->SetText(QString::number(qBound(0, field->Text().toInt(), int(giWorkViewIconCount))));
    loadPreview(field, field == fptIcon ? Image1 : Image2, false, field == fptIconWeb);
}

void frmWorkView::loadPreview(fpText* field, QLabel* image, bool bReport, bool web)
{
    bool ok = false;
    const int n = field->Text().toInt(&ok);
    // The number is used below as a position in gaWorkViewEdit, so it must lie within the entry
    // count as well as the icon count. On this return the label keeps the picture it had.
    if (!ok || n < 1 || n > giWorkViewIconCount || n > giWorkViewEditCount)
        return;
    const QString path = modWorkViewEdit::IconFile(gaWorkViewEdit.at(n).name);
    if (!QFileInfo::exists(path)) {
        if (bReport)
            modZTQ::ShowMessage((web ? QStringLiteral("Cannot find the web icon file for ")
                                     : QStringLiteral("Cannot find the icon file for ")) + path,
                                QStringLiteral("Please make sure the icon file exists."), 0);
        return;
    }
    QPixmap pm;
    if (pm.load(path)) {
        // Magenta is the icons' see-through colour, as on the bar.
        pm.setMask(pm.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
        image->setPixmap(pm);
    }
}

// Adds the entry to the working copy and makes it current at once, so the user can type its
// details straight away.
void frmWorkView::cmdNew_Click()
{
    const qint16 pos = modWorkViewEdit::AppendEntry(QStringLiteral("WV"), QStringLiteral("New WorkView"));
    QListWidgetItem* item = addRow(lstAvail, gaWorkViewEdit.at(pos).name, pos);
    lstAvail->setCurrentItem(item);
    pickView(lstAvail);
}

void frmWorkView::cmdDelete_Click()
{
    QListWidgetItem* item = selectedRow(lstAvail);
    if (!item)
        return;
    const qint16 pos = posOf(item);
    qint32 buttons = 0;
    if (modZTQ::AskUser(QStringLiteral("Are you sure you want to delete the '") + gaWorkViewEdit.at(pos).name
                            + QStringLiteral("' WorkView?"),
                        buttons) != platform::IDYES)
        return;
    // Clearing the type marks the entry as deleted without removing it. Removing it would shift
    // later entries and make the positions held by other rows and by m_curPos point to the wrong
    // views.
    gaWorkViewEdit[pos].wv_type.clear();
    delete item;
    EnableWorkView(false);
    SetButtons();
}

// Moves the selected available view to the chosen group. Without a selected row or a group, only
// the buttons and the panel are refreshed.
void frmWorkView::cmdAdd_Click()
{
    QListWidgetItem* item = selectedRow(lstAvail);
    if (item && cmbGroups->currentIndex() >= 0) {
        const qint16 pos = posOf(item);
        addRow(lstAssigned, gaWorkViewEdit.at(pos).name, pos);
        modWorkViewEdit::AssignView(pos, chosenGroupId());
        delete item;
    }
    SetButtons();
    EnableWorkView(false);
}

void frmWorkView::cmdRemove_Click()
{
    QListWidgetItem* item = selectedRow(lstAssigned);
    if (item) {
        // The position is read before the row is deleted, as it is stored only in that item.
        const qint16 pos = posOf(item);
        addRow(lstAvail, gaWorkViewEdit.at(pos).name, pos);
        modWorkViewEdit::ReleaseView(pos);
        delete item;
    }
    SetButtons();
    EnableWorkView(false);
}

// Moves the selected view by exchanging the contents of two rows, not the rows themselves. With A
// at row 0 and B at row 1, moving B up puts B's text and position in row 0 and A's in row 1.
void frmWorkView::moveAssigned(bool bUp)
{
    QListWidgetItem* item = selectedRow(lstAssigned);
    if (!item)
        return;
    const int row = lstAssigned->row(item);
    const int other = bUp ? row - 1 : row + 1;
    if (other < 0 || other >= lstAssigned->count())
        return;
    QListWidgetItem* neighbour = lstAssigned->item(other);
    const qint16 pos = posOf(item);
    const qint16 otherPos = posOf(neighbour);
    modWorkViewEdit::SwapSortOrder(pos, otherPos, bUp);
    const QString text = item->text();
    item->setText(neighbour->text());
    item->setData(kPosRole, otherPos);
    neighbour->setText(text);
    neighbour->setData(kPosRole, pos);
    // The moved view now sits in the neighbour's row, so the selection goes there and repeated
    // clicks on Up or Down keep moving the same view.
    lstAssigned->setCurrentItem(neighbour);
    pickView(lstAssigned);
    EnableWorkView(false);
}

void frmWorkView::cmdUp_Click() { moveAssigned(true); }
void frmWorkView::cmdDown_Click() { moveAssigned(false); }

void frmWorkView::cmdSet_Click()
{
    ApplyWorkView();
}

void frmWorkView::cmdSelectFields_Click()
{
    if (m_curPos <= 0 || m_curPos > giWorkViewEditCount)
        return;
    frmWorkViewSelect chooser(this);
    chooser.sColumnOrig = gaWorkViewEdit.at(m_curPos).column_data;
    chooser.exec();
    // Accepted columns go straight into the working copy, without Apply; a cancelled chooser
    // leaves the entry as it was.
    if (!chooser.bCancel) {
        gaWorkViewEdit[m_curPos].column_data = chooser.sColumns;
        gaWorkViewEdit[m_curPos].bChanged = true;
    }
}

void frmWorkView::cmdOK_Click()
{
    QString error;
    qint16 newID = 0;
    {
        platform::WaitCursor wait;
        // Takes in panel edits for which the user did not press Apply.
        if (m_curPos > 0)
            ApplyWorkView();
        if (!modWorkViewEdit::SaveWorkViews(false, newID, error)) {
            // The WaitCursor object lives until the block ends, so the wait cursor is switched off
            // by hand before the message waits for the user.
            platform::setWaitCursor(false);
            modZTQ::ShowMessage(QStringLiteral("The work views were not saved."), error, 1);
            return;   // open, with the working copy as it is
        }
    }
    // The results for the opener are set only after a successful save, so after a failed one
    // bCancel stays true and iNewID is unchanged.
    iNewID = newID;
    bCancel = false;
    modWorkViewEdit::StoreWorkViews();
    done(QDialog::Accepted);
}

void frmWorkView::cmdCancel_Click()
{
    bCancel = true;
    done(QDialog::Rejected);
}

// QDialog calls this for Esc and the close box. cmdCancel_Click ends with done(), which does not
// call reject() again, so there is no recursion.
void frmWorkView::reject()
{
    cmdCancel_Click();
}
