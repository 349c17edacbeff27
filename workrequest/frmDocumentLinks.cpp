// The linked files of the work request window: the link grid spdLinks over
// the window's LinkTable, its events, the description editor, the file
// browse, opening a linked file and storing the changed rows.

#include "workrequest/frmDocument.h"

#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "widgets/FieldFormats.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "workorder/frmDocumentImage.h"
#include "workorder/frmViewMemo.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

// Columns of spdLinks.
enum LinkCol {
    // Columns count from 1; column 0 is the row heading and row 0 the column headings. Columns 1
    // to 11 are shown, 12 to 14 are hidden bookkeeping. DeleteRow, in the resources source, writes
    // to the state column by its number 13, so renumbering these has to include that line.
    lcAttach = 1, lcCode = 2, lcDesc = 3, lcDescEdit = 4, lcType = 5, lcFile = 6, lcBrowse = 7, lcZoom = 8,
    lcFactor = 9, lcDate = 10, lcTime = 11, lcLinkID = 12, lcState = 13, lcIndex = 14,
};

// Marks kept in lcState. A row with an empty state has nothing to store and SaveAllLinks passes
// over it.
const QString kStateChanged = QStringLiteral("X");
const QString kStateDeleted = QStringLiteral("D");

// Two decimals, from -999999 to 999999. The column default and the cell reset on a click both come
// from here, so they cannot drift apart.
SpreadGrid::CellType factorCell()
{
    return SpreadGrid::CellType::Number(2, -999999, 999999);
}

SpreadGrid::CellType textCell(int limit)
{
    return SpreadGrid::CellType::Edit(limit);
}

// Blank rows kept below the links of a request that has more than the grid's rows.
constexpr int kSpareLinkRows = 25;

} // namespace

// This and the next two methods only forward to modLinks, so the window adds no rules of its own
// for zoom methods and link types.
QString frmDocument::PutZoomMethod(const QString& sText)
{
    return modLinks::PutZoomMethod(sText);
}

QString frmDocument::GetZoomMethod(const QString& sCode)
{
    return modLinks::GetZoomMethod(sCode);
}

QString frmDocument::LinkTypeOfFile(const QString& sFileName)
{
    return modLinks::LinkTypeOfFile(sFileName);
}

// Overwrites whatever type the row has when the name carries an extension. A name without one
// leaves the type cell as it is.
void frmDocument::SetLinkTypeFromFile(qint32 lRow, const QString& sFileName)
{
    // A name with an extension always sets the type, an empty one included.
    if (modLinks::HasExtension(sFileName))
        spdLinks->SetText(lcType, lRow, modLinks::LinkTypeOfFile(sFileName));
}

