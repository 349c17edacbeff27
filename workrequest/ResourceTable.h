#pragma once
// The resource rows of one open work request: trades, tools, parts, other
// costs, labour and tool types together, entries 1 to 350 (entry 0 holds
// nothing). The request window fills it once when it loads; the resource
// grid (spdResources) is filled from it and is where the user edits. The
// table keeps what the grid cannot lose: each stored row's kind, the key it
// is stored under (code, date, time, line id) and the number of entries in
// use. The row savers compare the grid with these keys, append an entry for
// every row they insert and re-key an entry whose row they re-keyed.
// Entries are never removed or reused.
//
// Grid column 9 of a row holds its entry's index; grid columns 12 to 28 hold
// the per-kind texts of sColText (the map below).

#include "core/ResourceKinds.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>
#include <array>

class ResourceTable {
public:
    static constexpr int kMaxEntries = 350;
    // The hidden grid columns whose texts an entry carries.
    static constexpr int kFirstTextCol = 12;
    static constexpr int kLastTextCol = 28;
    static constexpr int kTextCols = kLastTextCol - kFirstTextCol + 1;

    struct Entry {
        QString sType;        // kind letter: T A P N C Y
        QString sCode;        // code the row is stored under
        QString sPartLoc;     // stock location of a part line; "N/A" for the other kinds
        QDate dtDate;         // date_assigned as stored (null when the column is null)
        QTime dtTime;         // time_assigned as stored (null when the column is null)
        double dEstimate = 0; // hours_est or qty_estimated (null loads as 0)
        double dEstCost = 0;  // cost_estimated (null loads as 0)
        QString sDesc;        // the description shown beside the code
        std::array<QString, kTextCols> sColText;  // grid columns 12..28, as read
        qint32 lLineID = 0;   // wrpt_id of a TVN_WRPT line, else 0

        // The text of grid column `col` (12..28); other columns give an empty text
        // on reading and are ignored on writing.
        QString ColText(int col) const;
        void SetColText(int col, const QString& text);
    };

    qint16 iCount = 0;

    // Entry i (1..kMaxEntries). Index 0 and indices outside give a scratch
    // entry that belongs to no row.
    Entry& at(int i);
    const Entry& at(int i) const;
    // Appends an entry; its index, or 0 when the table is full.
    int Append(const Entry& entry);
    // Every entry emptied, iCount 0.
    void Clear();

private:
    QVector<Entry> m_entries = QVector<Entry>(kMaxEntries + 1);
    Entry m_scratch;
};

// What the grid of one resource kind (core/ResourceKinds) reads from the
// kind's lines: the sources of an entry's fields and of the grid texts 12..28
// (an empty name: the text stays empty).
struct ResourceGridKind {
    const ResourceKinds::Kind* kind = nullptr;
    QString sLetter;      // the kind's letter, word, code and estimate columns
    QString sWord;
    QString sCodeColumn;
    QString sEstimateColumn;
    QString sDescColumn;  // the code's description; an other cost's comments
    std::array<QString, ResourceTable::kTextCols> sColSource;  // grid columns 12..28
    // The source of grid column `col` (12..28); empty outside.
    QString ColSource(int col) const;
    // Columns 24 and 25 of trades, tools, labour and tool types hold time texts.
    bool IsTimeColumn(int col) const;
};

// The six kinds in load order: TRADE, TOOL, PART, OTHER, LABOR, T-TYPE.
const std::array<ResourceGridKind, ResourceKinds::kCount>& ResourceGridKinds();
// The kind of a letter or of a type word; nullptr for anything else.
const ResourceGridKind* ResourceGridKindByLetter(const QString& letter);
const ResourceGridKind* ResourceGridKindByWord(const QString& word);

// Values as the query layer reads them: a date in the short date format or
// as yyyy-mm-dd (invalid for an empty text), a time as hh:mm:ss on a 24- or
// 12-hour clock, also after a date (invalid when it does not read).
QDate ReadDbDate(const QString& text);
QTime ReadDbTime(const QString& text);
// A date column and its time column as one value: invalid without a date,
// midnight without a time.
QDateTime ReadDbDateTime(const QString& date, const QString& time);
