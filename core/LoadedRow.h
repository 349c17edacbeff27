#pragma once
// The row a document window loaded, for a save that writes only what the
// window changed, and only while the row still holds what the window loaded.
//
// Two users on one request: A changes the description and saves, B changes
// the phone and saves. A save that wrote every column from its own copy put
// A's description back as B had loaded it, and neither was told. With this,
// B's save writes the phone alone, and only after finding, with the row
// locked for the rest of its transaction where the engine can lock it, that
// the phone still holds what B loaded; had A changed it meanwhile, B is told
// which fields and nothing is written.
//
// A window describes what its save writes as columns with the literal each
// is written with. Right after loading it keeps those literals as the
// baseline; at the save a column counts as changed by the window when its
// literal differs from the baseline. Inside the save's transaction:
//
//     const LoadedRow::Check c = row.Lock(key, row.Changed(columns));
//     if (c.state != LoadedRow::State::Unchanged) ... say so, write nothing
//     ... "update <table> set" the changed columns ... where <key>
//     row.Written(key, changed);              // still in the transaction
//     ... commit; then row.Accept(columns);   // the saved values are the new baseline

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LoadedRow {
public:
    // A column and the SQL literal the save writes into it.
    using Columns = QList<QPair<QString, QString>>;

    // A row found by its key column; with no key column the row is found by
    // a condition of several columns, and the key that Lock, Written and
    // Refresh take is that condition (what follows "where").
    LoadedRow(QString table, QString keyColumn);

    // Nothing loaded.
    void Clear();
    // Keeps the text of every column of the current row of query slot
    // `inst` (the window's own query on the row), by lower-case name.
    void Take(qint16 inst);
    // Keeps `values` (column -> text as the query layer read it) as the row
    // loaded: for a list that reads many rows with one query of its own.
    void Take(const QHash<QString, QString>& values);
    bool IsLoaded() const { return m_loaded; }
    // A column as loaded (as the query layer reads it).
    QString Value(const QString& column) const { return m_values.value(column.toLower()); }

    // The literals of the window's values right after loading; the columns
    // in `unsaved` (filled by the loading itself, with a default the row
    // does not hold yet) get none, so that the first save writes them.
    void SetBaseline(const Columns& columns, const QStringList& unsaved = {});
    // The columns whose literal differs from the baseline, in their order
    // (every column when there is no baseline).
    QStringList Changed(const Columns& current) const;

    enum class State {
        Unchanged,  // the row holds what was loaded in every column asked
        Gone,       // no row with that key any more
        Conflict,   // another user changed the columns named
    };
    struct Check {
        State state = State::Unchanged;
        QStringList columns;               // Conflict: the columns another user changed
        QHash<QString, QString> current;   // ... and what they hold now
    };
    // Reads `columns` of the row with key `key` (a literal made by the
    // caller), locked until the caller's transaction ends where the engine
    // locks rows, and compares each with what was loaded (only that the row
    // is there when nothing was loaded).
    Check Lock(const QString& key, const QStringList& columns) const;
    // The same comparison without the lock, for the columns the window
    // shows and its save leaves alone: those another user changed since the
    // window loaded (state Conflict), and what they hold now. After the
    // commit the window shows these values and Adopt makes them the loaded ones.
    Check Stale(const QString& key, const QStringList& columns) const;
    // After a conflict the user was told of: the other user's values are
    // what the window counts as loaded, so that saving again writes over them.
    void Adopt(const Check& check);
    // Inside the same transaction, after the update: reads back what
    // `columns` now hold, for Accept.
    bool Written(const QString& key, const QStringList& columns);
    // After the commit: the values Written read are what the window loaded,
    // and `current` (every column the save describes) its new baseline.
    void Accept(const Columns& current);
    // After the commit of the window's own write of some columns outside its
    // save (Complete Order): the values Written read are what the window
    // loaded; the baseline stays, so the user's edits still count as changed.
    void Keep();
    // Another window of this program wrote `columns` and handed the values
    // over: what they hold now is what this window counts as loaded.
    void Refresh(const QString& key, const QStringList& columns);
    // After a save that did not go through: what Written read is dropped.
    void Drop();

    // The fields of `columns` as a user reads them: the dictionary's heading
    // of each column of `table` (the column's name where it has none), as
    // "Changed: Phone, Location" for the conflict's message.
    static QString ChangedFields(const QString& table, const QStringList& columns);
    // The status bar's note after a save that kept another user's change
    // of `columns` and now shows it: "Saved; another user's changes are shown: Priority".
    static QString RefreshedNote(const QString& table, const QStringList& columns);

private:
    QString select(const QString& key, const QStringList& columns) const;
    Check compare(const QString& key, const QStringList& columns, bool lock) const;
    // The dictionary's heading of each column (its name where it has none), joined by ", ".
    static QString fieldNames(const QString& table, const QStringList& columns);

    QString m_table;
    QString m_keyColumn;
    bool m_loaded = false;
    QHash<QString, QString> m_values;     // lower-case column -> text as loaded
    QHash<QString, QString> m_baseline;   // lower-case column -> literal as loaded
    QHash<QString, QString> m_pending;    // read back by Written
};
