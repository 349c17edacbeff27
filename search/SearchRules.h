#pragma once
// Rules of the search window that depend on values alone: the SQL of the
// search range, the tools of the result rows' popup menu, which criteria
// fields each search mode offers, and how a result column sorts.

#include "widgets/ResultGrid.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace SearchRules {

// The range of a search as the range dialog leaves it.
struct Range {
    qint16 dateType = 0;   // the date column (see RangeDateColumn)
    QDate from;            // null: no lower bound
    QDate to;              // null: no upper bound
    qint16 numType = 0;    // 0 request numbers, 1 order numbers
    qint32 numFrom = 0;    // 0 or below: no lower bound
    qint32 numTo = 0;      // 0 or below: no upper bound
};

// The date column of a range date type for "WR" or "WO"; empty when the kind
// has none for that type.
QString RangeDateColumn(const QString& kind, qint16 dateType);
// Appends the range's conditions to `where`, each in parentheses and followed
// by ") and ", so the caller can go on appending. Dates are written by the
// dialect's date literal, numbers by the numeric delimiter.
QString RangeClause(const QString& kind, const QString& where, const Range& range);

// The tools of the result rows' popup menu, by the clicked row.
struct RowTools {
    bool print = false;    // mnuPrint, mnuPrintPreview
    bool open = false;     // mnuOpen, mnuAssignResources
    bool closeOut = false; // mnuCloseOut
    bool openWO = false;   // mnuOpenWO
    bool createWO = false; // mnuCreateWO
    bool sendEmail = false;// mnuSendEmail
    bool operator==(const RowTools&) const = default;
};
RowTools PopupTools(const QString& id, const QString& type, const QString& woId, const QString& statusDesc,
                    bool closeOutFromSearch, const QString& emailMgrOption);

// The key list of the selected result rows, taken in the order given: the
// type of the first row taken ("WR" or "WO"), ";", then the values joined by
// ",". Rows whose id is no number above 0 are skipped, and so are rows of
// the other type. Kind "WR" takes the rows' ids; any other kind their work
// orders, each once, leaving out rows without one. Empty when none is taken.
struct KeyRow {
    QString id;
    QString woId;
    QString type;
};
QString SelectedKeys(const QList<KeyRow>& rows, const QString& kind);

// Whether a criteria field (its control name) is enabled in a search mode
// (0 requests, 1 orders); no value for the fields that every mode keeps.
std::optional<bool> CriteriaFieldEnabled(const QString& name, int ioptSelect, const QString& deptFilter);

// The caption of the requestor field's label in a mode.
QString RequestorCaption(int ioptSelect);

// How a result column of a dictionary data type compares and aligns: every
// numeric type (numeric, floating point, integer, small integer and the
// other whole and real types) as numbers, right-aligned; dates (and date
// with time) as dates; times as times; anything else as text.
struct ColumnKind {
    ResultGrid::SortKind sort = ResultGrid::SortKind::Text;
    bool rightAligned = false;
    bool operator==(const ColumnKind&) const = default;
};
ColumnKind ColumnKindOfDataType(int dataType);

} // namespace SearchRules
