/*
 * Shows one work order in three tabs, edits its header fields and lists its work requests.
 * LoadData reads the row into a Record, puts it in the widgets and has LoadedOrder remember what
 * the window would write; shownRecord reads the widgets back, and writeHeader saves just the
 * columns that differ, inside a transaction that watches for other users' changes. LoadData must
 * therefore succeed before a save means anything. Windows of the same order and its requests
 * exchange the issue date and people through the open-document slots, which are read when this
 * window is activated again and written when it is left.
 */
#include "workorder/frmDocumentWO.h"

#include "core/DocumentOpeners.h"
#include "core/HelpPages.h"
#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "platform/mapisession.h"
#include "platform/regional.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/TextLimits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

namespace {

constexpr double kWidthTwips = 8100;
constexpr double kHeightTwips = 5670;
// This is more than display text: ValidatePriority compares the label's text with it to decide
// whether the priority may be saved.
const QString kInvalid = QStringLiteral("* INVALID *");

// The order must match the order in which fillList appends the cells of a row, because headings
// and cells are paired by position alone.
const char* const kHeadings[frmDocumentWO::kListCols] = {
    "ID", "Status", "Description", "Date", "Problem Type", "Requestor", "Bldg/Flr/Rm",
    "Equip", "Phone", "Work Order", "Trade", "Service Contact", "Priority"};

// LoadData hands this list to ReadColWidths with the column range 0 to kListCols + 1, so it has an
// entry for the row header in column 0 and one past the last data column, besides those of the 13
// headings.
const QList<double>& defaultWidths()
{
    static const QList<double> widths = {5, 11.25, 16.5, 15, 7.5, 18, 20, 10, 14.3, 10, 10, 15, 15, 15, 12};
    return widths;
}

// LoadData reads the widths under this key and Form_Unload saves them under it; the two must agree
// or a user's widths are lost.
QString widthsKey() { return gsRegKey + QStringLiteral("\\Forms\\WO"); }

// Reads from the row the instance stands on, so a row's values must be taken before MoveNext.
QString field(const QString& name, qint16 inst) { return goDB().GetField(name, inst); }

// A date column and its time column as one value; invalid when there is no date.
QDateTime dateTimeOf(const QString& dateText, const QString& timeText)
{
    const QDate d = platform::parseShortDate(dateText);
    if (!d.isValid())
        return QDateTime();
    QTime t = QTime::fromString(modZTQ::TimePart(timeText, true), QStringLiteral("HH:mm:ss"));
    // A time that is empty or does not parse counts as midnight, so a valid date is kept rather
    // than thrown away with its time.
    if (!t.isValid())
        t = QTime(0, 0);
    return QDateTime(d, t);
}

// Reads the requests in the order the query gives them. A key that yields no SQL gives an empty
// list, just as an order without requests does.
QList<frmDocumentWO::RequestRow> readRequests(const QString& sKey)
{
    QList<frmDocumentWO::RequestRow> rows;
    const QString sql = WorkOrderSql::RequestsOfOrderQuery(sKey);
    if (sql.isEmpty())
        return rows;
    clsDBINST q;
    q.sSql(sql);
    // One more than the list shows, so that the list can tell it stopped.
    while (goDB().SnapshotOK(q.inst) && rows.size() <= frmDocumentWO::kMaxListRows) {
        const qint16 i = q.inst;
        // The braces fill RequestRow by position, so this order has to follow the order of the
        // fields in the struct. All of them are text, and the compiler would not notice two that
        // were swapped.
        rows.append({field("wr_id", i), field("status", i), field("description", i), field("date_requested", i),
                     field("prob_type", i), field("requestor", i), field("bl_id", i), field("fl_id", i),
                     field("rm_id", i), field("eq_id", i), field("phone", i), field("wo_id", i), field("tr_id", i),
                     field("vn_id", i), field("priority", i)});
        goDB().MoveNext(q.inst);
    }
    return rows;
}

// Returns nothing both when the key yields no SQL and when no row is found; the caller treats the
// two alike. On success it also fills loaded, which later saves are compared against.
std::optional<frmDocumentWO::Record> readFromDatabase(const QString& sKey, LoadedRow& loaded)
{
    const QString sql = WorkOrderSql::OrderQuery(sKey);
    if (sql.isEmpty())
        return std::nullopt;
    clsDBINST q;
    q.sSql(sql);
    if (!goDB().SnapshotOK(q.inst))
        return std::nullopt;
    const qint16 i = q.inst;
    // Taken while the instance still stands on the order's row, from the same read as the fields
    // below, so what is shown and what is remembered belong together.
    loaded.Take(i);
    frmDocumentWO::Record r;
    r.description = field("description", i);
    r.name_of_contact = field("name_of_contact", i);
    r.name_authorized = field("name_authorized", i);
    r.name_of_planner = field("name_of_planner", i);
    r.ac_id = field("ac_id", i);
    r.tr_id = field("tr_id", i);
    r.bl_id = field("bl_id", i);
    r.priority = field("priority", i);
    r.completed_by = field("completed_by", i);
    r.project_id = field("project_id", i);
    r.created = dateTimeOf(field("date_created", i), field("time_created", i));
    r.assigned = dateTimeOf(field("date_assigned", i), field("time_assigned", i));
    r.issued = dateTimeOf(field("date_issued", i), field("time_issued", i));
    r.completed = dateTimeOf(field("date_completed", i), field("time_completed", i));
    r.requests = readRequests(sKey);
    return r;
}

// A label that shows its text on one line, cut with "..." to its width;
// text() stays the whole text.
class CutLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The cut is made only while painting. The label's text() has to stay whole, since
    // ValidatePriority compares it and the tooltip repeats it in full.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = contentsRect();
        p.setPen(palette().color(foregroundRole()));
        p.drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

} // namespace

