#pragma once
// The cost and hour totals of a work request, summed from its resource rows
// just before it is saved; the save writes the eleven results into WR.
// Single precision throughout, as the request row stores them.
//
// Estimates of labour and tools come from the planning rows (TRADE, T-TYPE)
// when the request has any, actual costs from the booked rows (LABOR, TOOL)
// when it has any; each falls back to the other kind (the request totals'
// rule of core/ResourceKinds). A row is "there" by its type word alone,
// whatever its amounts.

#include "core/ResourceKinds.h"

#include <QString>

#include <array>

struct CostTotals {
    // Sums per kind (by ResourceKinds::Id) over the rows that count.
    std::array<ResourceKinds::Sums<float>, ResourceKinds::kCount> sums{};

    // The results, named by their WR columns.
    float est_labor_hours = 0;
    float cost_est_labor = 0;
    float cost_labor = 0;
    float cost_est_tools = 0;
    float cost_tools = 0;
    float cost_est_parts = 0;
    float cost_parts = 0;
    float cost_est_other = 0;
    float cost_other = 0;
    float cost_est_total = 0;
    float cost_total = 0;

    // Everything 0, no kind present.
    void Clear() { *this = CostTotals(); }
    // Adds one counted row by its type word (grid column 1) and its cell texts
    // of estimated hours or quantity (6), estimated cost (7) and actual cost
    // (16); each text counts by its leading number, 0 when it has none. A row
    // of any other type word adds nothing.
    void AddRow(const QString& typeWord, const QString& estimate, const QString& estCost, const QString& actCost);
    // Forms the results from the sums and the presence of the kinds.
    void Finish();

};

// The plain decimal text of a single-precision value, as statements carry
// it: the shortest digits that read back as the same value, C locale, no
// exponent (2, 2.5, -3, 0.1).
QString SingleText(float value);
