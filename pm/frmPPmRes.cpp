/*
 * Loads the resources of one procedure step into a grid, tracks the edits row by row and writes
 * the changed rows back. Two hidden cells carry the bookkeeping: the position links a grid row to
 * its entry in m_loaded, counted from 1 and empty for a new row, and the state says whether Save
 * has work to do there. The click, change and delete handlers only alter the grid and these marks;
 * the database is written in SaveData alone. The ids of the step must be set before the dialog is
 * first shown, because the load runs once, on the first show or activation.
 */
#include "pm/frmPPmRes.h"

#include "core/HelpPages.h"
#include "core/ResourceKinds.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "pm/CorvikData.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only columns 1 to 5 have a meaning here, those of the Column enum; the constructor hides
// everything from column 4 on.
constexpr int kCols = 25;
// The entries are separated by tabs. A chosen word is later looked up by ResourceKinds::ByWord for
// the code list and by StepResources::KindOfName when saving, so a new entry must be known to
// both.
const QString kTypeList = QStringLiteral("TRADE\tPART\tT-TYPE");

// One function object shared by all dialogs of this class, created empty at first use. Empty means
// that the lookup is shown with exec().
frmPPmRes::LookupShow& lookupShow()
{
    static frmPPmRes::LookupShow show;
    return show;
}

} // namespace

// The setting outlives the dialog: it stays in force for every later lookup until this is called
// again.
void frmPPmRes::SetLookupShow(LookupShow show)
{
    lookupShow() = std::move(show);
}