// Builds the widgets first and connects their signals at the end, since the handlers reach several
// widgets at once. The fields stay empty here; LoadData fills them.
frmDocumentWO::frmDocumentWO(QWidget* parent)
    : DocumentForm(QStringLiteral("WO"), QStringLiteral("WO"), QStringLiteral("Work Order "), parent)
{
    setObjectName(QStringLiteral("frmDocumentWO"));
    HelpPages::SetPage(this, QStringLiteral("work-order.html"));
    MAPIM = std::make_unique<platform::mail::MapiMessages>();
    auto* layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    layout->addWidget(SSTab1, 1);
    AddDescriptionAndButtons(layout);
    // The description box comes from the shared helper, which put it in the outer layout. It is
    // taken out again so that it can go into the frame on the first tab, while the buttons stay
    // below the tabs.
    layout->removeWidget(txtDesc);

    auto textField = [this](const char* name, bool lookup) {
        auto* f = new fpText(this);
        f->setObjectName(QLatin1String(name));
        if (lookup)
            f->SetButtonStyle(fpField::LookupButton);
        return f;
    };
    auto dateField = [this](const char* name) {
        auto* f = new fpDateTime(this);
        f->setObjectName(QLatin1String(name));
        f->SetMode(fpDateTime::Mode::DateTime);
        return f;
    };

    // " Work Order "
    auto* page1 = new QWidget(SSTab1);
    auto* grid = new QGridLayout;
    fptContact = textField("fptContact", true);
    fptAuthorized = textField("fptAuthorized", true);
    fptPlanned = textField("fptPlanned", true);
    fpdRequested = dateField("fpdRequested");
    fptAccount = textField("fptAccount", true);
    fptTrade = textField("fptTrade", true);
    fptBldg = textField("fptBldg", true);
    // The priority has spin buttons instead of a lookup button, so its list needs the separate
    // browse button. It is also why RunLookup treats this field as a special case.
    fptPri = textField("fptPri", false);
    fptPri->SetButtonStyle(fpField::SpinButtons);
    fptPri->SetDigitsOnly(true);
    lblPriDesc = new CutLabel(this);
    lblPriDesc->setObjectName(QStringLiteral("lblPriDesc"));
    // The description keeps to one line of its own box beside the field,
    // cut to the width it has: however long it is, no field moves.
    lblPriDesc->setWordWrap(false);
    // With the Ignored policy the layout pays no heed to the width of the text, so a long
    // description cannot widen the column.
    lblPriDesc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblPriDesc->setFixedHeight(fptPri->sizeHint().height());
    cmdBrowsePri = new QPushButton(QStringLiteral("..."), this);
    cmdBrowsePri->setObjectName(QStringLiteral("cmdBrowsePri"));
    cmdBrowsePri->setAutoDefault(false);
    // The position in each list is the grid row. The left list fills rows 0 to 3, the right one
    // rows 0 to 2, which leaves row 3 on the right for the priority.
    const QList<QPair<const char*, QWidget*>> left = {{"Contact:", fptContact},
                                                      {"Authorized By:", fptAuthorized},
                                                      {"Planned By:", fptPlanned},
                                                      {"Requested at:", fpdRequested}};
    const QList<QPair<const char*, QWidget*>> right = {
        {"Account:", fptAccount}, {"Pri. Trade:", fptTrade}, {"&Bldg. Code:", fptBldg}};
    for (int r = 0; r < left.size(); ++r) {
        auto* l = new QLabel(QLatin1String(left[r].first), this);
        l->setBuddy(left[r].second);
        grid->addWidget(l, r, 0);
        grid->addWidget(left[r].second, r, 1);
    }
    for (int r = 0; r < right.size(); ++r) {
        auto* l = new QLabel(QLatin1String(right[r].first), this);
        l->setBuddy(right[r].second);
        grid->addWidget(l, r, 2);
        // Spans columns 3 and 4, as the priority row does, so that the right-hand fields line up.
        grid->addWidget(right[r].second, r, 3, 1, 2);
    }
    auto* priLabel = new QLabel(QStringLiteral("&Priority:"), this);
    priLabel->setBuddy(fptPri);
    grid->addWidget(priLabel, 3, 2);
    auto* pri = new QHBoxLayout;
    pri->addWidget(fptPri);
    pri->addWidget(cmdBrowsePri);
    pri->addWidget(lblPriDesc, 1);
    grid->addLayout(pri, 3, 3, 1, 2);
    // The field columns share what the labels leave.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The code (two digits) and the button take what they need; the
    // description has the rest.
    cmdBrowsePri->setFixedSize(fptPri->sizeHint().height(), fptPri->sizeHint().height());
    // The width is two and a half times the field's height in whole pixels: a height of 20 gives
    // 50, and 21 gives 52.
    fptPri->setFixedWidth(fptPri->sizeHint().height() * 5 / 2);
    auto* descFrame = new QGroupBox(QStringLiteral("Primary Work &Description"), this);
    auto* descLayout = new QVBoxLayout(descFrame);
    descLayout->addWidget(txtDesc);
    auto* v1 = new QVBoxLayout(page1);
    v1->addLayout(grid);
    v1->addWidget(descFrame, 1);
    SSTab1->addTab(page1, QStringLiteral(" Work Order "));

    // " TimeLine "
    auto* page2 = new QWidget(SSTab1);
    auto* dates = new QGroupBox(QStringLiteral("Dates"), page2);
    auto* dg = new QGridLayout(dates);
    fpdAssigned = dateField("fpdAssigned");
    fpdIssued = dateField("fpdIssued");
    fpdCompleted = dateField("fpdCompleted");
    dg->addWidget(new QLabel(QStringLiteral("Assigned:"), this), 0, 0);
    dg->addWidget(fpdAssigned, 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("Issued:"), this), 1, 0);
    dg->addWidget(fpdIssued, 1, 1);
    dg->addWidget(new QLabel(QStringLiteral("Completed:"), this), 2, 0);
    dg->addWidget(fpdCompleted, 2, 1);
    auto* complete = new QGroupBox(QStringLiteral("Complete Work Order"), page2);
    auto* cg = new QGridLayout(complete);
    fptCompletedBy = textField("fptCompletedBy", true);
    cmdComplete = new QPushButton(QStringLiteral("Complete Order"), this);
    cmdComplete->setObjectName(QStringLiteral("cmdComplete"));
    cmdComplete->setAutoDefault(false);
    cg->addWidget(new QLabel(QStringLiteral("Completed By:"), this), 0, 0);
    cg->addWidget(fptCompletedBy, 0, 1);
    cg->addWidget(cmdComplete, 1, 1);
    auto* v2 = new QHBoxLayout(page2);
    v2->addWidget(dates, 1);
    v2->addWidget(complete, 1);
    SSTab1->addTab(page2, QStringLiteral(" TimeLine "));

    // " Links "
    auto* page3 = new QWidget(SSTab1);
    auto* project = new QGroupBox(QStringLiteral("Assigned Project"), page3);
    auto* pg = new QHBoxLayout(project);
    fptProject = textField("fptProject", true);
    pg->addWidget(new QLabel(QStringLiteral("Project Code:"), this));
    pg->addWidget(fptProject, 1);
    auto* requests = new QGroupBox(QStringLiteral("Work Requests"), page3);
    auto* rg = new QVBoxLayout(requests);
    spdWR = new SpreadGrid(this);
    spdWR->setObjectName(QStringLiteral("spdWR"));
    spdWR->SetMaxCols(kListCols);
    // The list has no rows until fillList sets the count from the requests it was given.
    spdWR->SetMaxRows(0);
    for (int c = 1; c <= kListCols; ++c)
        spdWR->SetColCellType(c, SpreadGrid::CellType::Static());
    rg->addWidget(spdWR);
    auto* v3 = new QVBoxLayout(page3);
    v3->addWidget(project);
    v3->addWidget(requests, 1);
    SSTab1->addTab(page3, QStringLiteral(" Links "));

    resize(modZTQ::TwipsToPixels(kWidthTwips), modZTQ::TwipsToPixels(kHeightTwips));

    // Events.
    connect(cmdSave, &QPushButton::clicked, this, [this]() { cmdSave_Click(); });
    // The shortcut works only while the focus is in this window or its children, so Escape does
    // not close another document. It clicks the Close button, so both ways of closing run the same
    // code.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, cmdClose, &QPushButton::click);
    SetMemoLimit(txtDesc, kDescMax);
    ConnectCodeFields();
    // The date fields are not part of ConnectCodeFields, so they mark the window as changed here.
    for (fpDateTime* f : {fpdRequested, fpdAssigned, fpdIssued, fpdCompleted})
        connect(f, &fpField::Change, this, [this]() { bFormDirty = true; });
    // The label must follow each change of the code, typed or set by the program, because
    // ValidatePriority judges the label and not the field.
    connect(fptPri, &fpField::Change, this, [this]() {
        refreshPriorityLabel();
        bFormDirty = true;
    });
    connect(fptPri, &fpField::ButtonHit, this, [this](int b) { fptPri_ButtonHit(b); });
    connect(cmdBrowsePri, &QPushButton::clicked, this, [this]() { RunLookup(fptPri); });
    connect(cmdComplete, &QPushButton::clicked, this, [this]() { cmdComplete_Click(); });
    connect(spdWR, &SpreadGrid::Click, this, [this](int col, int row) { spdWR_Click(col, row); });
    // The handlers receive the key by reference, and setting it to 0 drops it. This one drops the
    // typed character; the next one drops the keys that do not move about the list.
    connect(spdWR, &SpreadGrid::KeyPress, this, [](int& ch) { ch = 0; });
    connect(spdWR, &SpreadGrid::KeyDown, this, [](int& key, Qt::KeyboardModifiers) {
        // Typing goes nowhere; moving about the list still works.
        if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right &&
            key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Home && key != Qt::Key_End &&
            key != Qt::Key_Tab && key != Qt::Key_Backtab)
            key = 0;
    });
}