// Sets up headings, column types and event handlers of the link grid. It needs spdLinks from
// buildLayout and should run once per window: a second call would connect each handler again, and
// one event would then be handled twice.
void frmDocument::ConnectLinkGrid()
{
    SpreadGrid* g = spdLinks;
    g->SetMaxCols(kLinkCols);
    g->SetMaxRows(kLinkRows);
    // One text per shown column, in the order of LinkCol; the two empty ones head the columns with
    // the "..." buttons.
    const char* headings[] = {"Attach?", "Code/Number", "Description", "", "Type", "File Name", "",
                              "Zoom (Print)", "Zoom Factor", "Date", "Time"};
    // Headings go in row 0. Columns count from 1 and the array from 0, so lcAttach takes
    // headings[0] and lcTime, column 11, takes headings[10].
    for (int c = lcAttach; c <= lcTime; ++c)
        g->SetText(c, 0, QString::fromUtf8(headings[c - 1]));
    g->SetColCellType(lcAttach, SpreadGrid::CellType::CheckBox());
    g->SetColCellType(lcCode, textCell(LinkTable::kCodeLimit));
    g->SetColCellType(lcDesc, textCell(LinkTable::kDescriptionLimit));
    g->SetColCellType(lcDescEdit, SpreadGrid::CellType::Button(QStringLiteral("...")));
    g->SetColCellType(lcType, textCell(16));
    g->SetColCellType(lcFile, textCell(LinkTable::kFileNameLimit));
    g->SetColCellType(lcBrowse, SpreadGrid::CellType::Button(QStringLiteral("...")));
    g->SetColCellType(lcFactor, factorCell());
    g->SetColCellType(lcDate, SpreadGrid::CellType::Date());
    g->SetColCellType(lcTime, SpreadGrid::CellType::Time());
    for (int c = lcLinkID; c <= lcIndex; ++c)
        g->SetColHidden(c, true);

    // A change marks the row for saving and fills its blank date, time and zoom method, so a link
    // typed by hand ends up with the same defaults as one added by browsing.
    connect(g, &SpreadGrid::Change, this, [this](int, int row) {
        SetDirtyLink(row);
        UpdateDefaultsLinks(row);
    });
    // The row is remembered before the heading test, so lMenuRow becomes 0 after a click on a
    // heading. A click on one of the four listed columns gives that cell its editing type; the
    // combo boxes for type and zoom last until LeaveCell turns them back into text cells.
    connect(g, &SpreadGrid::Click, this, [this](int col, int row) {
        lMenuRow = row;
        if (row < 1)
            return;
        switch (col) {
        case lcDesc:
            spdLinks->SetCellType(lcDesc, row, textCell(LinkTable::kDescriptionLimit));
            break;
        case lcType:
            spdLinks->SetCellType(lcType, row, SpreadGrid::CellType::ComboBox(sLinkTypeList, true));
            break;
        case lcZoom:
            spdLinks->SetCellType(lcZoom, row, SpreadGrid::CellType::ComboBox(sZoomMethodList));
            break;
        case lcFactor:
            spdLinks->SetCellType(lcFactor, row, factorCell());
            break;
        default:
            break;
        }
    });
    // The two "..." buttons, pressed by a click or by Space.
    connect(g, &SpreadGrid::ButtonClicked, this, [this](int col, int row) {
        lMenuRow = row;
        if (row < 1)
            return;
        if (col == lcDescEdit)
            EditLinkDescription(row);
        else if (col == lcBrowse)
            BrowseLinkFile(row);
    });
    // Undoes the combo box that a click placed in a type or zoom cell. The limit of 16 for the
    // type matches the one set for its column.
    connect(g, &SpreadGrid::LeaveCell, this, [this](int col, int row, int, int, bool&) {
        if (row >= 1 && (col == lcType || col == lcZoom))
            spdLinks->SetCellType(col, row, textCell(col == lcType ? 16 : 0));
    });
    connect(g, &SpreadGrid::DblClick, this, [this](int col, int row) {
        lMenuRow = row;
        const bool hasFile = !spdLinks->Text(lcFile, row).isEmpty();
        atbWR->SetVisible(QStringLiteral("mnuView"), true);
        atbWR->SetEnabled(QStringLiteral("mnuDelete"), hasFile);
        atbWR->SetEnabled(QStringLiteral("mnuEdit"), hasFile);
        // Column 0 is the row heading: a double click there opens the linked file, while one in
        // another cell just updates lMenuRow and the menu entries.
        if (col == 0 && row >= 1)
            ViewLinkedImage(row);
    });
    connect(g, &SpreadGrid::KeyDown, this, [this](int&, Qt::KeyboardModifiers) {
        // The key event carries no row, so the active row decides whether View is available.
        atbWR->SetEnabled(QStringLiteral("mnuView"), !spdLinks->Text(lcFile, spdLinks->ActiveRow()).isEmpty());
    });
    connect(g, &SpreadGrid::RightClick, this, [this](int, int row, const QPoint& pos) {
        // The heading row holds no link: no popup there.
        if (row < 1)
            return;
        lMenuRow = row;
        // Tells which grid the popup belongs to. DeleteRow takes "R" for the resource grid and
        // treats other values as the link grid.
        sMenuGrid = QStringLiteral("L");
        // Both grids share one popup, so entries keep the state the last handler gave them; each
        // one that matters here is set again before the menu opens.
        atbWR->SetVisible(QStringLiteral("mnuEdit"), false);
        atbWR->SetVisible(QStringLiteral("mnuView"), true);
        const bool hasFile = !spdLinks->Text(lcFile, row).isEmpty();
        atbWR->SetEnabled(QStringLiteral("mnuDelete"), hasFile);
        atbWR->SetEnabled(QStringLiteral("mnuView"), hasFile);
        QString joined;
        // Delete is also offered for a row without a file as long as some shown cell has text. A
        // row holding just the description "Pump" gets Delete but not View.
        for (int c = lcAttach; c <= lcTime; ++c)
            joined += spdLinks->Text(c, row);
        if (!joined.isEmpty())
            atbWR->SetEnabled(QStringLiteral("mnuDelete"), true);
        atbWR->PopupMenu(QStringLiteral("rtcWR"), pos);
    });
    connect(g, &SpreadGrid::ColWidthChange, this, [this](int) { bColWidthChanged = true; });
}

