/*
 * Moves fields between an available and an assigned list, both of which refer to the shared
 * dictionary gaSchemaFields by index. The shown flag of a dictionary entry records that it is
 * assigned, and LoadAvailableFields rebuilds the left list from these flags, so a flag must be
 * changed before that call. On first activation the table is chosen from the search window's mode
 * and sColumnOrig is parsed into the assigned list. OK turns the indexes of the assigned rows,
 * from top to bottom, back into a column text.
 */
#include "search/frmWorkViewSelect.h"

#include "core/MainWindowLink.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "search/WorkViewDialog.h"
#include "widgets/DialogButtonRow.h"
#include "search/WorkViewStrings.h"
#include "search/frmSearch.h"
#include "core/HelpPages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Each item of both lists stores its index in gaSchemaFields under this role; the index stays
// valid only while the dictionary keeps its order and size.
constexpr int kIndexRole = Qt::UserRole;

// A null item gives -1, which BuildColumnList and cmdHide_Click reject by their range checks.
int indexOf(const QListWidgetItem* item) { return item ? item->data(kIndexRole).toInt() : -1; }

// A user whose amounts are blocked is not offered the cost fields.
bool hiddenFromUser(const FieldDef& f)
{
    return gbBlockAmounts && f.field.startsWith(QLatin1String("cost_"));
}

} // namespace