frmDocumentWO::~frmDocumentWO() = default;

void frmDocumentWO::DocumentLoading()
{
    setWindowTitle(QStringLiteral("Work Order ") + sKey);
    platform::yield();
}

// Returns false after the not-found message, with the fields left as they were. The baseline is
// set last and from the widgets, not from the record, so that any change a field makes to a value
// while showing it does not count as the user's edit.
bool frmDocumentWO::LoadData()
{
    platform::WaitCursor wait;
    const std::optional<Record> r = readFromDatabase(sKey, LoadedOrder);
    if (!r) {
        ShowNotFound(sKey);
        return false;
    }
    fptContact->SetText(r->name_of_contact);
    fptAuthorized->SetText(r->name_authorized);
    fptPlanned->SetText(r->name_of_planner);
    fptAccount->SetText(r->ac_id);
    fptTrade->SetText(r->tr_id);
    fptBldg->SetText(r->bl_id);
    fptPri->SetText(r->priority);
    fptCompletedBy->SetText(r->completed_by);
    fptProject->SetText(r->project_id);
    fpdRequested->SetValue(r->created);
    fpdAssigned->SetValue(r->assigned);
    fpdIssued->SetValue(r->issued);
    fpdCompleted->SetValue(r->completed);
    txtDesc->setPlainText(r->description);
    SSTab1->setCurrentIndex(0);
    fillList(r->requests);

    // What the rest of the loading does once the row is there.
    spdWR->ReadColWidths(widthsKey(), 0, kListCols + 1, defaultWidths());
    // iCnt is used as the index of the last code: 0 means one code and a negative number means
    // none. Without codes the browse button and the label are hidden, and the priority is not
    // checked.
    const bool codes = goPriorityLookup && goPriorityLookup->iCnt >= 0;
    cmdBrowsePri->setVisible(codes);
    lblPriDesc->setVisible(codes);
    // The last code in the lookup is taken as the highest, which holds only while the lookup is in
    // ascending order. It is the ceiling for the up button in fptPri_ButtonHit.
    m_highestPriority = codes ? goPriorityLookup->FetchKey(goPriorityLookup->iCnt).toString() : QString();
    refreshPriorityLabel();
    for (int c = 1; c <= kListCols; ++c)
        spdWR->SetText(c, 0, QLatin1String(kHeadings[c - 1]));
    // Widths set by the program are not the user's. Clearing the mark keeps Form_Unload from
    // storing them unless the user drags a column afterwards.
    spdWR->SetUserChangedWidths(false);
    // What the loaded window would write: a save writes what differs from it.
    LoadedOrder.SetBaseline(WorkOrderSql::HeaderColumns(shownRecord()));
    return true;
}

