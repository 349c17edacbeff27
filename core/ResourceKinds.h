#pragma once
// The six kinds of resource a work request carries, in one table: the type
// word the grids show, the kind letter the windows keep, the line table and
// its key and estimate columns, the table of the codes with the list that
// offers them, the rate table of the re-costing, the table of a PM step's
// resources of the kind, and the name the conflicts list gives it. Every
// window that handles resource lines takes these from here.
//
// Parts are kept by parts mode (core/Stock): the lines of WRPT in
// single-location mode, the lines of type "M" in TVN_WRPT by location;
// other costs are the lines of type "NI" in TVN_WRPT. Labour and tool lines,
// and single-location part lines, are keyed by their code with the date and
// time assigned; trade and tool type lines by their code alone; TVN_WRPT
// lines by their own line id.
//
// The request's totals take the estimated labour from its trades and the
// booked labour from its labour lines, each falling back to the other kind
// when the request has none of it; the same between tool types (estimate)
// and tools (booked). PickTotals is that rule, for the request window (in
// single precision) and the re-costing (in double precision) alike.

#include "core/Stock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace ResourceKinds {

enum class Id { Trade, Tool, Part, Other, Labor, ToolType };
inline constexpr int kCount = 6;

struct Kind {
    Id id;
    QString word;            // "TRADE", "TOOL", "PART", "OTHER", "LABOR", "T-TYPE"
    QString letter;          // "T", "A", "P", "N", "C", "Y"
    QString name;            // "Trade", "Tool", "Part", "Other", "Labor", "Tool Type"
    QString codeColumn;      // tr_id, tool_id, part_id, part_code, cf_id, tool_type
    QString estimateColumn;  // hours_est, or qty_estimated for parts and other costs
    bool datedKey = false;   // the line's key holds its date and time assigned
    // The table of the codes, its column that describes a code, and the list
    // that offers them (caption and heading of the code column); other costs
    // have no code table.
    QString codeTable;       // TR, TL, PT, CF, TT
    QString descColumn;      // description, tool_type, description, name, description
    QString lookupTitle;     // "Select Trade", "Select Tool", "Select Part", "Select Craftsperson", "Select Tool Type"
    QString codeHeading;     // "Trade Code", "Tool Code", "Part Code", "Craftsperson Code", "Tool Type"
    QString descHeading;     // "Description", or "Name" for craftspersons
    // The rate table of a line's costs, keyed by the code (a tool by its tool
    // type), and its rate columns: straight, over and double time (a part
    // its standard unit cost). Other costs carry their own rate.
    QString rateTable;       // TR, TT, PT, CF, TT
    QString rateKey;         // tr_id, tool_type, part_id, cf_id, tool_type
    QStringList rateColumns;
    // A PM step's resources of the kind (trades, tool types, parts).
    QString stepTable;       // PMPSTR, PMPSTT, PMPSPT
    QString stepAmountColumn; // hours_req, qty_required
};

// The kinds in the order a request's lines are read: TRADE, TOOL, PART,
// OTHER, LABOR, T-TYPE.
const std::array<Kind, kCount>& All();
const Kind& Of(Id id);
// The kind of a type word or a letter; nullptr for any other text.
const Kind* ByWord(const QString& word);
const Kind* ByLetter(const QString& letter);

// The table of a request's lines of the kind.
QString LineTable(const Kind& kind, Stock::Mode mode = Stock::CurrentMode());
// The type of its lines in TVN_WRPT ("M" parts by location, "NI" other
// costs); empty for a kind whose lines have a table of their own.
QString LineType(const Kind& kind, Stock::Mode mode = Stock::CurrentMode());
// Whether its lines are found by their own line id (TVN_WRPT).
bool KeyedByLine(const Kind& kind, Stock::Mode mode = Stock::CurrentMode());
// Whether its lines are keyed by their date and time assigned as well as
// their code (parts: in single-location mode only).
bool KeyedByDate(const Kind& kind, Stock::Mode mode = Stock::CurrentMode());

// The read of a kind's lines of the requests that `requests` picks (the rest
// of a condition on wr_id: "= 12", "in (1,2)"), each with the description of
// its code from the code table (a tool with its tool id and tool type; other
// costs have no code table), in the line table's order.
QString LinesQuery(const Kind& kind, const QString& requests, Stock::Mode mode = Stock::CurrentMode());

// Whether its lines book double time beside straight and over time (trades
// and labour; tools and tool types have no double time).
bool HasDoubleTime(const Kind& kind);

// --- the request's totals ------------------------------------------------------------

// What the lines of one kind add up to; `present` once the request has a
// line of the kind, whatever its amounts.
template <typename Number>
struct Sums {
    Number estHours{};
    Number estCost{};
    Number actCost{};
    bool present = false;
};

// The eleven totals, named by their WR columns.
template <typename Number>
struct Totals {
    Number est_labor_hours{};
    Number cost_est_labor{}, cost_labor{};
    Number cost_est_tools{}, cost_tools{};
    Number cost_est_parts{}, cost_parts{};
    Number cost_est_other{}, cost_other{};
    Number cost_est_total{}, cost_total{};
};

// The totals of the kinds' sums (indexed by Id) by the rule above; each
// total adds parts, labour, tools and other in that order, each addition
// kept in the precision of Number.
template <typename Number>
Totals<Number> PickTotals(const std::array<Sums<Number>, kCount>& sums)
{
    auto of = [&sums](Id id) -> const Sums<Number>& { return sums[size_t(id)]; };
    const Sums<Number>& trade = of(Id::Trade);
    const Sums<Number>& labor = of(Id::Labor);
    const Sums<Number>& tool = of(Id::Tool);
    const Sums<Number>& type = of(Id::ToolType);
    Totals<Number> t;
    t.est_labor_hours = trade.present ? trade.estHours : labor.estHours;
    t.cost_est_labor = trade.present ? trade.estCost : labor.estCost;
    t.cost_labor = labor.present ? labor.actCost : trade.actCost;
    t.cost_est_tools = type.present ? type.estCost : tool.estCost;
    t.cost_tools = tool.present ? tool.actCost : type.actCost;
    t.cost_est_parts = of(Id::Part).estCost;
    t.cost_parts = of(Id::Part).actCost;
    t.cost_est_other = of(Id::Other).estCost;
    t.cost_other = of(Id::Other).actCost;
    Number est = t.cost_est_parts;
    est += t.cost_est_labor;
    est += t.cost_est_tools;
    est += t.cost_est_other;
    t.cost_est_total = est;
    Number act = t.cost_parts;
    act += t.cost_labor;
    act += t.cost_tools;
    act += t.cost_other;
    t.cost_total = act;
    return t;
}

} // namespace ResourceKinds