// Fills the window's LinkTable for the current key and leaves the grid alone; DisplaySpdLINK does
// the showing.
void frmDocument::LoadDataLinks()
{
    Links.Load(sKey);
}

// Writes the loaded links into rows 1 to Links.Count() and touches no rows below them, nor the
// state column. Old contents therefore have to be removed first, which ClearSpreads does. When the
// grid has to grow, 25 blank rows follow the last link, so 120 links ask for at least 145 rows.
void frmDocument::DisplaySpdLINK()
{
    platform::WaitCursor wait;
    platform::yield();
    SpreadGrid* g = spdLinks;
    g->SetRedraw(false);
    g->SetMaxCols(kLinkCols);
    for (int c = lcLinkID; c <= lcIndex; ++c)
        g->SetColHidden(c, true);
    // More links than the grid's rows: the grid grows, keeping blank rows for new ones.
    if (Links.Count() >= kLinkRows)
        g->SetMaxRows(qMax(g->MaxRows(), Links.Count() + kSpareLinkRows));
    // Row i shows entry i; both count from 1.
    for (int i = 1; i <= Links.Count(); ++i) {
        const LinkEntry& e = Links.Entry(i);
        g->SetChecked(lcAttach, i, e.bToAttach);
        g->SetText(lcCode, i, e.sLinkCode);
        g->SetText(lcDesc, i, e.sDescription);
        g->SetText(lcType, i, e.sLinkType);
        g->SetText(lcFile, i, e.sFileName);
        g->SetText(lcLinkID, i, QString::number(e.lLinkID));
        // Records the entry number in the hidden column. LinkRow passes it on when the row is
        // saved, which ties the row to its entry.
        g->SetText(lcIndex, i, QString::number(i));
        g->SetText(lcZoom, i, e.sZoomMethod);
        // The default number format keeps six significant digits, which drops the noise of the
        // widened float: a stored 0.1 shows as 0.1, not 0.100000001.
        g->SetText(lcFactor, i, QString::number(double(e.rZoomFactor)));
        // A missing date or time shows as an empty cell, which UpdateDefaultsLinks fills when the
        // row is next changed.
        g->SetText(lcDate, i, e.dLinkDate.isValid() ? widgets::formats::formatDate4(e.dLinkDate) : QString());
        g->SetText(lcTime, i, e.tLinkTime.isValid() ? widgets::formats::formatTime12(e.tLinkTime) : QString());
    }
    g->SetRedraw(true);
}

// A deleted mark must survive later changes to the row, otherwise the save would take the row for
// a changed link instead of one to remove. The form counts as dirty in either case.
void frmDocument::SetDirtyLink(qint32 lRow)
{
    if (spdLinks->Text(lcState, lRow) != kStateDeleted)
        spdLinks->SetText(lcState, lRow, kStateChanged);
    bFormDirty = true;
}