// A key that is not a number gives the id 0. An empty issue date leaves the entry's date and time
// as they are instead of clearing them.
void frmDocumentWO::FillOpenDocEntry(OpenDocEntry& e)
{
    e.lWOID = sKey.trimmed().toInt();
    if (!fpdIssued->IsEmpty()) {
        e.dtIssuedDate = fpdIssued->Value().date();
        e.dtIssuedTime = fpdIssued->Value().time();
    }
}

// Publishes the issue date to this window's slot for other windows to read. The slot may be gone,
// and an empty date does not wipe what the entry already holds.
void frmDocumentWO::writeIssueToEntry()
{
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr); e && !fpdIssued->IsEmpty()) {
        e->dtIssuedDate = fpdIssued->Value().date();
        e->dtIssuedTime = fpdIssued->Value().time();
    }
}

// The rows that exist are cleared before the count is set to the full list size, since the range
// to clear is taken from the current count.
void frmDocumentWO::ClearSpreadWO()
{
    spdWR->ClearRange(1, 1, kListCols, spdWR->MaxRows(), true);
    spdWR->SetMaxRows(kMaxListRows);
    spdWR->SetActiveCell(1, 1);
}

// Reads only the requests again; the header fields and the baseline for saving are not touched, so
// unsaved edits remain.
void frmDocumentWO::LoadDataWR()
{
    fillList(readRequests(sKey));
}