frmPPmRes::frmPPmRes(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("corvik.html"));
    setObjectName(QStringLiteral("frmPPmRes"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    atbWR = new ToolBarHost(this);
    atbWR->AddTool(QStringLiteral("rtcPMR"), ToolBarHost::ToolType::Menu, QStringLiteral("PM Resources"));
    atbWR->AddTool(QStringLiteral("mnuDelete"), ToolBarHost::ToolType::Button, QStringLiteral("Delete"));
    atbWR->MenuAppend(QStringLiteral("rtcPMR"), QStringLiteral("mnuDelete"));
    connect(atbWR, &ToolBarHost::ToolClick, this, [this](const QString& id) {
        if (id == QLatin1String("mnuDelete"))
            mnuDelete_Click();
    });

    auto* label = new QLabel(QStringLiteral("Resources:"), this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);

    spdResources = new SpreadGrid(this);
    spdResources->setObjectName(QStringLiteral("spdResources"));
    spdResources->SetMaxRows(StepResources::kMaxRows);
    spdResources->SetMaxCols(kCols);
    // Row 0 holds the headings and the data starts at row 1, which is why the handlers below turn
    // away rows below 1.
    spdResources->SetText(colType, 0, QStringLiteral("Type"));
    spdResources->SetText(colCode, 0, QStringLiteral("Code"));
    spdResources->SetText(colUnits, 0, QStringLiteral("Units"));
    spdResources->SetColCellType(colUnits, SpreadGrid::CellType::Number(2, 0, 99999999));
    for (int c = colPosition; c <= kCols; ++c)
        spdResources->SetColHidden(c, true);
    spdResources->SetColWidth(colType, 10);
    spdResources->SetColWidth(colCode, 18);
    spdResources->SetColWidth(colUnits, 10);
    spdResources->setMinimumSize(420, 300);
    layout->addWidget(spdResources);
    connect(spdResources, &SpreadGrid::Click, this, &frmPPmRes::spdResources_Click);
    connect(spdResources, &SpreadGrid::Change, this, &frmPPmRes::spdResources_Change);
    // Only the cell being left matters here; the handler gets neither the target cell nor the
    // flag.
    connect(spdResources, &SpreadGrid::LeaveCell, this,
            [this](int col, int row, int, int, bool&) { spdResources_LeaveCell(col, row); });
    connect(spdResources, &SpreadGrid::RightClick, this, &frmPPmRes::spdResources_RightClick);

    cmdSave = DialogButtonRow::Button(this, "cmdSave", QStringLiteral("&Save"));
    cmdClose = DialogButtonRow::Button(this, "cmdClose", QStringLiteral("Close"));
    layout->addLayout(new DialogButtonRow({cmdSave, cmdClose}));
    connect(cmdSave, &QPushButton::clicked, this, &frmPPmRes::cmdSave_Click);
    // Closes without asking: edits not yet saved are dropped, while rows that an earlier, partly
    // refused Save wrote stay stored.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

bool frmPPmRes::event(QEvent* e)
{
    // A window can be shown without becoming active, so both events are watched. Whichever comes
    // first loads the data, and Activate ignores the other.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        Activate();
    return QDialog::event(e);
}

void frmPPmRes::Activate()
{
    if (!m_firstActivation)
        return;
    // Cleared before the load, so an activation that arrives while the load is running cannot
    // start a second one.
    m_firstActivation = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_loaded = StepResources::Load(sPmp_ID, iPmps_ID);
    QApplication::restoreOverrideCursor();
    DisplaySpdRES();
}

// Rebuilds the grid from m_loaded alone, so edits, row states and deletions not yet saved are
// lost.
void frmPPmRes::DisplaySpdRES()
{
    spdResources->SetRedraw(false);
    spdResources->ClearRange(1, 1, kCols, StepResources::kMaxRows, true);
    // Rows that mnuDelete_Click hid must be shown again, or new content in them would stay
    // invisible.
    for (int r = 1; r <= StepResources::kMaxRows; ++r)
        spdResources->SetRowHidden(r, false);
    // One flat list with four cells per row: type, code, units, position. With two resources it
    // holds eight strings; the fourth is "1" and the fifth begins row 2.
    QStringList cells;
    for (int r = 1; r <= m_loaded.size(); ++r) {
        const StepResources::Loaded& l = m_loaded.at(r - 1);
        cells << modTavrin::ResourceTypeName(QString(l.letter)) << l.code << QString::number(l.amount, 'f', 2)
              << QString::number(r);
    }
    spdResources->SetTexts(colType, 1, colPosition, cells);
    spdResources->SetRedraw(true);
    // From here on loaded units count as given through their position, not through typing; see
    // unitsGiven.
    m_unitsTyped.clear();
}

// On Cancel the code and description keep what the caller passed in and only `cancel` is set.
void frmPPmRes::GetResourceLookup(const QString& typeName, QString& code, QString& description, bool& cancel)
{
    // The lists of a step's resources (trades, tool types, parts), and of craftspersons.
    using ResourceKinds::Id;
    // The pointer is null for a word that names no kind. Known kinds other than the four tested
    // below are turned away as well.
    const ResourceKinds::Kind* kind = ResourceKinds::ByWord(typeName);
    if (!kind || (kind->id != Id::Trade && kind->id != Id::ToolType && kind->id != Id::Part && kind->id != Id::Labor))
        return;
    frmLookup dlg(this);
    CodeLookup::ResourceCodes(*kind).ApplyTo(dlg);
    if (lookupShow())
        lookupShow()(dlg);
    else
        dlg.exec();
    if (!dlg.bCancel) {
        code = dlg.sReturn;
        description = dlg.sReturnS2;
    }
    cancel = dlg.bCancel;
}

void frmPPmRes::spdResources_Click(int col, int row)
{
    // Stored before the row test, so a click on the headings also replaces the remembered row and
    // a later Delete does not hit the row clicked before.
    m_row = row;
    if (row <= 0)
        return;
    if (col == colType) {
        // The type cell is a list only while it is in use; spdResources_LeaveCell turns it back
        // into a plain cell.
        spdResources->SetCellType(colType, row, SpreadGrid::CellType::ComboBox(kTypeList));
    } else if (col == colCode) {
        const QString type = spdResources->Text(colType, row);
        // The type decides which list is offered, so without one there is nothing to look up.
        if (type.isEmpty())
            return;
        QString code, description;
        bool cancel = false;
        GetResourceLookup(type, code, description, cancel);
        if (cancel)
            return;
        spdResources->SetText(colCode, row, code);
        // Marked here directly, so saving the row does not depend on whether SetText raises
        // Change.
        setDirty(row);
    }
}

void frmPPmRes::spdResources_LeaveCell(int col, int row)
{
    if (col == colType && row > 0)
        spdResources->SetCellType(colType, row, SpreadGrid::CellType::Edit());
}

// Runs after an edit: records whether units were typed, marks the row, fills empty units and holds
// the type of a loaded row fixed.
void frmPPmRes::spdResources_Change(int col, int row)
{
    if (row <= 0)
        return;
    // Must come before defaultUnits, which refills an emptied cell with "0.00"; read after that,
    // the cell would look as if the user had given an amount. A cell with only blanks counts as
    // emptied.
    if (col == colUnits)
        m_unitsTyped.insert(row, !spdResources->Text(colUnits, row).trimmed().isEmpty());
    setDirty(row);
    defaultUnits(row);
    if (col != colType)
        return;
    // An empty position gives 0, meaning a new row, whose type may be chosen freely. For a loaded
    // row the type goes back to the stored one, so to change it the user deletes the row and adds
    // another.
    const int p = spdResources->Text(colPosition, row).toInt();
    if (p < 1 || p > m_loaded.size())
        return;
    const QString name = modTavrin::ResourceTypeName(QString(m_loaded.at(p - 1).letter));
    // The comparison also ends the recursion should SetText raise Change again.
    if (spdResources->Text(colType, row) != name)
        spdResources->SetText(colType, row, name);
}

void frmPPmRes::spdResources_RightClick(int, int row, const QPoint& globalPos)
{
    // Remembered for mnuDelete_Click, which receives no row of its own.
    m_row = row;
    atbWR->PopupMenu(QStringLiteral("rtcPMR"), globalPos);
}

void frmPPmRes::mnuDelete_Click()
{
    // The heading row is no resource.
    if (m_row < 1 || m_row > StepResources::kMaxRows)
        return;
    // Nothing is deleted from the database yet. The hidden row keeps its code and position, which
    // SaveData needs to find the stored record.
    spdResources->SetText(colState, m_row, QStringLiteral("D"));
    spdResources->SetRowHidden(m_row, true);
}

void frmPPmRes::setDirty(int row)
{
    // "D" wins over "X": a later change to a deleted row must not turn the deletion into an
    // update.
    if (spdResources->Text(colState, row) != QLatin1String("D"))
        spdResources->SetText(colState, row, QStringLiteral("X"));
}

void frmPPmRes::defaultUnits(int row)
{
    // A typed "0" becomes "0.00" in the same way as an empty cell, while "12.5" stays as typed.
    // What tells the first two apart is m_unitsTyped.
    if (StepResources::LeadingNumber(spdResources->Text(colUnits, row)) == 0)
        spdResources->SetText(colUnits, row, QStringLiteral("0.00"));
}

bool frmPPmRes::validateRow(int row)
{
    // A row to be deleted may be incomplete, so it passes unchecked.
    if (spdResources->Text(colState, row) == QLatin1String("D"))
        return true;
    if (spdResources->Text(colCode, row).isEmpty()) {
        modZTQ::ShowMessage(QStringLiteral("You must supply a code on row ") + QString::number(row)
                                + QStringLiteral("."),
                            QString(), 0);
        return false;
    }
    // The text alone is not enough, since the grid itself fills in "0.00". A typed 0 is accepted;
    // a "0.00" that merely replaced an empty cell is refused.
    if (spdResources->Text(colUnits, row).isEmpty() || !unitsGiven(row)) {
        modZTQ::ShowMessage(QStringLiteral("You must supply an required time or quantity on row ")
                                + QString::number(row) + QStringLiteral("."),
                            QString(), 0);
        return false;
    }
    return true;
}

bool frmPPmRes::unitsGiven(int row) const
{
    // The last typing outranks the load: a loaded row whose units were emptied answers false
    // although its position is valid. The keys are grid rows, so this relies on rows never
    // changing places.
    const auto typed = m_unitsTyped.constFind(row);
    if (typed != m_unitsTyped.constEnd())
        return typed.value();
    const int p = spdResources->Text(colPosition, row).toInt();
    return p >= 1 && p <= m_loaded.size();
}

// Each row is checked and written on its own. A refused row does not stop the rows after it, and
// rows already written stay written even when the result is false.
bool frmPPmRes::SaveData()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool allOK = true;
    for (int r = 1; r <= StepResources::kMaxRows; ++r) {
        const QString state = spdResources->Text(colState, r);
        if (state.isEmpty())
            continue;
        if (!validateRow(r)) {
            allOK = false;
            continue;
        }
        if (const StepResources::Kind* k = StepResources::KindOfName(spdResources->Text(colType, r))) {
            StepResources::Row row;
            row.code = spdResources->Text(colCode, r);
            row.units = spdResources->Text(colUnits, r);
            row.position = spdResources->Text(colPosition, r).toInt();
            // A position outside m_loaded is treated as 0, a new row, which also keeps the index
            // below within the list.
            if (row.position < 0 || row.position > m_loaded.size())
                row.position = 0;
            row.deleted = state == QLatin1String("D");
            // The values as last read or saved go along with the new ones; a new row passes an
            // empty record.
            const StepResources::Loaded loaded = row.position ? m_loaded.at(row.position - 1)
                                                             : StepResources::Loaded{};
            // A failed statement or a refused commit is told once, with the
            // server's reason; the row keeps its state.
            QString error;
            // Starts as the amount known so far and is handed to WriteRow by address; what it
            // holds afterwards is kept in m_loaded for the next Save.
            QString storedAmount = loaded.storedAmount;
            const StepResources::Written written = StepResources::WriteRow(
                *k, sPmp_ID, iPmps_ID, row, loaded, StepResources::RowStatements(*k, sPmp_ID, iPmps_ID, row, loaded),
                error, &storedAmount);
            if (written == StepResources::Written::Failed)
                CorvikData::ShowWriteFailure(error);
            if (written == StepResources::Written::Changed)
                modZTQ::ShowMessage(QStringLiteral("The resource on row ") + QString::number(r)
                                        + QStringLiteral(" was changed by another user after you opened it."),
                                    QStringLiteral("The row was not saved. Close and open the resources again "
                                                   "to see what is stored."),
                                    0);
            if (written != StepResources::Written::Yes) {
                allOK = false;
                continue;
            }
            // The stored row now carries what the grid shows. A new row counts
            // as loaded from here on, so that the dialog, still open when
            // another row was refused, updates it at the next Save instead of
            // inserting it a second time.
            if (!row.deleted) {
                if (!row.position) {
                    StepResources::Loaded added;
                    added.letter = k->letter;
                    m_loaded.append(added);
                    // The position is the size after the append: with three loaded entries the new
                    // row gets 4, which is index 3.
                    row.position = qint32(m_loaded.size());
                    spdResources->SetText(colPosition, r, QString::number(row.position));
                }
                // Taken only after the append, which may move the list's entries and would leave
                // an earlier reference dangling.
                StepResources::Loaded& l = m_loaded[row.position - 1];
                l.code = l.stored = row.code;
                l.storedAmount = storedAmount;
                l.amount = StepResources::LeadingNumber(row.units);
            }
        }
        // With the state empty the next Save passes over this row, so a deletion is not sent
        // twice. The entry of a deleted row stays in m_loaded, because removing it would shift the
        // positions of the entries behind it.
        spdResources->SetText(colState, r, QString());
    }
    QApplication::restoreOverrideCursor();
    return allOK;
}

void frmPPmRes::cmdSave_Click()
{
    // When a row was refused the dialog stays open with that row still marked, so Save can be
    // pressed again after a correction.
    if (SaveData())
        accept();
}
