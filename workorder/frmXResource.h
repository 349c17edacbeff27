#pragma once
// The detail dialogs of the hour-based resource rows of a work request:
// frmXLabor (a craftsperson), frmXTrade, frmXTool and frmXType (a tool type).
// They are one family, frmXResource, that differs by kind:
//
//   kind       rate row               double time  work type  extra       recalculated when shown
//   labour     CF by cf_id = sCode    yes          yes        -           no
//   trade      TR by tr_id = sCode    yes          yes        -           no
//   tool       TT by tool_type = txtTT  no         no         txtTT       yes, then not dirty
//   tool type  TT by tool_type = sCode  no         no         spdTypes    yes, the grid, not dirty
//
// Recalculate: cost = rate x hours (estimated and straight at rate_hourly,
// over at rate_over, double at rate_double), total cost = the sum of the
// actual costs, only when the rate row exists (the tool dialog sums them in
// any case); total hours = the sum of the hours, difference = total hours
// less the estimate, always. An empty field or rate counts 0.
//
// What marks the dialog changed: the hours, the dates, the work type and the
// comments; in every kind but labour the costs too. In the labour dialog a
// start or end whose time of day is midnight (a date without a time) takes
// the current time of day.
//
// Controls a kind does not have are nullptr: the double-time fields and
// cmbWorkType in the tool kinds, txtTT outside the tool dialog, spdTypes
// outside the tool-type dialog.

#include "workorder/frmXDetail.h"

#include <QStringList>

class SpreadGrid;
class fpText;

class frmXResource : public frmXDetail {
    Q_OBJECT
public:
    enum class Kind { Labor, Trade, Tool, ToolType };
    Kind ResourceKind() const { return m_kind; }
    bool HasDoubleTime() const;

    // "Hours"
    fpDoubleSingle* fpddHoursEstimated = nullptr;
    fpDoubleSingle* fpddHoursStraight = nullptr;
    fpDoubleSingle* fpddHoursOver = nullptr;
    fpDoubleSingle* fpddHoursDouble = nullptr;
    fpDoubleSingle* fpddHoursTotal = nullptr;
    fpDoubleSingle* fpddHoursDiff = nullptr;
    // "Costs" (frameCosts)
    fpDoubleSingle* fpddCostEstimated = nullptr;
    fpDoubleSingle* fpddCostStraight = nullptr;
    fpDoubleSingle* fpddCostOver = nullptr;
    fpDoubleSingle* fpddDouble = nullptr;
    fpDoubleSingle* fpddTotal = nullptr;
    // "Dates" (with fpdAssigned)
    fpDateTime* fpdStart = nullptr;
    fpDateTime* fpdEnd = nullptr;
    // "Work Type": the seven texts of WorkTypes(); set it with SetListText.
    QComboBox* cmbWorkType = nullptr;
    // Tool dialog: the tool's type (read-only), the key of its rate row.
    fpText* txtTT = nullptr;
    // Tool-type dialog: the type's TT row, columns 1 to 8.
    SpreadGrid* spdTypes = nullptr;

    static QStringList WorkTypes();

    void cmdRecalc_Click() override;
    void Form_Activate() override;
    // The tool-type grid from TT (tool-type dialog).
    void LoadToolTypes();

protected:
    frmXResource(Kind kind, QWidget* parent);

private:
    void fillInMidnight(fpDateTime* field);
    Kind m_kind;
    bool m_filling = false;
};

class frmXLabor : public frmXResource {
    Q_OBJECT
public:
    explicit frmXLabor(QWidget* parent = nullptr) : frmXResource(Kind::Labor, parent) {}
};

class frmXTrade : public frmXResource {
    Q_OBJECT
public:
    explicit frmXTrade(QWidget* parent = nullptr) : frmXResource(Kind::Trade, parent) {}
};

class frmXTool : public frmXResource {
    Q_OBJECT
public:
    explicit frmXTool(QWidget* parent = nullptr) : frmXResource(Kind::Tool, parent) {}
};

class frmXType : public frmXResource {
    Q_OBJECT
public:
    explicit frmXType(QWidget* parent = nullptr) : frmXResource(Kind::ToolType, parent) {}
};