void frmDocumentWO::fillList(const QList<RequestRow>& rows)
{
    platform::WaitCursor wait;
    // The empty first entry stands for the heading row, so the index is the grid row itself: the
    // first request is at index 1, as it is in the grid.
    m_rowKeys = QStringList{QString()};
    // readRequests may return one row more than the list shows; that extra row is cut off here.
    const int n = int(qMin<qsizetype>(rows.size(), kMaxListRows));
    spdWR->SetMaxRows(n);
    // The status texts of all the rows in one read.
    QStringList statuses;
    for (int i = 0; i < n; ++i)
        statuses << rows.at(i).status;
    const QHash<QString, QString> statusText = modTavrin::LookupFieldValues(
        QStringLiteral("TVN_STATUS"), QStringLiteral("status_id"), QStringLiteral("description"), statuses, QString());
    QStringList cells;
    cells.reserve(qsizetype(n) * kListCols);
    for (int i = 0; i < n; ++i) {
        const RequestRow& w = rows.at(i);
        // The cells form one flat list that SetTexts breaks into rows of kListCols, so each row
        // must add exactly that many. With 13 columns, the 14th text starts row 2. A status
        // without a description shows as empty, and building A, floor 2, room 15 becomes "A-2-15".
        cells << QStringLiteral("WR-") + w.wr_id << statusText.value(w.status) << w.description << w.date_requested
              << w.prob_type << w.requestor << w.bl_id + QLatin1Char('-') + w.fl_id + QLatin1Char('-') + w.rm_id
              << w.eq_id << w.phone << w.wo_id << w.tr_id << w.vn_id << w.priority;
        // The key is kept without the "WR-" shown in the grid, because spdWR_Click turns it into a
        // number.
        m_rowKeys << w.wr_id;
    }
    spdWR->SetTexts(1, 1, kListCols, cells);
}

// Any column of a row opens its request. A window already open for that request is brought
// forward; otherwise a new one is opened. Rows without a key, such as the heading, do nothing.
void frmDocumentWO::spdWR_Click(int, int row)
{
    const QString key = RowKey(row);
    if (key.isEmpty())
        return;
    const qint32 id = key.toInt();
    for (int slot = 1; slot <= giOpenDocCount; ++slot) {
        const OpenDocEntry* e = modTavrin::OpenDoc(slot);
        // A key that is not a number becomes 0. It must not match, or the click could bring
        // forward an entry whose request id is simply 0.
        if (!e || e->lWRID != id || id == 0)
            continue;
        if (QWidget* w = modTavrin::FindFormByCaption(e->sCaption)) {
            modTavrin::BringForward(w);
            return;
        }
    }
    modTavrin::OpenWRDocument(key);
}

// Without a list the label is left alone. With one, an empty code counts as invalid just like an
// unknown code, so an order cannot be saved without a priority.
void frmDocumentWO::refreshPriorityLabel()
{
    if (!goPriorityLookup || goPriorityLookup->iCnt < 0)
        return;
    const QString code = fptPri->Text();
    lblPriDesc->setText(!code.isEmpty() && goPriorityLookup->FindKeyExist(code)
                            ? goPriorityLookup->FindDescription(code)
                            : kInvalid);
    lblPriDesc->setToolTip(lblPriDesc->text());
}

// Steps the priority by one and keeps it between 0 and the highest code, or 99 when there is no
// list. With "5" as the highest code, up from "4" gives 5, and down from "9" gives 8, which is cut
// to 5. Down from an empty field gives -1, which becomes 0.
void frmDocumentWO::fptPri_ButtonHit(int button)
{
    if (button != fpField::kButtonUp && button != fpField::kButtonDown)
        return;
    // An empty field counts from 0.
    double v = modZTQ::Val(fptPri->Text()) + (button == fpField::kButtonUp ? 1 : -1);
    QString text;
    if (m_highestPriority.isEmpty()) {
        if (v >= 99)
            v = 99;
    } else if (v >= modZTQ::Val(m_highestPriority)) {
        // The code's own text is used rather than the number, so a highest code written with a
        // leading zero keeps its form and is still found in the lookup.
        text = m_highestPriority;
    }
    if (text.isEmpty())
        text = QString::number(v <= 0 ? 0 : qint64(v));
    fptPri->SetText(text);
    refreshPriorityLabel();
    bFormDirty = true;
}

