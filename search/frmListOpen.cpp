/*
 * Shows the work requests that resemble the active one and lets a row be printed or previewed. The
 * constructor builds and connects the widgets and ends in Form_Load, which restores the four flags
 * and starts the first load. A load reads the active request's values through the installed
 * reader, turns the ticked ones into a WHERE clause with BuildCondition and writes the grid in one
 * block. m_lastRow carries the row last clicked from the grid's signals to the popup menu's
 * handler. The reader has to be installed beforehand, or there is nothing to match.
 */
#include "search/frmListOpen.h"

#include "core/DisplayDates.h"
#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modAppIdentity.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"
#include "reports/modMenusPrint.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "core/HelpPages.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Built at each call, so the key follows gsRegKey as it stands then, not as it was when the static
// objects were set up.
QString formKey() { return gsRegKey + QStringLiteral("\\Forms\\ListOpen"); }

// Stays on the label if the request has a building or equipment but no flag is ticked, since
// LoadSimilarRequests then returns before writing its own title.
const QString kFirstTitle = QStringLiteral("Please select one or more criteria items below...");

} // namespace

frmListOpen::frmListOpen(QWidget* parent) : QDialog(parent ? parent : MainLink::MainWidget())
{
    HelpPages::SetPage(this, QStringLiteral("similar-requests.html"));
    setObjectName(QStringLiteral("frmListOpen"));
    setWindowTitle(QStringLiteral("List Similar (Open) Requests"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    lblTitle = new QLabel(kFirstTitle, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    auto* criteria = new QGroupBox(QStringLiteral("Criteria"), this);
    // The object name doubles as the registry value name: chk_Click writes under it and Form_Load
    // reads the same names from its own table, so a rename must be made in both.
    auto box = [criteria](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), criteria);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    chkEQ = box("chkEQ", "Equipment");
    chkBL = box("chkBL", "Building");
    chkRoom = box("chkRoom", "Room");
    chkReq = box("chkReq", "Requestor");
    auto* flags = new QHBoxLayout(criteria);
    for (QCheckBox* c : {chkEQ, chkBL, chkRoom, chkReq})
        flags->addWidget(c);
    flags->addStretch();

    spdResults = new SpreadGrid(this);
    spdResults->setObjectName(QStringLiteral("spdResults"));
    spdResults->SetMaxCols(ColPriority);
    spdResults->SetMaxRows(0);
    spdResults->SetOperationMode(SpreadGrid::OperationMode::ReadOnly);
    cmdCancel = DialogButtonRow::Button(this, "cmdCancel", QStringLiteral("Close"));

    atbWR = new ToolBarHost(this);
    atbWR->AddTool(QStringLiteral("rtcWR"), ToolBarHost::ToolType::Menu, QStringLiteral("Work Requests"));
    atbWR->AddTool(QStringLiteral("mnuPrint"), ToolBarHost::ToolType::Button, QStringLiteral("Print"));
    atbWR->AddTool(QStringLiteral("mnuPrintPreview"), ToolBarHost::ToolType::Button, QStringLiteral("Print Pre&view"));
    atbWR->MenuAppend(QStringLiteral("rtcWR"), QStringLiteral("mnuPrint"));
    atbWR->MenuAppend(QStringLiteral("rtcWR"), QStringLiteral("mnuPrintPreview"));
    connect(atbWR, &ToolBarHost::ToolClick, this, &frmListOpen::atbWR_ToolClick);

    auto* bottom = new DialogButtonRow({cmdCancel});
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lblTitle);
    outer->addWidget(criteria);
    outer->addWidget(spdResults, 1);
    outer->addLayout(bottom);
    resize(modZTQ::TwipsToPixels(14400), modZTQ::TwipsToPixels(6600));

    // Qt emits clicked for the user's clicks and not for setChecked, so restoring the flags
    // neither writes them back nor starts a load per box.
    for (QCheckBox* c : {chkEQ, chkBL, chkRoom, chkReq})
        connect(c, &QCheckBox::clicked, this, [this, c]() { chk_Click(c); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(spdResults, &SpreadGrid::Click, this, [this](int, int row) { m_lastRow = row; });
    connect(spdResults, &SpreadGrid::DblClick, this, [this](int, int row) { m_lastRow = row; });
    connect(spdResults, &SpreadGrid::RightClick, this, &frmListOpen::spdResults_RightClick);
    // Typed keys are discarded.
    connect(spdResults, &SpreadGrid::KeyPress, this, [](int& charCode) { charCode = 0; });

    // Comes last because it uses the boxes and grid made above and centres the dialog by the size
    // just given to it.
    Form_Load();
}

namespace {

// The reader lives inside the function and is made at the first call, so it can be installed
// without regard to the order in which static objects are built.
frmListOpen::RequestValuesReader& requestValuesReader()
{
    static frmListOpen::RequestValuesReader reader;
    return reader;
}

} // namespace

void frmListOpen::SetRequestValuesReader(RequestValuesReader reader)
{
    requestValuesReader() = std::move(reader);
}

// The values are fetched anew for each load. Without an active child or a reader all four are
// empty, and BuildCondition then gives no condition. The test of the reader matters because
// calling an empty std::function throws.
frmListOpen::MatchValues frmListOpen::ActiveRequestValues()
{
    ChildForm* active = MainLink::ActiveChild();
    if (!active || !requestValuesReader())
        return {};
    return requestValuesReader()(active);
}

void frmListOpen::Form_Load()
{
    spdResults->ReadColWidths(formKey(), 0, 12, {5, 11.25, 16.5, 15, 7.5, 18, 20, 10, 14.3, 10, 10, 15, 15});
    // Until the user has stored a choice, equipment and building are ticked and the other two are
    // not. A stored text other than "1" counts as off.
    const struct {
        QCheckBox* box;
        const char* name;
        const char* def;
    } flags[] = {{chkEQ, "chkEQ", "1"}, {chkBL, "chkBL", "1"}, {chkReq, "chkReq", "0"}, {chkRoom, "chkRoom", "0"}};
    // Setting the boxes here runs none of the click handling.
    for (const auto& f : flags)
        f.box->setChecked(modRegfunctions::GetRegValue(formKey(), QString::fromLatin1(f.name),
                                                       QString::fromLatin1(f.def)).toString() == QLatin1String("1"));
    SetGridHeadings();
    // Without building and equipment the opening load is skipped, whatever the room and requestor
    // flags say. A later click reaches LoadSimilarRequests without this test.
    const MatchValues v = ActiveRequestValues();
    if (v.building.isEmpty() && v.equipment.isEmpty())
        lblTitle->setText(QStringLiteral("No Matches.  No building and equipment code specified."));
    else
        LoadSimilarRequests();
    // Centred on the main window.
    if (QWidget* main = MainLink::MainWidget())
        move(main->geometry().center() - rect().center());
}

void frmListOpen::SetGridHeadings()
{
    // The order must match enum Col, which starts at 1: ColID takes headings[0], ColPriority
    // headings[11]. A new column also needs its text at the same place in LoadSimilarRequests.
    const char* headings[] = {"ID", "Status", "Description", "Date", "Problem Type", "Requestor",
                              "Bldg/Flr/Rm", "Equip", "Phone", "Work Order", "PM", "Priority"};
    for (int c = ColID; c <= ColPriority; ++c)
        spdResults->SetText(c, 0, QString::fromLatin1(headings[c - 1]));
}

void frmListOpen::ClearGrid()
{
    // With no rows the range would end at row 0, where the headings are, and so before its first
    // row.
    if (spdResults->MaxRows() > 0)
        spdResults->ClearRange(1, 1, ColPriority, spdResults->MaxRows(), true);
}

// The grid is emptied before the load because LoadSimilarRequests leaves it untouched when no flag
// is ticked or the ticked values are all empty; the old rows would otherwise stay on show.
void frmListOpen::chk_Click(QCheckBox* box)
{
    modRegfunctions::SetRegValue(formKey(), box->objectName(),
                                 box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ClearGrid();
    SetGridHeadings();
    LoadSimilarRequests();
}

// Joins one term per ticked, non-empty value. Building B1 alone gives " WHERE ((bl_id='B1') )":
// the term ends in "and ", whose four characters are cut, and the last parenthesis closes the one
// opened after WHERE.
QString frmListOpen::BuildCondition(const MatchValues& v, bool bEq, bool bBl, bool bReq, bool bRoom)
{
    QString where = QStringLiteral(" WHERE (");
    const qsizetype bare = where.size();
    // The value goes inside a quoted SQL literal, so it is escaped first; an apostrophe in a
    // requestor's name would otherwise end the literal early.
    auto add = [&](bool on, const QString& value, const char* opening) {
        if (on && !value.isEmpty())
            where += QString::fromLatin1(opening) + modZTQ::SqlEscape(value) + QStringLiteral("') and ");
    };
    add(bBl, v.building, "(bl_id='");
    add(bEq, v.equipment, "(eq_id='");
    add(bReq, v.requestor, "(requestor='");
    add(bRoom, v.room, "(rm_id='");
    // An unchanged length means that no term was added. The empty result tells the caller to run
    // no query, where a bare " WHERE (" would be a broken statement.
    if (where.size() == bare)
        return QString();
    where.chop(4);   // the last "and "
    return where + QLatin1Char(')');
}

void frmListOpen::LoadSimilarRequests()
{
    if (!chkEQ->isChecked() && !chkBL->isChecked() && !chkReq->isChecked() && !chkRoom->isChecked())
        return;
    platform::WaitCursor wait;
    const MatchValues v = ActiveRequestValues();
    lblTitle->setText(QStringLiteral("Equipment code = '") + v.equipment + QStringLiteral("'")
                      + QStringLiteral(" - Building = '") + v.building + QStringLiteral("'")
                      + QStringLiteral(" - Room = '") + v.room + QStringLiteral("'")
                      + QStringLiteral(" - Requestor = '") + v.requestor + QStringLiteral("'"));
    const QString where = BuildCondition(v, chkEQ->isChecked(), chkBL->isChecked(), chkReq->isChecked(),
                                         chkRoom->isChecked());
    if (where.isEmpty())
        return;
    // The rows' texts are gathered and written as one block; the PM
    // procedures of all the rows are read at once after them.
    QStringList cells;
    QStringList procedureIds;
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * FROM WR") + where + QStringLiteral(" ORDER BY wr_id  DESC"));
    int row = 0;
    const QString self = QString::number(glCurWRID);
    // Counts the rows kept, not those read, so skipped requests do not use up the limit. As the
    // query sorts by descending wr_id, the limit cuts off the lowest ones.
    while (row < kMaxRows && goDB().SnapshotOK(q.inst)) {
        auto field = [&](const char* name) { return goDB().GetField(QString::fromLatin1(name), q.inst); };
        const QString id = field("wr_id");
        const QString status = field("status");
        // Leaves out the request being edited, which would match itself, and those whose status
        // begins with C.
        if (id != self && !status.startsWith(QLatin1Char('C'))) {
            ++row;
            const QString code = modTavrin::NormalizeStatusCode(status);
            const QString pms = field("pms_id");
            // Adds exactly ColPriority texts per request in the order of enum Col; the index
            // arithmetic below and the block write depend on that. The PM cell holds the pms_id
            // for now, or nothing when it is not a positive number.
            cells << QStringLiteral("WR-") + id
                  << (code.isEmpty() || !goStatusLookup ? QString() : goStatusLookup->FindDescription(code))
                  << field("description") << modTavrin::DateTextMDY(field("date_requested")) << field("prob_type")
                  << field("requestor")
                  << field("bl_id") + QLatin1Char('-') + field("fl_id") + QLatin1Char('-') + field("rm_id")
                  << field("eq_id") << field("phone") << field("wo_id") << (pms.toLongLong() > 0 ? pms : QString())
                  << field("priority");
            // Added for each kept row, even when it is blank or 0, so that position r in this list
            // is also row r of cells.
            procedureIds << pms;
        }
        // Outside the test, so that skipped records are passed too; otherwise the loop would stay
        // on the first of them.
        goDB().MoveNext(q.inst);
    }
    const QHash<QString, QString> procedures = modTavrin::LookupFieldValues(
        QStringLiteral("PMS"), QStringLiteral("pms_id"), QStringLiteral("pmp_id"), procedureIds, QStringLiteral("L"));
    for (qsizetype r = 0; r < procedureIds.size(); ++r) {
        // Replaces the pms_id by its procedure. The PM column is 10 places after the first, so for
        // the second row (r = 1) the index is 12 + 10 = 22. An id without an entry in the hash
        // leaves the cell blank.
        QString& cell = cells[r * ColPriority + (ColPM - ColID)];
        if (!cell.isEmpty())
            cell = procedures.value(cell);
    }
    spdResults->SetRedraw(false);
    // The row count is set before the block is written, and with no matches it becomes 0.
    spdResults->SetMaxRows(row);
    spdResults->SetTexts(ColID, 1, ColPriority, cells);
    spdResults->SetRedraw(true);
}

void frmListOpen::spdResults_RightClick(int, int row, const QPoint& globalPos)
{
    m_lastRow = row;
    // A row can be there without a request, as after ClearGrid, so its text is tested as well as
    // its number.
    const bool hasRequest = row >= 1 && !spdResults->Text(ColID, row).isEmpty();
    atbWR->SetEnabled(QStringLiteral("mnuPrint"), hasRequest);
    atbWR->SetEnabled(QStringLiteral("mnuPrintPreview"), hasRequest);
    atbWR->PopupMenu(QStringLiteral("rtcWR"), globalPos);
}

void frmListOpen::atbWR_ToolClick(const QString& sToolId)
{
    const bool print = sToolId == QLatin1String("mnuPrint");
    if (!print && sToolId != QLatin1String("mnuPrintPreview"))
        return;
    // The prefix test also covers m_lastRow still being 0, where the cell holds the heading "ID".
    const QString cell = spdResults->Text(ColID, m_lastRow);
    if (!cell.startsWith(QLatin1String("WR-")))
        return;
    // The type and key are passed in globals, so both are set before mpPrint runs. "WR-1042" gives
    // the key "1042"; the first argument is true to print and false to preview.
    gsPrintType = QStringLiteral("WR");
    gsPrintKey = cell.mid(3);
    modMenusPrint::mpPrint(print, false, QString());
}
