/*
 * Builds and runs one dialog class for four kinds of hour-based rows, whose differences sit in a
 * table of flags and names. The constructor creates just the controls a kind needs and leaves the
 * others null, so the later steps test those pointers or the table instead of the kind.
 * Recalculating looks up one rate row, writes costs and hours into the fields and marks the dialog
 * changed. Showing a tool or tool type runs the same recalculation, loads the grid where there is
 * one, and clears the mark last, so the opener must have filled the fields and the key before
 * that.
 */
#include "workorder/frmXResource.h"

#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "core/HelpPages.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// How the kinds of the family differ.
struct KindInfo {
    const char* caption;       // the design caption (the opener sets its own)
    // Table and key column are joined into the query as they stand, so they must stay fixed names;
    // only the key value passes through SqlText.
    const char* rateTable;
    const char* rateKey;
    bool keyFromToolType;      // the rate row is found by txtTT, not sCode
    bool doubleTime;           // double-time hours, cost and rate, work type list
    bool totalWithoutRow;      // total cost summed even without a rate row
    bool recalcWhenShown;      // recalculated (and not dirty) when shown
    bool costsMarkDirty;       // typing a cost marks the dialog changed
    bool midnightFill;         // a midnight start or end takes the current time
    const char* notesLabel;
};

// The array is indexed by the numeric value of Kind, so its rows must keep the order Labor, Trade,
// Tool, ToolType. A kind added to the enum needs its row at the same position.
const KindInfo& info(frmXResource::Kind kind)
{
    static const KindInfo kinds[] = {
        {"Labor (Craftsperson) Detail", "CF", "cf_id", false, true, false, false, false, true, "Comments"},
        {"Trade Detail", "TR", "tr_id", false, true, false, false, true, false, "Comments"},
        {"Tool Detail", "TT", "tool_type", true, false, true, true, true, false, "Comments:"},
        {"Tool Type Detail", "TT", "tool_type", false, false, false, true, true, false, "Comments:"},
    };
    return kinds[int(kind)];
}

// This count sizes both arrays below and is also the row width with which LoadToolTypes hands over
// its cells. A column and its heading share an index: rate_hourly at index 5 fills grid column 6,
// under "Hourly Rate".
constexpr int kTypeCols = 8;
const char* const kTypeColumns[kTypeCols] = {"tool_type", "description", "total_quantity", "reserved_qty",
                                             "out_of_svc_qty", "rate_hourly", "rate_over", "std_hours_avail"};
const char* const kTypeHeadings[kTypeCols] = {"Tool Type", "Description", "Total Qty", "Reserved",
                                              "Out of Service", "Hourly Rate", "Overtime Rate", "Std. Hours"};

} // namespace

QStringList frmXResource::WorkTypes()
{
    return {QStringLiteral("Unspecified"), QStringLiteral("Work"), QStringLiteral("Material Pickup"),
            QStringLiteral("Job Setup or Prep"), QStringLiteral("Travel Time"),
            QStringLiteral("Wait for Security"), QStringLiteral("Wait for Client")};
}

bool frmXResource::HasDoubleTime() const { return info(m_kind).doubleTime; }