// Depends on refreshPriorityLabel having run since the code last changed. The wait cursor is
// switched off first because the message needs an answer from the user.
bool frmDocumentWO::ValidatePriority()
{
    if (lblPriDesc->text() == kInvalid && goPriorityLookup && goPriorityLookup->iCnt >= 0) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(QStringLiteral("Invalid Priority code."),
                            QStringLiteral("Check information entered for the priority code to make sure it is correct."),
                            0);
        return false;
    }
    return true;
}

// Describes each code field once: its list, and the check that runs when the field is left. The
// priority is not added here; RunLookup builds its description when it is needed.
void frmDocumentWO::ConnectCodeFields()
{
    m_fields = new CodeFieldEditors(m_inLookup, bFormDirty, this);
    using Lookup = std::function<void(CodeLookup&)>;
    const Lookup employees = [](CodeLookup& l) { l = CodeLookup::Employees(); };
    auto list = [](const char* title, const char* table, const char* key, const char* desc,
                   const char* desc2) -> Lookup {
        return [=](CodeLookup& l) { l = CodeLookup::TwoColumns(title, table, key, desc, desc2); };
    };
    // A field with its list and, when given, the table its typed code must be in.
    auto field = [this](fpText* f, Lookup lookup, const char* table = nullptr, const char* key = nullptr) {
        CodeFieldDef d;
        d.field = f;
        d.lookup = std::move(lookup);
        // Without a table no check is attached. That is the case for Completed By and the project
        // code, so leaving those fields does not test the typed text.
        if (table)
            d.onLeave = CodeFieldEditors::Validator(f, table, key);
        return d;
    };
    CodeFieldDef contact = field(fptContact, employees, "em", "em_id");
    // Chosen or not, the contact stands in for empty people fields.
    contact.afterDialog = [this]() {
        if (fptAuthorized->Text().isEmpty())
            fptAuthorized->SetText(fptContact->Text());
        if (fptPlanned->Text().isEmpty())
            fptPlanned->SetText(fptContact->Text());
    };
    CodeFieldDef building = field(fptBldg, [](CodeLookup& l) { l = CodeLookup::Buildings(); }, "bl", "bl_id");
    // The building code is tested on entering the field as well as on leaving it, with the same
    // check.
    building.onEnter = building.onLeave;
    for (const CodeFieldDef& d : {
             contact,
             field(fptAuthorized, employees, "em", "em_id"),
             field(fptPlanned, employees, "em", "em_id"),
             field(fptAccount, list("Select Account", "AC", "ac_id", "ac_id;Account Code", "description;Description"),
                   "ac", "ac_id"),
             field(fptTrade, list("Select Trade Values", "TR", "tr_id", "tr_id;Trade Code", "description;Description"),
                   "tr", "tr_id"),
             building,
             field(fptCompletedBy, employees),
             field(fptProject, list("Select Project Code", "PROJECT", "project_id", "project_id;Project Code",
                                    "description;Project Description")),
         })
        m_fields->Add(d);
}

// Fields registered by ConnectCodeFields are handled by the first call. Of the others, only the
// priority goes on to its own list.
void frmDocumentWO::RunLookup(fpText* f)
{
    if (m_fields->RunLookup(f) || f != fptPri)
        return;
    // The priority's list comes from the button beside its spin field.
    CodeFieldDef pri;
    pri.field = fptPri;
    pri.lookup = [](CodeLookup& l) { l = CodeLookup::Priorities(); };
    m_fields->RunLookup(pri);
}

// The reverse of the filling in LoadData. An empty date becomes an invalid value, the same as
// dateTimeOf gives for a missing date, so the two compare alike. The requests stay empty because
// the header save does not write them.
frmDocumentWO::Record frmDocumentWO::shownRecord() const
{
    auto value = [](const fpDateTime* f) { return f->IsEmpty() ? QDateTime() : f->Value(); };
    Record r;
    r.description = txtDesc->toPlainText();
    r.name_of_contact = fptContact->Text();
    r.name_authorized = fptAuthorized->Text();
    r.name_of_planner = fptPlanned->Text();
    r.ac_id = fptAccount->Text();
    r.tr_id = fptTrade->Text();
    r.bl_id = fptBldg->Text();
    r.priority = fptPri->Text();
    r.completed_by = fptCompletedBy->Text();
    r.project_id = fptProject->Text();
    r.created = value(fpdRequested);
    r.assigned = value(fpdAssigned);
    r.issued = value(fpdIssued);
    r.completed = value(fpdCompleted);
    return r;
}

// The priority is checked before anything else, so an invalid code stops the save with no write
// attempted.
bool frmDocumentWO::WriteDocument()
{
    if (!ValidatePriority())
        return false;
    platform::WaitCursor wait;
    UpdateSearchSpread();
    return writeHeader(shownRecord());
}

