#pragma once
// Writing the resource rows of a work request window: one table-driven saver
// for the six kinds (trades WRTR, labour WRCF, tools WRTL, tool types WRTT,
// parts WRPT or TVN_WRPT lines, other items TVN_WRPT lines).
//
// The statements of a row are built by pure functions (Plan, UpdateStatement)
// from the row's grid cells and the key its table entry holds, so they can be
// checked as text. SavePass runs the plans of a whole grid through a
// statement runner and hands back what the window must change afterwards
// (entries appended or re-keyed, column 9, cell defaults, cleared or retired
// states): the window applies that only once the save's transaction has
// committed, so a rolled-back save leaves the window as it was and a retry
// writes the same rows again.
//
// Grid columns used (1-based): 1 type word, 2 code, 3 location, 4 date,
// 5 time, 6 estimate, 7 estimated cost, 9 entry index, 11 row state
// (empty unchanged, "D" deleted, "R" deleted and saved, else new or changed),
// 12 comments, 13 to 26 kind-specific values, 27 sync record number,
// 28 sync flag.

#include "core/ResourceKinds.h"
#include "core/Stock.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

namespace ResourceSaver {

inline constexpr int kCols = 29;

// The state of a deleted row once its delete was saved: the savers, the
// totals and the row validation skip it.
inline const QString kRetired = QStringLiteral("R");

// One grid row's cell texts, columns 1 to kCols.
struct RowCells {
    std::array<QString, kCols + 1> cell;
    const QString& operator[](int col) const { return cell[size_t(col)]; }
    QString& operator[](int col) { return cell[size_t(col)]; }
};

// The key a stored row's table entry holds: the key as it now stands in the
// database (lLineID: the wrpt_id of a TVN_WRPT line).
struct StoredKey {
    QString sType;   // kind letter T, C, A, Y, P, N
    QString sCode;
    QDate dtDate;
    QTime dtTime;
    qint32 lLineID = 0;
};

// How a value reaches the statement.
enum class Form {
    Text,          // always; in apostrophes, apostrophes doubled
    TextIfFilled,  // the same, only when the cell is not empty
    DelimNumber,   // only when filled; leading number, between the numeric delimiters
    Number,        // only when filled; leading number, no delimiters
    CostAlways,    // always; leading number (0 for none), between the numeric delimiters
    Date,          // always; the dialect's date literal, null for empty or no date
    Time,          // always; the dialect's time literal, null for empty or no time
};

struct ValueColumn {
    int col;
    const char* name;
    Form form;
};

struct Kind {
    ResourceKinds::Id id = ResourceKinds::Id::Trade;   // the kind (core/ResourceKinds)
    QString word;        // type word of column 1
    QString table;       // WRTR, WRCF, WRTL, WRTT, WRPT, TVN_WRPT
    QString codeColumn;  // tr_id, cf_id, tool_id, tool_type, part_id, part_code
    QString letter;      // kind letter of a new entry
    QString procedure;   // the saver's name, for its error box
    bool datedKey = false;    // the key holds date_assigned and time_assigned
    bool lineTable = false;   // TVN_WRPT: the line is its wrpt_id
    bool rekeyable = true;    // a stored TVN_WRPT other-item line never is
    QString tvnType;          // "M" or "NI" on TVN_WRPT
    QVector<ValueColumn> values;  // the update's list after the sync columns
};

// The saver of a type word in the parts mode (single location: WRPT; by
// location: TVN_WRPT, with the location); nullptr for any other word.
const Kind* FindKind(const QString& word, Stock::Mode mode);

// --- Value forms ------------------------------------------------------------

// A grid date or time cell ("MM/DD/YYYY", "HH:MM:SS AM", or as loaded: ISO
// or 24-hour text); an invalid value for an empty cell or a text that is
// neither.
QDate CellDate(const QString& text);
QTime CellTime(const QString& text);
// The leading number of a cell in the C locale ("12.5abc" 12.5, "abc" 0).
QString CellNumber(const QString& text);
// One value as the statement takes it; empty when the form leaves the
// column out for this text.
QString ValueSql(Form form, const QString& text);

// The sync flag the update writes: "I" for a row loaded with "I", else "U"
// for an empty working flag, else the working flag.
QString FlagToWrite(const QString& loadedFlag, const QString& workingFlag);

// --- One row's statements -------------------------------------------------------

enum class Step { Delete, KeyInsert, LineInsert, Update };
struct Statement {
    Step step;
    QString sql;
};

struct RowPlan {
    const Kind* kind = nullptr;
    // In order. A LineInsert is followed by the read-back of its tag; the
    // update of a new line is built afterwards with the id read back.
    QVector<Statement> statements;
    bool update = false;           // the row's update runs (state neither empty nor "D")
    bool newLine = false;          // a TVN_WRPT line allocated by tag
    QString workingFlag;
    QString flagToWrite;
    bool discard = false;          // a sync decision "DEL" for column 27
    enum class Entry { Keep, Append, Rekey } entry = Entry::Keep;
    StoredKey newKey;              // the entry after Append or Rekey
    QMap<int, QString> cellDefaults;  // "UnSp" work type, "N" status
};

// The plan of one row whose state is not empty. `stored` is the row's entry
// (nullptr for a row not stored yet), `tag` the tag of a new TVN_WRPT line.
// The request id is a whole number's text (sKey).
RowPlan Plan(const RowCells& row, const StoredKey* stored, const QString& wrKey,
             Stock::Mode mode, const QString& tag);

// The row's update: sync columns, then the kind's values, for its new key
// (TVN_WRPT: the line `lineId`, with the code, date and time set).
QString UpdateStatement(const Kind& kind, const RowCells& row, const QString& wrKey,
                        const QString& flag, qint32 lineId);

// The stored debit state of a part row (debited, status,
// qty_running_reserved) by the key its entry holds.
QString PartReadBack(Stock::Mode mode, const QString& wrKey, const StoredKey& key);

// The read-back of a new TVN_WRPT line by its tag and request.
QString LineReadBack(const QString& tag, const QString& wrKey);

// --- The pass over the grid -------------------------------------------------------

struct RowInput {
    int lRow = 0;
    RowCells cells;
    std::optional<StoredKey> stored;  // the entry of column 9, when not 0
};

// What the window changes on a row after the commit.
struct RowOutcome {
    int lRow = 0;
    RowPlan::Entry entry = RowPlan::Entry::Keep;
    StoredKey newKey;
    QMap<int, QString> cells;   // cell defaults, the flag written (28), column 11 cleared or retired
};

struct PassResult {
    bool ok = true;                // every statement went through
    QVector<RowOutcome> rows;      // in grid order (complete only when ok)
};

// Runs one statement; false when it failed (its message already shown).
using Runner = std::function<bool(const QString& sql)>;
// Reads the first wrpt_id of the read-back query; 0 when there is none.
using LineReader = std::function<qint32(const QString& sql)>;
// A fresh tag for each new TVN_WRPT line.
using TagMaker = std::function<QString()>;

struct Services {
    Runner run;
    LineReader readLine;
    TagMaker tag;
    // The sync decision of a deleted row (DiscardConflict); false when it failed.
    std::function<bool(const QString& syncRecNo)> discard;
};
// The shared connection's services: sSqlDirect, a query slot,
// NewInstanceTag, DiscardConflict.
Services DatabaseServices();

// Writes every row whose state is neither empty nor "R", in grid order, and
// stops at the first failed statement. A new line whose id cannot be read
// back ends the program ("Cannot obtain a unique WRPT_ID", severity 3).
PassResult SavePass(const QVector<RowInput>& rows, const QString& wrKey, Stock::Mode mode,
                    const Services& services);

} // namespace ResourceSaver
