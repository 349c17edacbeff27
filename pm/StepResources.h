#pragma once
// The resources of one PM procedure step: the trades (PMPSTR, hours), tool
// types (PMPSTT, hours) and parts (PMPSPT, quantity) it needs. Reads at most
// the first 20 rows (trades, then tool types, then parts) and writes one grid
// row at a time, each row's statements in one transaction.

#include <QList>
#include <QString>
#include <QStringList>

namespace StepResources {

constexpr int kMaxRows = 20;

// One resource type: its letter, grid name, table and columns.
struct Kind {
    QChar letter;        // 'T', 'Y', 'P'
    QString name;        // "TRADE", "T-TYPE", "PART"
    QString table;
    QString codeColumn;
    QString amountColumn;
};
// The three kinds in reading order (trades, tool types, parts).
const QList<Kind>& Kinds();
// The kind of a letter or a grid name; nullptr for another.
const Kind* KindOfLetter(QChar letter);
const Kind* KindOfName(const QString& name);

struct Loaded {
    QChar letter;
    QString code;
    double amount = 0;   // a null amount reads as 0
    QString stored;      // the code as read: the key of the stored row
    QString storedAmount; // the amount as read (or as written last): what a later write expects stored
};

// The read of one table's rows of the step.
QString SelectQuery(const Kind& k, const QString& pmpId, const QString& pmpsId);
// Reads the step's resources, at most kMaxRows.
QList<Loaded> Load(const QString& pmpId, const QString& pmpsId);

// One grid row as Save sees it.
struct Row {
    QString code;
    QString units;      // the Units cell's text
    qint32 position = 0; // 1-based load position, 0 for a row entered here
    bool deleted = false;
};
// The statements that write the row: the stored row's delete when the code
// changed or the row was deleted, the insert of a new or re-coded row, the
// amount's update for a loaded row whose code stayed. `loaded` is the row's
// load entry (ignored when position is 0).
QStringList RowStatements(const Kind& k, const QString& pmpId, const QString& pmpsId, const Row& row,
                          const Loaded& loaded);
enum class Written {
    Yes,
    Failed,    // a statement or the commit was refused; the driver's text in `error`
    Changed,   // the stored row was no longer there as loaded
};
// Runs the row's statements in one transaction; nothing is written unless
// all of them go through, and nothing is shown (the caller tells the user).
// A loaded row that is kept (its amount's update, or the delete before its
// re-coding, both of which write its amount) must still find its stored row
// holding the amount as loaded: when another user removed, re-coded or
// re-counted it since the load, the row is Changed. A row written and kept
// gives, in `storedAmount` (when given), its amount as stored now, read
// inside the same transaction: what the next write of it expects stored.
Written WriteRow(const Kind& k, const QString& pmpId, const QString& pmpsId, const Row& row, const Loaded& loaded,
                 const QStringList& statements, QString& error, QString* storedAmount = nullptr);

// The amount stored for the code, as the query layer reads it (empty when
// there is no such row).
QString StoredAmount(const Kind& k, const QString& pmpId, const QString& pmpsId, const QString& code);

// The leading number of a Units text ("2.5h" -> 2.5, "" -> 0).
double LeadingNumber(const QString& text);

} // namespace StepResources