// Writes only the columns that differ from the baseline, and returns true only after the commit.
// If another user changed a column this save would write, the save is refused; if they changed
// only other columns, it goes through and their values are shown. Editing the priority while
// someone else edits the trade keeps both edits.
bool frmDocumentWO::writeHeader(const Record& r)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return false;
    const LoadedRow::Columns columns = WorkOrderSql::HeaderColumns(r);
    const QStringList changed = LoadedOrder.Changed(columns);
    const QString gone = QStringLiteral("The work order is no longer in the database.");
    QString refusal;
    QString why;
    bool committed = false;
    LoadedRow::Check stale;  // fields another user changed, which this save leaves alone
    {
        clsDBTransaction transaction;
        // Only the columns about to be written are tested for a conflict. The lock comes before
        // the update, so the row cannot change between the test and the write.
        const LoadedRow::Check check = LoadedOrder.Lock(key, changed);
        if (check.state == LoadedRow::State::Gone) {
            why = gone;
        } else if (check.state == LoadedRow::State::Conflict) {
            // Nothing is written; saving again writes over the other user's values.
            refusal = QStringLiteral("This work order was changed by another user after you opened it.");
            why = LoadedRow::ChangedFields(QStringLiteral("wo"), check.columns);
            LoadedOrder.Adopt(check);
        } else if (!changed.isEmpty()) {
            // An update that reaches no row means the order was deleted, although the statement
            // itself succeeded. With nothing changed there is no update, but the checks for a
            // missing order and for stale columns still run.
            goDB().sSqlDirect(WorkOrderSql::HeaderUpdate(sKey, r, changed));
            if (!goDB().bLastDirectOK)
                why = goDB().sLastDirectError;
            else if (goDB().lLastDirectRows == 0 || !LoadedOrder.Written(key, changed))
                why = gone;
        }
        // Collects the columns this save leaves alone and looks for newer values in them, still
        // inside the transaction, so the answer belongs to the same state of the row as the write.
        if (why.isEmpty()) {
            QStringList others;
            for (const auto& [column, literal] : columns)
                if (!changed.contains(column))
                    others << column;
            stale = LoadedOrder.Stale(key, others);
        }
        // The commit is tried only when no step has left a reason for failure. A failed commit
        // gives its own reason and takes the same error path.
        committed = why.isEmpty() && transaction.commit();
        if (why.isEmpty() && !committed)
            why = transaction.error();
    }
    // The message waits for the transaction's end: no event runs inside it.
    if (!committed) {
        LoadedOrder.Drop();
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(refusal.isEmpty() ? QStringLiteral("Unable to save work order ") + sKey + QLatin1Char('.')
                                              : refusal,
                            why, 0);
        return false;
    }
    // Nobody else changed the order, so what was just written becomes the new baseline and the
    // next save compares against it.
    if (stale.state != LoadedRow::State::Conflict) {
        LoadedOrder.Accept(columns);
        return true;
    }
    // What another user saved meanwhile in fields this save left alone is
    // shown now and counts as loaded: a later save is judged against it.
    LoadedOrder.Adopt(stale);
    showStoredColumns(stale.columns);
    // Must come after showStoredColumns: the baseline is read from the widgets, which by now show
    // the other user's values too. Taken earlier, it would make those values look like edits made
    // here.
    LoadedOrder.Accept(WorkOrderSql::HeaderColumns(shownRecord()));
    UpdateSearchSpread();
    MainLink::SetPanel(QStringLiteral("Status"), LoadedRow::RefreshedNote(QStringLiteral("wo"), stale.columns));
    return true;
}

// Refreshes only the named fields, so the rest of the window keeps its text. Names are compared
// without regard to case.
void frmDocumentWO::showStoredColumns(const QStringList& columns)
{
    const auto stored = [this](const char* column) { return LoadedOrder.Value(QString::fromLatin1(column)); };
    const auto shows = [&columns](const char* a, const char* b = nullptr) {
        return columns.contains(QLatin1String(a), Qt::CaseInsensitive) ||
               (b && columns.contains(QLatin1String(b), Qt::CaseInsensitive));
    };
    const QList<QPair<const char*, fpText*>> texts = {
        {"name_of_contact", fptContact}, {"name_authorized", fptAuthorized}, {"name_of_planner", fptPlanned},
        {"ac_id", fptAccount},           {"tr_id", fptTrade},                {"bl_id", fptBldg},
        {"project_id", fptProject},      {"priority", fptPri},               {"completed_by", fptCompletedBy}};
    for (const auto& [column, f] : texts)
        if (shows(column))
            f->SetText(stored(column));
    const QList<std::tuple<const char*, const char*, fpDateTime*>> dates = {
        {"date_created", "time_created", fpdRequested},
        {"date_assigned", "time_assigned", fpdAssigned},
        {"date_issued", "time_issued", fpdIssued},
        {"date_completed", "time_completed", fpdCompleted}};
    // One field shows both date and time, so a change in either column reloads the pair. If only
    // time_issued changed, the date is read from the stored row as well.
    for (const auto& [date, time, f] : dates)
        if (shows(date, time))
            f->SetValue(dateTimeOf(stored(date), stored(time)));
    if (shows("description"))
        txtDesc->setPlainText(stored("description"));
}

