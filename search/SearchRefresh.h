#pragma once
// Brings the search window's result rows of one request in step with what its
// work request window has just saved, without a new search: the request's
// columns of the search grid, and the row's status and work order.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace modSearchRefresh {

// The request columns ("wr" table) that a save refreshes, with the date
// columns shown as the search shows them (the program's short date format).
// Any other column keeps its value.
struct RefreshedField {
    const char* field;
    bool date;
};
inline constexpr RefreshedField kRefreshedFields[] = {
    {"status", false},          {"description", false},       {"requestor", false},
    {"tvn_requestor_alt", false}, {"eq_id", false},           {"prob_type", false},
    {"site_id", false},         {"bl_id", false},             {"fl_id", false},
    {"rm_id", false},           {"location", false},          {"priority", false},
    {"date_requested", true},   {"date_assigned", true},      {"date_est_completion", true},
    {"date_completed", true},   {"completed_by", false},      {"tr_id", false},
    {"vn_id", false},           {"po_number", false},         {"dv_id", false},
    {"dp_id", false},           {"ac_id", false},             {"tvn_notes", false},
    {"cf_notes", false},        {"project_id", false},        {"tvn_eq_maintdept", false},
    {"cause_type", false},      {"repair_type", false},       {"curr_meter_val", false},
    {"down_time", false},       {"tvn_assigned_cf", false},
};

// What the saving window shows after the save.
struct SavedRequest {
    QString sKey;         // the request id, compared with the row id as text
    QString sStatus;      // status code
    QString sStatusDesc;  // the status field's text
    QString sWOID;        // the work order field's text
    // The window's text for a refreshed field name (the description as typed,
    // line breaks and all; dates as the fields show them).
    std::function<QString(const QString& field)> value;
};

// Value n of every result row of this request ("WR" rows only) becomes the
// value; format "d" makes it a date text as the search shows dates (empty
// stays empty).
void UpdateSearchCell(const QString& sKey, qint16 n, const QString& value, const QString& format);

// A date as the search shows it in its rows; empty for no date.
QString SearchDateText(const QDate& date);

// Refreshes every request column of the search grid from the saved values,
// then the request rows' status code (normalised), status description and
// work order, and repaints the search window's grid when that window is
// loaded (no search window is loaded for it).
void UpdateSearchSpread(const SavedRequest& saved);

// Repaints the loaded search window's result grid from the result table;
// nothing when no search window is loaded.
void RefreshSearchGrid();

} // namespace modSearchRefresh
