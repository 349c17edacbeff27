#pragma once
// The statements of the search window's two searches, built from the
// criteria as typed. Every typed text is escaped; the request number, the
// order number and the priority are whole numbers (WholeNumber) and reach
// the SQL as the parsed number, never as typed text.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace SearchQuery {

// The criteria of one search, the texts of the window's fields.
struct Criteria {
    QString wr, wo, cf, site, bl, fl, rm, req, eq, phone, probType, statusCode;
    QString tr, vn, dp, dv, ac, po, project, pmp, pri, md;
    QString advList;         // the advanced word search's wr_id list
    QString deptFilter;      // the user's maintenance-department condition
    QString workViewFilter;  // the open work view's extra condition
    int typeMode = 0;        // 0 on demand only, 1 PM only, 2 both
};

// The range conditions of a kind ("WR"/"WO") appended to a condition text;
// no function means no range.
using RangeClause = std::function<QString(const QString& kind, const QString& where)>;

// The placeholder of the select list.
inline const QString kSelectList = QStringLiteral("xxxxxxxxxxxx");

// A whole number typed with blanks around it at most, within 0..2147483647;
// nothing for any other text (the field is emptied before the search).
std::optional<qint32> WholeNumber(const QString& text);

// The advanced word list as whole numbers joined by ",", each once, in their
// first order; parts that are not whole numbers are dropped.
QString CleanIdList(const QString& list);

// The work request statement with the select-list placeholder.
QString WRStatement(const Criteria& c, const RangeClause& range);
// The work order statement with the placeholder.
QString WOStatement(const Criteria& c, const RangeClause& range);

// The count statement of a statement: "count(*)" ("WR") or "count(wo_id)",
// cut before its ORDER BY; the join rewritten for Oracle as the fetch's is.
QString CountStatement(const QString& statement, const QString& kind);
// The fetch statement: "*" for the placeholder, "WR.*" when the request
// statement joins WRCF; the join rewritten for Oracle.
QString FetchStatement(const QString& statement, const QString& kind);

// The text of a time value (data type 10) as the grid shows it: the date in
// the short date format and the time when it is not midnight, a time stored
// on 1/1/1900 as the time alone; a text that reads as neither stays.
QString TimeColumnText(const QString& value);

} // namespace SearchQuery