// Fills blank cells only, so values the user or the table supplied are kept. Date and time come
// from one reading of the clock and so agree even around midnight.
void frmDocument::UpdateDefaultsLinks(qint32 lRow)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (spdLinks->Text(lcDate, lRow).isEmpty()) {
        spdLinks->SetCellType(lcDate, lRow, SpreadGrid::CellType::Date());
        spdLinks->SetText(lcDate, lRow, widgets::formats::formatDate4(now.date()));
    }
    if (spdLinks->Text(lcTime, lRow).isEmpty()) {
        spdLinks->SetCellType(lcTime, lRow, SpreadGrid::CellType::Time());
        spdLinks->SetText(lcTime, lRow, widgets::formats::formatTime12(now.time()));
    }
    if (spdLinks->Text(lcZoom, lRow).isEmpty())
        spdLinks->SetText(lcZoom, lRow, QStringLiteral("Actual"));
}

// Opens the description in a modal memo window and writes it back unless the user cancelled.
void frmDocument::EditLinkDescription(qint32 lRow)
{
    spdLinks->SetCellType(lcDesc, lRow, textCell(LinkTable::kDescriptionLimit));
    frmViewMemo memo(this);
    memo.iMode = 0;
    memo.setWindowTitle(QStringLiteral("Edit Description"));
    memo.fpmMain->setPlainText(spdLinks->Text(lcDesc, lRow));
    memo.exec();
    if (!memo.bCancel) {
        // The text is cut to the column's limit here because nothing in this method limits what
        // the memo accepts.
        spdLinks->SetText(lcDesc, lRow, platform::leftCharacters(memo.fpmMain->toPlainText(), LinkTable::kDescriptionLimit));
        SetDirtyLink(lRow);
    }
}

// Lets the user pick a file for the row, then fills the cells that follow from its name. In demo
// mode it stops before the row is touched.
void frmDocument::BrowseLinkFile(qint32 lRow)
{
    if (gbDemoMode) {
        modZTQ::ShowInfo(QStringLiteral("Sorry.  You cannot browse files in public demo mode."), QString());
        return;
    }
    // The cell holds the stored form of the path; the dialog needs the form that opens on this
    // machine. It also serves as the result if nothing is chosen.
    const QString start = modLinks::OpenPath(spdLinks->Text(lcFile, lRow));
    QString chosen = start;
    {
        QFileDialog dlg(this, QStringLiteral("Select Linked Image"));
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setNameFilter(modLinks::PictureDialogFilter());
        // With a file already linked, the dialog starts in its folder with that file selected;
        // otherwise it opens where Qt puts it.
        if (!start.isEmpty()) {
            const QFileInfo info(start);
            dlg.setDirectory(info.absolutePath());
            dlg.selectFile(info.fileName());
        }
        // A cancelled dialog keeps the name it was given; the steps below still run.
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().constFirst();
    }
    // Back from the opened path to the stored form, cut to the column's limit. The steps below use
    // this text, not the full path, so they agree with what the cell shows.
    const QString stored = platform::leftCharacters(modLinks::StoredPath(chosen), LinkTable::kFileNameLimit);
    spdLinks->SetCellType(lcFile, lRow, textCell(LinkTable::kFileNameLimit));
    spdLinks->SetText(lcFile, lRow, stored);
    if (spdLinks->Text(lcCode, lRow).isEmpty()) {
        // The call works on a copy, so the stored name used further down stays as it was written
        // to the cell.
        QString name = stored;
        spdLinks->SetText(lcCode, lRow, platform::leftCharacters(modTavrin::NumberInFileName(name), LinkTable::kCodeLimit));
    }
    // A blank type is filled from the name even if the name has no extension. The call after it
    // then sets the type again for a name with an extension, replacing one that was already there.
    if (spdLinks->Text(lcType, lRow).isEmpty())
        spdLinks->SetText(lcType, lRow, LinkTypeOfFile(stored));
    SetLinkTypeFromFile(lRow, stored);
    // A link added by browsing gets what a typed one gets: zoom method
    // Actual and the moment it was added (kept when the row has them).
    UpdateDefaultsLinks(lRow);
    SetDirtyLink(lRow);
}

