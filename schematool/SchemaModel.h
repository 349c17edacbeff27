#pragma once
// The schema model of one target: the product's dictionary and the other
// tables of the compatibility database, and the target's current tables and
// columns. The update steps compare the two to decide what to create, what to
// register and which tables to fill.
//
// The model reads through SchemaDb, which the update run implements over its
// two connections (and tests over a plain connection).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace rst::modZTQ {
// The readable field name of a scrambled one: each character XOR the
// character of the compatibility key at the same position. Throws
// SchemaModelError for a value longer than the key.
QString Descramble(const QString& value);
} // namespace rst::modZTQ

// A failed load of the model: a source or catalogue query that did not open,
// a field name that cannot be read.
class SchemaModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An insertion-ordered collection with text keys compared without regard to
// case and surrounding blanks. Adding a key that is present changes nothing;
// an entry added without a key gets a generated one.
template <class T>
class KeyedList {
public:
    using Entry = std::pair<QString, T>;

    bool contains(const QString& key) const { return m_index.contains(norm(key)); }
    T* find(const QString& key)
    {
        auto it = m_index.constFind(norm(key));
        return it == m_index.cend() ? nullptr : &m_items[*it].second;
    }
    const T* find(const QString& key) const
    {
        auto it = m_index.constFind(norm(key));
        return it == m_index.cend() ? nullptr : &m_items[*it].second;
    }
    T value(const QString& key) const
    {
        const T* p = find(key);
        return p ? *p : T();
    }
    // False (and nothing changed) when the key is present.
    bool add(const QString& key, T item)
    {
        const QString k = norm(key);
        if (m_index.contains(k))
            return false;
        m_index.insert(k, m_items.size());
        m_items.append({key.trimmed(), std::move(item)});
        return true;
    }
    void addUnkeyed(T item)
    {
        QString k;
        do {
            k = QStringLiteral("#%1").arg(++m_generated);
        } while (m_index.contains(k));
        add(k, std::move(item));
    }
    void clear()
    {
        m_items.clear();
        m_index.clear();
    }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    QList<Entry>& entries() { return m_items; }
    const QList<Entry>& entries() const { return m_items; }

private:
    static QString norm(const QString& key) { return key.trimmed().toUpper(); }
    QList<Entry> m_items;
    QMap<QString, qsizetype> m_index;
    int m_generated = 0;
};

// One row: column name (upper case) to value; NULL reads as empty text.
using Row = KeyedList<QString>;

struct cFieldColCont {
    Row FieldCol;
    QString sAction;   // "C": to be added to an existing table
};

struct cTableColCont {
    QString sAction;   // "C": to be created; "A": gets columns
    KeyedList<cFieldColCont> tableCol;
    Row TableOfTablesFieldsCol;
};

// What the model and the update steps need of a database.
class SchemaDb {
public:
    virtual ~SchemaDb() = default;
    // The rows of a query; false when it could not be run (logged by the
    // implementation).
    struct Result {
        QStringList columns;
        QList<QStringList> rows;
        int indexOf(const QString& column) const;
        QString value(int row, const QString& column) const;
    };
    virtual bool query(const QString& sql, Result& out) = 0;
    // One statement, logged as a success or an error.
    virtual bool execute(const QString& sql) = 0;
    // One statement of a "|"-separated list, logged as such a list's pieces
    // are (the run log's own headings for them).
    virtual bool executeListed(const QString& sql) { return execute(sql); }
    // The driver's text of the last failed query or statement.
    virtual QString lastError() const { return QString(); }
    // The catalogue: base tables, a table's columns in order, its key
    // columns in key order, and its column types ("string", "number",
    // "date", "time") keyed by upper-case column name in column order.
    virtual QStringList tableNames() = 0;
    virtual QStringList columnNames(const QString& table) = 0;
    virtual QStringList primaryKey(const QString& table) = 0;
    virtual QList<std::pair<QString, QString>> columnTypes(const QString& table) = 0;
    // Text appended to the run log.
    virtual void log(const QString& text) = 0;
};

class SchemaModel {
public:
    // The target's catalogue is read at once; the source parts on demand.
    SchemaModel(SchemaDb& target, bool orlith, std::function<void(const QString&)> status = {});

    KeyedList<cTableColCont> TOTTOFCol;
    KeyedList<KeyedList<Row>> otherTablesCol;
    KeyedList<KeyedList<QString>> curSchemaCol;
    KeyedList<QString> curSchemaTablesCol;
    bool bMDBFieldColPoped = false;
    bool bMDBTablesColPoped = false;
    bool bCurSchemaColPoped = false;
    bool bOtherTablesColPoped = false;

    void refreshCurSchemaCol();
    void PopCurSchemaCol();
    void PopMDBTablesCol(SchemaDb& source);
    void PopMDBFieldCol(SchemaDb& source);
    void PopOtherTablesCol(SchemaDb& source);
    // Whatever of the four parts is not loaded yet, in the order tables,
    // fields, schema, other tables.
    void LoadAll(SchemaDb& source);

    QString tablesTable() const;   // AFM_TBLS or TVN_TABLES
    QString fieldsTable() const;   // AFM_FLDS or TVN_FIELDS
    bool orlith() const { return m_orlith; }

private:
    void showStatus(const QString& text);
    SchemaDb& m_target;
    bool m_orlith;
    std::function<void(const QString&)> m_status;
};
