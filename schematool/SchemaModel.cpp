/*
 * Builds the picture that the update steps compare: the target's tables and columns, and the
 * source's dictionary and other tables. The constructor reads the target at once, and LoadAll()
 * fetches each part whose flag is not yet set. PopMDBTablesCol() must run before PopMDBFieldCol(),
 * since the first empties and refills TOTTOFCol and the second hangs fields on its entries. A
 * source query that returns false throws SchemaModelError before that part's flag is set.
 */
#include "schematool/SchemaModel.h"

#include "schematool/compat_key.h"
#include "schematool/modZTQ.h"

#include <QCoreApplication>

namespace rst::modZTQ {

QString Descramble(const QString& value)
{
    const QString key = QString::fromLatin1(kCompatKey);
    // The key is not repeated: character i of the value needs character i of the key, so a longer
    // value would read past its end.
    if (value.size() > key.size())
        throw SchemaModelError("a scrambled field name is longer than the compatibility key");
    QString out(value.size(), QChar());
    for (qsizetype i = 0; i < value.size(); ++i)
        out[i] = QChar(char16_t(value[i].unicode() ^ key[i].unicode()));
    return out;
}

} // namespace rst::modZTQ

int SchemaDb::Result::indexOf(const QString& column) const
{
    // Names are compared without trimming, and the first match wins if a result has the same
    // column name twice.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SchemaDb::Result::value(int row, const QString& column) const
{
    const int i = indexOf(column);
    // An unknown column, a row out of range and a row with too few cells all read as empty text,
    // just like an empty cell.
    return i < 0 || row < 0 || row >= rows.size() ? QString() : rows[row].value(i);
}

SchemaModel::SchemaModel(SchemaDb& target, bool orlith, std::function<void(const QString&)> status)
    : m_target(target), m_orlith(orlith), m_status(std::move(status))
{
    PopCurSchemaCol();
}

QString SchemaModel::tablesTable() const
{
    return m_orlith ? QStringLiteral("TVN_TABLES") : QStringLiteral("AFM_TBLS");
}

QString SchemaModel::fieldsTable() const
{
    return m_orlith ? QStringLiteral("TVN_FIELDS") : QStringLiteral("AFM_FLDS");
}

void SchemaModel::showStatus(const QString& text)
{
    if (m_status)
        m_status(text);
}

// The constructor has already set this part's flag, so LoadAll() will not read the target again;
// after its tables change, this call is what brings the copy up to date.
void SchemaModel::refreshCurSchemaCol()
{
    curSchemaCol.clear();
    PopCurSchemaCol();
}

void SchemaModel::PopCurSchemaCol()
{
    showStatus(QStringLiteral("Gathering Schema Data"));
    curSchemaCol.clear();
    curSchemaTablesCol.clear();
    for (const QString& table : m_target.tableNames()) {
        KeyedList<QString> cols;
        for (const QString& c : m_target.columnNames(table))
            cols.add(c.trimmed().toUpper(), c.trimmed());
        // Keys are upper case while the values keep the catalogue's spelling: a table Orders is
        // found under ORDERS, and curSchemaTablesCol gives back Orders.
        curSchemaCol.add(table.trimmed().toUpper(), cols);
        curSchemaTablesCol.add(table.trimmed().toUpper(), table.trimmed());
        // Lets waiting window events run between tables during a long load. Handlers started here
        // see the collections only partly filled.
        QCoreApplication::processEvents();
    }
    bCurSchemaColPoped = true;
}

namespace {

// Dictionary rows are read with trimText on; the other tables' rows pass false, so blanks in their
// data survive. If two columns share a name, the first one's value is kept.
Row RowOf(const SchemaDb::Result& r, int row, bool trimText)
{
    Row out;
    for (int c = 0; c < r.columns.size(); ++c) {
        const QString v = r.rows[row].value(c);
        out.add(r.columns[c].trimmed().toUpper(), trimText ? v.trimmed() : v);
    }
    return out;
}

} // namespace

void SchemaModel::PopMDBTablesCol(SchemaDb& source)
{
    showStatus(QStringLiteral("Gathering Table of Tables Data from Source"));
    // This also drops fields already attached to the tables, so PopMDBFieldCol() has to run again
    // after a repeated call.
    TOTTOFCol.clear();
    SchemaDb::Result r;
    if (!source.query(QStringLiteral("SELECT * from ") + tablesTable() + QStringLiteral(" ORDER BY table_name"), r))
        throw SchemaModelError("the table of tables of the compatibility database cannot be read");
    for (int i = 0; i < r.rows.size(); ++i) {
        cTableColCont t;
        t.TableOfTablesFieldsCol = RowOf(r, i, true);
        TOTTOFCol.add(r.value(i, QStringLiteral("TABLE_NAME")).trimmed().toUpper(), std::move(t));
        QCoreApplication::processEvents();
    }
    bMDBTablesColPoped = true;
}

void SchemaModel::PopMDBFieldCol(SchemaDb& source)
{
    showStatus(QStringLiteral("Gathering Table of Fields Data from Source"));
    SchemaDb::Result r;
    if (!source.query(QStringLiteral("SELECT * from ") + fieldsTable()
                          + QStringLiteral(" ORDER BY table_name, primary_key, field_name"),
                      r))
        throw SchemaModelError("the table of fields of the compatibility database cannot be read");
    const int nameCol = r.indexOf(QStringLiteral("FIELD_NAME"));
    if (nameCol < 0)
        throw SchemaModelError("the table of fields of the compatibility database has no FIELD_NAME");
    QStringList templateColumns;
    bool templateRead = false;
    QString previous;
    cTableColCont* table = nullptr;
    for (int i = 0; i < r.rows.size(); ++i) {
        // The name is read back before trimming: a scrambled character may be a blank.
        const QString fieldName = rst::modZTQ::Descramble(r.rows[i].value(nameCol)).trimmed();
        if (fieldName.isEmpty())
            throw SchemaModelError("a field of the compatibility database has no name");
        cFieldColCont f;
        // The row keeps the readable name under FIELD_NAME in place of the scrambled one; the
        // other cells are only trimmed.
        for (int c = 0; c < r.columns.size(); ++c)
            f.FieldCol.add(r.columns[c].toUpper(), c == nameCol ? fieldName : r.rows[i].value(c).trimmed());
        const QString tableKey = r.value(i, QStringLiteral("TABLE_NAME")).trimmed().toUpper();
        // The query sorts by table, so thirty fields of one table need one lookup. Testing the
        // pointer as well covers the first row, even if its table name is empty.
        if (tableKey != previous || !table) {
            table = TOTTOFCol.find(tableKey);
            if (!table) {
                // A table that only the table of fields names: a row of the
                // table of tables with every column empty but its name.
                if (!templateRead) {
                    // Read at most once per load and only for its column names, which then serve
                    // every further table missing from the table of tables.
                    SchemaDb::Result t;
                    if (!source.query(QStringLiteral("SELECT * from ") + tablesTable() + QStringLiteral(" ORDER BY table_name"), t))
                        throw SchemaModelError("the table of tables of the compatibility database cannot be read");
                    templateColumns = t.columns;
                    templateRead = true;
                }
                cTableColCont t;
                for (const QString& c : templateColumns)
                    t.TableOfTablesFieldsCol.add(c.trimmed().toUpper(),
                                                 c.compare(QLatin1String("TABLE_NAME"), Qt::CaseInsensitive) == 0
                                                     ? tableKey
                                                     : QString());
                TOTTOFCol.add(tableKey, std::move(t));
                // Looked up again after add(), because the list owns the moved entry and may have
                // shifted its items while growing.
                table = TOTTOFCol.find(tableKey);
            }
            previous = tableKey;
        }
        // A second field of the same name in a table is ignored, as add() keeps the first.
        table->tableCol.add(fieldName.toUpper(), std::move(f));
        QCoreApplication::processEvents();
    }
    bMDBFieldColPoped = true;
}

void SchemaModel::PopOtherTablesCol(SchemaDb& source)
{
    showStatus(QStringLiteral("Gathering Other Data from Source"));
    otherTablesCol.clear();
    for (const QString& name : source.tableNames()) {
        const QString key = rst::modZTQ::CompareText(name);
        if (key == tablesTable() || key == fieldsTable())
            continue;
        QString sql = QStringLiteral("Select ");
        const QStringList cols = source.columnNames(name);
        if (cols.isEmpty())
            continue;
        for (const QString& c : cols)
            sql += QLatin1Char('[') + c.toUpper() + QStringLiteral("], ");
        // Removes the last comma and blank: columns id and name of a table Units give Select [ID],
        // [NAME] from [Units].
        sql.chop(2);
        sql += QStringLiteral(" from [") + name + QLatin1Char(']');
        // Rows are keyed by every key column, so that a table with a key of
        // several columns keeps all its rows.
        const QStringList keyCols = source.primaryKey(name);
        SchemaDb::Result r;
        if (!source.query(sql, r))
            throw SchemaModelError("a table of the compatibility database cannot be read");
        KeyedList<Row> rows;
        for (int i = 0; i < r.rows.size(); ++i) {
            QStringList parts;
            bool any = false;
            for (const QString& k : keyCols) {
                const QString v = r.value(i, k).trimmed();
                any = any || !v.isEmpty();
                parts << v;
            }
            Row row = RowOf(r, i, false);
            // Key values 7 and EN make the key 7|EN. A row whose key values are all blank, or
            // whose table has no key, gets a generated key instead; under a shared blank key,
            // add() would keep only the first such row.
            if (any)
                rows.add(parts.join(QLatin1Char('|')), std::move(row));
            else
                rows.addUnkeyed(std::move(row));
        }
        // Tables without rows are left out, so a lookup here cannot tell an empty source table
        // from one that does not exist.
        if (!rows.isEmpty())
            otherTablesCol.add(key, std::move(rows));
    }
    bOtherTablesColPoped = true;
}

void SchemaModel::LoadAll(SchemaDb& source)
{
    if (!bMDBTablesColPoped)
        PopMDBTablesCol(source);
    if (!bMDBFieldColPoped)
        PopMDBFieldCol(source);
    if (!bCurSchemaColPoped)
        PopCurSchemaCol();
    if (!bOtherTablesColPoped)
        PopOtherTablesCol(source);
}