// Resolves the stored path and opens the file in the image window. A folder or a missing file
// leads to the message, which shows the resolved path, or the stored text if it resolved to
// nothing.
void frmDocument::ViewLinkedImage(qint32 lRow)
{
    if (lRow < 1)
        return;
    const QString code = spdLinks->Text(lcCode, lRow);
    const QString stored = spdLinks->Text(lcFile, lRow);
    const QString path = modLinks::OpenPath(stored);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        frmDocumentImage::LoadImageDoc(sKey, path, code);
        return;
    }
    modZTQ::ShowMessage(QStringLiteral("Cannot find the attachment: ") + (path.isEmpty() ? stored : path),
                        QStringLiteral("Please make sure the entire path to the file is correct."), 0);
}

// Collects the row as plain texts without converting or checking them. The link id column is not
// copied; sIndex carries the entry number.
LinkGridRow frmDocument::LinkRow(qint32 lRow) const
{
    LinkGridRow r;
    r.sAttach = spdLinks->Text(lcAttach, lRow);
    r.sCode = spdLinks->Text(lcCode, lRow);
    r.sDescription = spdLinks->Text(lcDesc, lRow);
    r.sType = spdLinks->Text(lcType, lRow);
    r.sFileName = spdLinks->Text(lcFile, lRow);
    r.sZoom = spdLinks->Text(lcZoom, lRow);
    r.sFactor = spdLinks->Text(lcFactor, lRow);
    r.sDate = spdLinks->Text(lcDate, lRow);
    r.sTime = spdLinks->Text(lcTime, lRow);
    r.sState = spdLinks->Text(lcState, lRow);
    r.sIndex = spdLinks->Text(lcIndex, lRow);
    return r;
}

// Stores one row and notes the outcome. The grid keeps its state mark until CommitSavedLinks, so a
// save that fails later on can be repeated with the same rows.
bool frmDocument::SaveDataLinks(qint32 lRow)
{
    if (spdLinks->Text(lcState, lRow) != kStateDeleted) {
        // Rows that stay get "0" for a blank factor or attach cell; a row marked deleted is passed
        // on as it stands.
        if (spdLinks->Text(lcFactor, lRow).isEmpty())
            spdLinks->SetText(lcFactor, lRow, QStringLiteral("0"));
        if (spdLinks->Text(lcAttach, lRow).isEmpty())
            spdLinks->SetText(lcAttach, lRow, QStringLiteral("0"));
    }
    const LinkTable::SaveOutcome out = Links.SaveRow(sKey, LinkRow(lRow));
    if (out.ok)
        m_savedLinks.append({lRow, out});
    return out.ok;
}

// Saves the marked rows from top to bottom and stops at the first failure, dropping the outcomes
// noted so far. The marks stay in the grid. The caller has to follow a successful run with
// CommitSavedLinks.
bool frmDocument::SaveAllLinks()
{
    platform::WaitCursor wait;
    m_savedLinks.clear();
    // Runs to the grid's own row count, not kLinkRows, because DisplaySpdLINK may have enlarged
    // the grid.
    for (qint32 r = 1; r <= spdLinks->MaxRows(); ++r) {
        if (spdLinks->Text(lcState, r).isEmpty())
            continue;
        if (!SaveDataLinks(r)) {
            m_savedLinks.clear();
            return false;
        }
    }
    return true;
}

// Second half of the save: brings table and grid in line with the outcomes SaveAllLinks noted.
// Calling it again does nothing, as the list is emptied at the end.
void frmDocument::CommitSavedLinks()
{
    for (const auto& [row, out] : std::as_const(m_savedLinks)) {
        // A new link joins the table only now, and its row gets the entry number Append returns.
        // Without that number the next save could not tie the row to its entry.
        if (out.inserted)
            spdLinks->SetText(lcIndex, row, QString::number(Links.Append(out.entry)));
        // With its mark gone the row is skipped by the next save, so a deleted link, whose row is
        // still there but hidden, is not deleted twice.
        spdLinks->SetText(lcState, row, QString());
    }
    m_savedLinks.clear();
}