// The base class is built before m_kind is set, so the caption is looked up from the parameter and
// not from the member.
frmXResource::frmXResource(Kind kind, QWidget* parent)
    : frmXDetail(QString::fromLatin1(info(kind).caption), parent), m_kind(kind)
{
    HelpPages::SetPage(this, QStringLiteral("resource-details.html"));
    const KindInfo& k = info(kind);
    auto* body = new QVBoxLayout(this);
    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr;
    AddColumns(body, left, right);

    if (kind == Kind::Tool) {
        auto* row = new QHBoxLayout;
        txtTT = new fpText(this);
        txtTT->setObjectName(QStringLiteral("txtTT"));
        txtTT->SetReadOnly(true);
        row->addWidget(new QLabel(QStringLiteral("Tool Type:"), this));
        row->addWidget(txtTT, 1);
        left->addLayout(row);
    }

    QGridLayout* hours = AddFrame(left, QStringLiteral("Hours"));
    // Counting the grid rows as they are added closes the gap where "Double" is missing: "Total"
    // lands in row 4 with double time and in row 3 without.
    int r = 0;
    fpddHoursEstimated = AddNumber(hours, r++, QStringLiteral("Estimated"));
    fpddHoursStraight = AddNumber(hours, r++, QStringLiteral("Straight"));
    fpddHoursOver = AddNumber(hours, r++, QStringLiteral("Over"));
    if (k.doubleTime)
        fpddHoursDouble = AddNumber(hours, r++, QStringLiteral("Double"));
    fpddHoursTotal = AddNumber(hours, r++, QStringLiteral("Total"));
    fpddHoursDiff = AddNumber(hours, r++, QStringLiteral("Difference"));

    QGridLayout* costs = AddFrame(right, QStringLiteral("Costs"), &frameCosts);
    r = 0;
    fpddCostEstimated = AddNumber(costs, r++, QStringLiteral("Estimated"));
    fpddCostStraight = AddNumber(costs, r++, QStringLiteral("Straight"));
    fpddCostOver = AddNumber(costs, r++, QStringLiteral("Over"));
    if (k.doubleTime)
        fpddDouble = AddNumber(costs, r++, QStringLiteral("Double"));
    fpddTotal = AddNumber(costs, r++, QStringLiteral("Total"));

    QGridLayout* dates = AddFrame(left, QStringLiteral("Dates"));
    fpdAssigned = AddDateTime(dates, 0, QStringLiteral("Assigned"));
    fpdStart = AddDateTime(dates, 1, QStringLiteral("Start"));
    fpdEnd = AddDateTime(dates, 2, QStringLiteral("End"));

    if (k.doubleTime) {
        QGridLayout* work = AddFrame(right, QStringLiteral("Work Type"));
        cmbWorkType = new QComboBox(this);
        cmbWorkType->setObjectName(QStringLiteral("cmbWorkType"));
        cmbWorkType->addItems(WorkTypes());
        // A QComboBox selects its first item by itself when an empty list is filled. Index -1
        // undoes that, so a row without a work type does not show "Unspecified" as if it had been
        // chosen.
        cmbWorkType->setCurrentIndex(-1);
        work->addWidget(cmbWorkType, 0, 0);
        DirtyOn(cmbWorkType);
    }
    if (kind == Kind::ToolType) {
        QGridLayout* types = AddFrame(body, QStringLiteral("Tool Types"));
        spdTypes = new SpreadGrid(this);
        spdTypes->setObjectName(QStringLiteral("spdTypes"));
        spdTypes->SetMaxCols(kTypeCols);
        spdTypes->SetMaxRows(0);
        // Grid columns count from 1 and row 0 holds the headings, hence the c - 1 into the array.
        for (int c = 1; c <= kTypeCols; ++c) {
            spdTypes->SetText(c, 0, QString::fromLatin1(kTypeHeadings[c - 1]));
            spdTypes->SetColCellType(c, SpreadGrid::CellType::Static());
        }
        // The grid only shows: typed keys go nowhere.
        connect(spdTypes, &SpreadGrid::KeyPress, this, [](int& ch) { ch = 0; });
        types->addWidget(spdTypes, 0, 0);
    }

    // The double-time field is null in the tool kinds, so each pointer is tested before it is
    // connected.
    for (fpDoubleSingle* f : {fpddHoursEstimated, fpddHoursStraight, fpddHoursOver, fpddHoursDouble,
                              fpddHoursTotal, fpddHoursDiff})
        if (f)
            DirtyOn(f);
    if (k.costsMarkDirty)
        for (fpDoubleSingle* f : {fpddCostEstimated, fpddCostStraight, fpddCostOver, fpddDouble, fpddTotal})
            if (f)
                DirtyOn(f);
    DirtyOn(fpdAssigned);
    for (fpDateTime* f : {fpdStart, fpdEnd}) {
        DirtyOn(f);
        // The lambda holds its own copy of f, because the loop variable is gone by the time the
        // field changes.
        if (k.midnightFill)
            connect(f, &fpField::Change, this, [this, f]() { fillInMidnight(f); });
    }
    FinishLayout(body, QString::fromLatin1(k.notesLabel));
}

