#pragma once
// Re-costing of the work requests flagged "UC" in WR.tvn_instance: every
// line of such a request (trades, tools, parts, other items, labour, tool
// types) is re-rated from the current rate tables, each line whose cost
// changed is written back, and the request's cost totals and labour hours
// are written into its WR row in the statement that clears the flag.
//
// Where the engine takes set-shaped updates (Dialect::updatesFrom) and no
// transaction of the caller's is open, every flagged request is re-costed at
// once by a few set-shaped statements in one transaction
// (BatchWriter::RunSetWise, SetWiseStatements), with the end state of the
// row-by-row run. Otherwise, and when those statements fail, the run goes
// row by row: the flagged ids are read first and then processed, again and
// again until no flagged request is left that this run has not failed on.
// One request's line updates and its totals go in one transaction: a
// failing statement leaves the request unchanged and flagged for the next
// run. A run started while one is going (from an event handled during its
// yield) returns at once. A run reads the rate of each trade, craftsperson,
// tool type and part once.
//
// Where the two forms differ: the set-shaped one leaves the date and time of a
// by-location part line as stored (the row-by-row one writes them back as it
// read them, without fractions of a second), and it writes a line whose date
// or time holds fractions of a second or lacks its seconds, which the
// row-by-row one finds no row for (its totals count the line all the same).
//
// Amounts are doubles and are written as decimal text of at most 15
// significant digits, so that no cent is lost.
#include "core/Stock.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QtGlobal>

namespace modCalcs {

struct ResourceLine {
    QString sCode;          // empty for OTHER
    QString sToolType;      // TOOL: TL.tool_type of the tool
    QDate dtDate;           // date_assigned (TOOL, PART, LABOR)
    QTime dtTime;           // time_assigned (TOOL, PART, LABOR)
    qint32 lWrptId = 0;     // TVN_WRPT lines
    QString sKind;          // "TRADE", "TOOL", "PART", "OTHER", "LABOR", "T-TYPE"
    double dHoursStraight = 0;   // qty_actual for PART and OTHER
    double dHoursOver = 0;
    double dHoursDouble = 0;
    double dCostStraight = 0;
    double dCostOver = 0;
    double dCostDouble = 0;
    double dRate = 0;            // OTHER: the line's own rate
    double dEstimate = 0;        // hours_est, qty_estimated
    double dCostEstimated = 0;
    double dCostTotal = 0;       // cost_total, cost_actual
    double dHoursTotal = 0;      // LABOR
};

struct Rates {
    double rate1 = 0, rate2 = 0, rate3 = 0;
};

// The totals of one request, as they are written into WR.
struct Totals {
    double estLabor = 0, estParts = 0, estTools = 0, estOther = 0, estTotal = 0;
    double labor = 0, parts = 0, tools = 0, other = 0, total = 0;
    double estLaborHours = 0;
    double actLaborHours = 0;
};

// What a run did, for the caller to report.
struct RunResult {
    int recosted = 0;          // requests whose totals were written
    QStringList failed;        // ids left flagged because a statement failed
    QString error;             // the first failure's text
    // A refused commit, which no box has shown yet (a failed statement has
    // shown its own).
    QString commitError;
    bool nested = false;       // another run was going: this one did nothing
    bool setWise = false;      // the flagged requests were re-costed by the set-shaped statements
};

// The working table of the request in hand.
inline QList<ResourceLine> aLines;
inline qint32 lLineCount = 0;
inline Totals aTotals;

// --- without the database --------------------------------------------------------

// Re-costs a line with its rates; true when it changed and is to be written.
// An OTHER line with a rate of 0 is left as loaded.
bool RecostLine(ResourceLine& line, const Rates& rates);
// The totals of re-costed lines, with the picks between trades and labour
// and between tool types and tools.
Totals SumLines(const QList<ResourceLine>& lines);
// The statement that writes a changed line (`mode` decides the parts table).
QString LineStatement(const ResourceLine& line, const QString& wrId, Stock::Mode mode);
// The statement that writes the totals and clears the flag.
QString RequestStatement(const QString& wrId, const Totals& totals);
// The rate table, key and rate columns of a kind; false for OTHER and unknown kinds.
bool RateSource(const QString& kind, QString& table, QString& key, QStringList& columns);

// --- on the shared connection --------------------------------------------------------

RunResult RecalcFlaggedRequests();
// The run as set-shaped statements, for one transaction: the flagged requests
// marked, their totals written from their lines as they stand (a line that
// changes counts with its new amounts), each changed line written, the marks
// cleared. Every value is computed as the row-by-row run computes it: read as
// the program reads it, in double precision, written as the program writes it.
QStringList SetWiseStatements(Stock::Mode mode);
// True while a run is going.
bool Running();
void LoadResources(const QString& wrId);
// Re-costs, writes the changed lines and sums; false when a line failed.
bool SumResourceCosts(const QString& wrId);
bool SaveRequestCosts(const QString& wrId);
Rates GetRates(const QString& kind, const QString& code);

void ResetCalcsGlobals();

} // namespace modCalcs