bool frmDocumentWO::SaveDataWO() { return SaveDocument(); }

void frmDocumentWO::cmdSave_Click()
{
    // A save that did not go through keeps the window and its changes.
    if (SaveDataWO())
        Unload();
}

void frmDocumentWO::SaveData() { SaveDataWO(); }

// Takes over what other windows left for this order in slots marked for refresh. A valid issue
// date replaces the one shown, while contact and authorizer only fill empty fields, so typed names
// are kept.
void frmDocumentWO::takeHandedValues()
{
    const qint32 id = sKey.trimmed().toInt();
    for (int slot = 1; slot <= giOpenDocCount; ++slot) {
        const OpenDocEntry* e = modTavrin::OpenDoc(slot);
        if (!e || e->lWOID != id || !e->bRefresh)
            continue;
        // Remembered so that the window is marked as changed only when a name was really filled
        // in.
        const QString contact = fptContact->Text();
        const QString authorized = fptAuthorized->Text();
        if (e->dtIssuedDate.isValid()) {
            // A date handed over without a valid time is shown as midnight, as dateTimeOf does
            // when loading.
            fpdIssued->SetValue(QDateTime(e->dtIssuedDate, e->dtIssuedTime.isValid() ? e->dtIssuedTime : QTime(0, 0)));
            bFormDirty = true;
        }
        if (fptContact->Text().isEmpty())
            fptContact->SetText(e->sContact);
        if (fptAuthorized->Text().isEmpty())
            fptAuthorized->SetText(e->sAuthorized);
        if (fptContact->Text() != contact || fptAuthorized->Text() != authorized)
            bFormDirty = true;
        // A request window of this order wrote these into the row: they are
        // no other user's change that a save of this window must refuse.
        LoadedOrder.Refresh(modZTQ::SqlKeyFromText(sKey),
                            {QStringLiteral("date_issued"), QStringLiteral("time_issued"),
                             QStringLiteral("name_of_contact"), QStringLiteral("name_authorized")});
    }
}

// The first activation places the window in the top left corner. Later ones collect values from
// other windows, which may have changed the order while this one was in the background.
void frmDocumentWO::DocumentActivated(bool first)
{
    if (first) {
        if (QMdiSubWindow* sub = SubWindow())
            sub->move(0, 0);
    } else {
        takeHandedValues();
    }
    glCurWOID = sKey.trimmed().toInt();
    SetTools({QStringLiteral("mnuSave")}, true);
    SetTools({QStringLiteral("mnuListOpen"), QStringLiteral("mnuNextNew")}, false);
}

// Leaving the window is the moment its issue date is published, so a request window activated next
// can find it in the slot.
void frmDocumentWO::Form_Deactivate()
{
    DocumentForm::Form_Deactivate();
    writeIssueToEntry();
}

// Saves the same column range that LoadData reads, and only after the user has changed a width, so
// the defaults are not stored as a choice.
void frmDocumentWO::Form_Unload()
{
    DocumentForm::Form_Unload();
    if (spdWR->UserChangedWidths())
        spdWR->SaveColWidths(widthsKey(), 0, kListCols + 1);
}

void frmDocumentWO::resizeEvent(QResizeEvent* event)
{
    DocumentForm::resizeEvent(event);
    // The window keeps its size in the normal state.
    QMdiSubWindow* sub = SubWindow();
    // Resizing the subwindow below sends another resize event here; the flag stops that one from
    // starting over. A maximized or minimized window keeps the size it was given.
    if (!sub || m_holdingSize || sub->isMinimized() || sub->isMaximized())
        return;
    const QSize target(modZTQ::TwipsToPixels(kWidthTwips), modZTQ::TwipsToPixels(kHeightTwips));
    if (event->size() == target)
        return;
    m_holdingSize = true;
    // The event gives the size of the content, while the subwindow also has a frame and title bar.
    // Adding only the difference keeps that margin: for a target of 540 by 378, content of 600 by
    // 400 in a subwindow of 610 by 430 leads to 550 by 408.
    sub->resize(sub->size() + (target - event->size()));
    m_holdingSize = false;
}

// Lets other code open a work order by its kind and key without knowing this class. It has to run
// before the first such request; of the request, only the key is used.
void frmDocumentWO::RegisterOpeners()
{
    DocumentOpeners::Set(DocumentOpeners::kWorkOrder, [](const DocumentOpeners::Request& r) {
        modTavrin::OpenDocumentWindow<frmDocumentWO>(r.sKey);
    });
}