frmWorkViewSelect::frmWorkViewSelect(QWidget* parent)
    : QDialog(parent ? parent : MainLink::MainWidget())
{
    HelpPages::SetPage(this, QStringLiteral("work-views.html"));
    WorkViewDialog::SetFrame(this, QStringLiteral("frmWorkViewSelect"), QStringLiteral("Select WorkView Fields"));
    auto button = [this](const char* name, const QString& caption) { return DialogButtonRow::Button(this, name, caption); };
    cmbTable = new QComboBox(this);
    cmbTable->setObjectName(QStringLiteral("cmbTable"));
    lstAvail = new QListWidget(this);
    lstAvail->setObjectName(QStringLiteral("lstAvail"));
    // Sorting by heading separates the row from the dictionary order, which is why the items carry
    // their own index.
    lstAvail->setSortingEnabled(true);
    lstAvail->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstAssigned = new QListWidget(this);
    lstAssigned->setObjectName(QStringLiteral("lstAssigned"));
    cmdShow = button("cmdShow", QStringLiteral("&Show"));
    cmdShowAll = button("cmdShowAll", QStringLiteral("Show &All"));
    cmdFromWorkView = button("cmdFromWorkView", QStringLiteral("From Current"));
    cmdHide = button("cmdHide", QStringLiteral("&Hide"));
    cmdHideAll = button("cmdHideAll", QStringLiteral("Hide A&ll"));
    cmdUp = button("cmdUp", QStringLiteral("Move &Up"));
    cmdDown = button("cmdDown", QStringLiteral("Move &Down"));
    cmdOK = button("cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = button("cmdCancel", QStringLiteral("Cancel"));

    auto* avail = new QGroupBox(QStringLiteral("Available Fields"), this);
    auto* a = new QGridLayout(avail);
    a->addWidget(new QLabel(QStringLiteral("Table:"), avail), 0, 0);
    a->addWidget(cmbTable, 0, 1);
    a->addWidget(lstAvail, 1, 0, 1, 2);
    auto* aButtons = new QHBoxLayout;
    aButtons->addWidget(cmdShow);
    aButtons->addWidget(cmdShowAll);
    aButtons->addWidget(cmdFromWorkView);
    a->addLayout(aButtons, 2, 0, 1, 2);
    auto* assigned = new QGroupBox(QStringLiteral("Assigned Fields"), this);
    auto* s = new QGridLayout(assigned);
    s->addWidget(lstAssigned, 0, 0, 1, 4);
    s->addWidget(cmdHide, 1, 0);
    s->addWidget(cmdHideAll, 1, 1);
    s->addWidget(cmdUp, 1, 2);
    s->addWidget(cmdDown, 1, 3);
    auto* frames = new QHBoxLayout;
    frames->addWidget(avail);
    frames->addWidget(assigned);
    auto* bottom = new DialogButtonRow({cmdOK, cmdCancel});
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(frames, 1);
    outer->addLayout(bottom);
    resize(modZTQ::TwipsToPixels(9000), modZTQ::TwipsToPixels(6000));

    connect(cmbTable, &QComboBox::currentIndexChanged, this, [this]() {
        LoadAvailableFields();
        SetButtonStates();
    });
    connect(lstAvail, &QListWidget::itemClicked, this, &frmWorkViewSelect::SetButtonStates);
    connect(lstAvail, &QListWidget::itemDoubleClicked, this, &frmWorkViewSelect::cmdShow_Click);
    connect(lstAssigned, &QListWidget::itemClicked, this, &frmWorkViewSelect::SetButtonStates);
    connect(cmdShow, &QPushButton::clicked, this, &frmWorkViewSelect::cmdShow_Click);
    connect(cmdShowAll, &QPushButton::clicked, this, &frmWorkViewSelect::cmdShowAll_Click);
    connect(cmdFromWorkView, &QPushButton::clicked, this, &frmWorkViewSelect::cmdFromWorkView_Click);
    connect(cmdHide, &QPushButton::clicked, this, &frmWorkViewSelect::cmdHide_Click);
    connect(cmdHideAll, &QPushButton::clicked, this, &frmWorkViewSelect::cmdHideAll_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmWorkViewSelect::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmWorkViewSelect::cmdDown_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmWorkViewSelect::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWorkViewSelect::cmdCancel_Click);
}

QList<frmWorkViewSelect::ColumnRef> frmWorkViewSelect::ParseColumnList(const QString& sText,
                                                                        QList<FieldDef>& dictionary)
{
    QList<ColumnRef> out;
    if (!sText.contains(QLatin1Char('.')))
        return out;
    for (const FieldDef& entry : WorkViewStrings::ReadColumnEntries(sText)) {
        // The pair is listed even when the dictionary has no such column; LoadAssignedFields then
        // finds no entry for it and adds no row.
        out.append({entry.table, entry.field});
        // The first dictionary entry of the column holds its sort and width.
        for (FieldDef& f : dictionary) {
            if (f.table == entry.table && f.field == entry.field) {
                f.sort = entry.sort;
                f.width = entry.width;
                break;
            }
        }
    }
    return out;
}

QString frmWorkViewSelect::BuildColumnList(const QList<int>& indexes, const QList<FieldDef>& dictionary)
{
    QString out;
    for (int i : indexes) {
        // An index outside the dictionary is left out, and the remaining columns keep their order.
        if (i < 0 || i >= dictionary.size())
            continue;
        const FieldDef& e = dictionary.at(i);
        out += WorkViewStrings::ColumnEntry(e.table, e.field, e.sort, e.width);
    }
    return out;
}

void frmWorkViewSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmWorkViewSelect::Form_Activate()
{
    // Loading again on a later show would throw away the user's choices and restart from
    // sColumnOrig.
    if (!m_firstActivate)
        return;
    m_firstActivate = false;
    const frmSearch* search = frmSearch::Instance();
    // Without a search window this is false, so the dialog falls back to the work request table.
    const bool orders = search && search->ioptSelect != 0;
    m_table = orders ? QStringLiteral("wo") : QStringLiteral("wr");
    // Clearing the box and adding its first item both change the current index, which would run
    // LoadAvailableFields through the connected lambda before the dialog is ready. The lists are
    // loaded explicitly below instead.
    cmbTable->blockSignals(true);
    cmbTable->clear();
    cmbTable->addItem(orders ? QStringLiteral("Work Order") : QStringLiteral("Work Request"));
    cmbTable->blockSignals(false);
    cmbTable->setCurrentIndex(0);
    LoadAvailableFields();
    LoadAssignedFields();
    SetButtonStates();
}

// Marks the entry as shown and adds its row, but leaves lstAvail alone; the caller reloads that
// list afterwards. The index is used unchecked, so it must lie within the dictionary. An entry
// with table "wo" and heading "Status" appears as "(wo) Status", which tells equal headings of
// different tables apart.
void frmWorkViewSelect::appendAssigned(int index)
{
    FieldDef& f = gaSchemaFields[index];
    f.shown = true;
    auto* item = new QListWidgetItem(QLatin1Char('(') + f.table + QStringLiteral(") ") + f.heading, lstAssigned);
    item->setData(kIndexRole, index);
}

void frmWorkViewSelect::LoadAssignedFields()
{
    // Besides returning the pairs, this writes the sort and width of the text into the dictionary,
    // where BuildColumnList picks them up again on OK.
    const QList<ColumnRef> columns = ParseColumnList(sColumnOrig, gaSchemaFields);
    // The dictionary outlives the dialog, so flags left from earlier use are cleared before
    // appendAssigned sets those of the parsed columns.
    for (FieldDef& f : gaSchemaFields)
        f.shown = false;
    lstAssigned->clear();
    for (const ColumnRef& c : columns) {
        // Stops at the first match, as ParseColumnList does, so the row refers to the very entry
        // that received the sort and width.
        for (int i = 0; i < gaSchemaFields.size(); ++i) {
            const FieldDef& f = gaSchemaFields.at(i);
            if (f.table == c.table && f.field == c.field) {
                appendAssigned(i);
                break;
            }
        }
    }
    if (lstAssigned->count() > 0)
        lstAssigned->setCurrentRow(0);
    // Comes last because the available list leaves out the entries whose flags were set just
    // above.
    LoadAvailableFields();
}

void frmWorkViewSelect::LoadAvailableFields()
{
    lstAvail->clear();
    for (int i = 0; i < gaSchemaFields.size(); ++i) {
        const FieldDef& f = gaSchemaFields.at(i);
        if (f.table != m_table || f.shown || hiddenFromUser(f))
            continue;
        auto* item = new QListWidgetItem(f.heading, lstAvail);
        item->setData(kIndexRole, i);
    }
    // The first row is selected as well as made current, because cmdShow_Click moves the selected
    // rows.
    if (lstAvail->count() > 0)
        lstAvail->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void frmWorkViewSelect::SetButtonStates()
{
    // A current item in either list is enough here; the counts then decide which side's buttons
    // are usable.
    const bool anyCurrent = lstAvail->currentItem() || lstAssigned->currentItem();
    cmdShow->setEnabled(lstAvail->count() > 0 && anyCurrent);
    cmdShowAll->setEnabled(lstAvail->count() > 0 && anyCurrent);
    cmdHide->setEnabled(lstAssigned->count() > 0 && anyCurrent);
    cmdHideAll->setEnabled(lstAssigned->count() > 0 && anyCurrent);
    // Without a current item the row is -1 and both move buttons are off. With three assigned
    // rows, row 0 allows only Down, row 1 both, and row 2 only Up.
    const int row = lstAssigned->currentItem() ? lstAssigned->currentRow() : -1;
    cmdUp->setEnabled(row > 0);
    cmdDown->setEnabled(row >= 0 && row < lstAssigned->count() - 1);
}

void frmWorkViewSelect::cmdShow_Click()
{
    if (lstAvail->currentItem()) {
        // lstAvail must stay unchanged during the loop, since rows are read by number; the reload,
        // which clears it, waits until all selected rows have been added.
        for (int r = 0; r < lstAvail->count(); ++r)
            if (lstAvail->item(r)->isSelected())
                appendAssigned(indexOf(lstAvail->item(r)));
        LoadAvailableFields();
    }
    SetButtonStates();
}

void frmWorkViewSelect::cmdShowAll_Click()
{
    // Works on the listed rows rather than on the dictionary, so fields of other tables and
    // blocked cost fields are not added.
    for (int r = 0; r < lstAvail->count(); ++r)
        appendAssigned(indexOf(lstAvail->item(r)));
    LoadAvailableFields();
    SetButtonStates();
}

void frmWorkViewSelect::cmdFromWorkView_Click()
{
    lstAvail->clear();
    lstAssigned->clear();
    frmSearch* search = frmSearch::Instance();
    // The user's present choice is replaced by the columns of the search window. Without that
    // window the text is empty, no column is parsed, and the assigned list ends up empty.
    sColumnOrig = search ? search->SaveSearchColumns() : QString();
    LoadAssignedFields();
    SetButtonStates();
}

void frmWorkViewSelect::cmdHide_Click()
{
    if (QListWidgetItem* item = lstAssigned->currentItem()) {
        // The index is read before the item is deleted, and the flag is cleared before the reload,
        // otherwise the field would be missing from both lists.
        const int index = indexOf(item);
        if (index >= 0 && index < gaSchemaFields.size())
            gaSchemaFields[index].shown = false;
        delete item;
        LoadAvailableFields();
    }
    SetButtonStates();
}

void frmWorkViewSelect::cmdHideAll_Click()
{
    for (FieldDef& f : gaSchemaFields)
        f.shown = false;
    lstAssigned->clear();
    LoadAvailableFields();
    SetButtonStates();
}

// Swaps text and dictionary index with the neighbouring row instead of moving the item itself. For
// rows A, B, C with B current, a step of -1 gives other = 0 and the order B, A, C. A step beyond
// either end does nothing.
void frmWorkViewSelect::moveAssigned(int step)
{
    QListWidgetItem* item = lstAssigned->currentItem();
    if (!item)
        return;
    const int row = lstAssigned->row(item);
    const int other = row + step;
    if (other < 0 || other >= lstAssigned->count())
        return;
    QListWidgetItem* neighbour = lstAssigned->item(other);
    const QString text = item->text();
    const QVariant index = item->data(kIndexRole);
    item->setText(neighbour->text());
    item->setData(kIndexRole, neighbour->data(kIndexRole));
    neighbour->setText(text);
    neighbour->setData(kIndexRole, index);
    // The current row follows the moved column, so pressing the same button again moves that
    // column further.
    lstAssigned->setCurrentItem(neighbour);
}

void frmWorkViewSelect::cmdUp_Click()
{
    moveAssigned(-1);
    SetButtonStates();
}

void frmWorkViewSelect::cmdDown_Click()
{
    moveAssigned(1);
    SetButtonStates();
}

void frmWorkViewSelect::cmdOK_Click()
{
    QList<int> indexes;
    // The order of the rows becomes the order of the columns; an empty list gives an empty text.
    for (int r = 0; r < lstAssigned->count(); ++r)
        indexes << indexOf(lstAssigned->item(r));
    bCancel = false;
    sColumns = BuildColumnList(indexes, gaSchemaFields);
    done(QDialog::Accepted);
}

void frmWorkViewSelect::cmdCancel_Click()
{
    bCancel = true;
    done(QDialog::Rejected);
}

void frmWorkViewSelect::reject()
{
    // Ends in done() rather than reject(), so there is no recursion.
    cmdCancel_Click();
}