void frmXResource::fillInMidnight(fpDateTime* field)
{
    // A date entered without a time gets the time at which it was entered.
    if (m_filling || field->IsEmpty() || field->Value().time() != QTime(0, 0))
        return;
    // SetValue can raise Change again, which leads back into this method. The flag ends that
    // second call at once, even when the current time is itself midnight and the test above would
    // not stop it. A date typed at 14:30 becomes that date at 14:30.
    m_filling = true;
    field->SetValue(QDateTime(field->Value().date(), QTime::currentTime()));
    m_filling = false;
}

void frmXResource::cmdRecalc_Click()
{
    platform::WaitCursor wait;
    const KindInfo& k = info(m_kind);
    // A tool is priced by its type, so its own code in sCode would not find the rate row; the
    // other kinds use sCode itself.
    const QString key = k.keyFromToolType ? txtTT->Text() : sCode;
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * FROM ") + QLatin1String(k.rateTable) + QStringLiteral(" where ") +
           QLatin1String(k.rateKey) + QStringLiteral(" = ") + modZTQ::SqlText(key));
    const bool found = goDB().SnapshotOK(q.inst);
    // Reads from the row the query now stands on, so it may be called only when found is true.
    auto rate = [&](const char* column) { return modZTQ::Val(goDB().GetField(QLatin1String(column), q.inst)); };
    auto sumCosts = [this]() {
        double total = fpddCostStraight->Value() + fpddCostOver->Value();
        if (fpddDouble)
            total += fpddDouble->Value();
        fpddTotal->SetValue(total);
    };
    if (found) {
        // With a rate_hourly of 20 and a rate_over of 30, 8 straight and 2 overtime hours cost 160
        // and 60, so the total becomes 220. The estimated cost stays out of that total. Costs
        // typed by hand are overwritten here.
        const double hourly = rate("rate_hourly");
        fpddCostEstimated->SetValue(hourly * fpddHoursEstimated->Value());
        fpddCostStraight->SetValue(hourly * fpddHoursStraight->Value());
        fpddCostOver->SetValue(rate("rate_over") * fpddHoursOver->Value());
        if (fpddDouble)
            fpddDouble->SetValue(rate("rate_double") * fpddHoursDouble->Value());
        sumCosts();
    } else if (k.totalWithoutRow) {
        // Without a rate row the single costs stay as typed or loaded, and the tool dialog still
        // brings their total up to date. The other kinds then leave the total alone as well.
        sumCosts();
    }
    double hours = fpddHoursStraight->Value() + fpddHoursOver->Value();
    if (fpddHoursDouble)
        hours += fpddHoursDouble->Value();
    fpddHoursTotal->SetValue(hours);
    // The total is read back from its field, so the difference agrees with what that field holds.
    // 8 straight and 2 overtime hours against an estimate of 12 give -2.
    fpddHoursDiff->SetValue(fpddHoursTotal->Value() - fpddHoursEstimated->Value());
    // Set even when no figure came out different, which is why Form_Activate has to clear it
    // afterwards.
    bFormDirty = true;
}

// Labour and trade return at once and keep the flag as the opener left it. For the tool kinds the
// flag must be cleared last, since the recalculation sets it and an untouched dialog would
// otherwise count as changed.
void frmXResource::Form_Activate()
{
    if (!info(m_kind).recalcWhenShown)
        return;
    cmdRecalc_Click();
    if (spdTypes)
        LoadToolTypes();
    bFormDirty = false;
}

void frmXResource::LoadToolTypes()
{
    if (!spdTypes)
        return;
    platform::WaitCursor wait;
    // Dropping the old rows first keeps a repeated call from leaving the previous type's row in
    // view.
    spdTypes->SetMaxRows(0);
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * FROM TT where tool_type = ") + modZTQ::SqlText(sCode));
    QStringList cells;
    // The fields must be read before MoveNext leaves the row, and without MoveNext the loop would
    // not end.
    while (goDB().SnapshotOK(q.inst)) {
        for (const char* column : kTypeColumns)
            cells << goDB().GetField(QLatin1String(column), q.inst);
        goDB().MoveNext(q.inst);
    }
    // The cells form one flat list, row after row, and kTypeCols tells the grid where each row
    // ends: of 16 cells the first 8 belong to row 1.
    spdTypes->SetTexts(1, 1, kTypeCols, cells);
}
