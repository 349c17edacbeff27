/*
 * Loads the table and column names of the target's catalogue into two sets keyed by upper-cased,
 * trimmed name: one holds a set of columns for each table, the other the table names in the
 * catalogue's own spelling. Construction fills both, so creating an object already queries the
 * target.
 */
#include "schematool/cDataCol.h"

#include "platform/ui.h"
#include "schematool/cDBado.h"
#include "schematool/modSchemaUpdate.h"

namespace rst {

cDataCol::cDataCol(cDBado& target, cDBado* source) : m_target(target), m_source(source)
{
    curSchemaCol = HiveModule::NewHiveSet();
    curSchemaTablesCol = HiveModule::NewHiveSet();
    // Both sets must exist by now, as the call clears them without a null test.
    PopCurSchemaCol();
}

cDataCol::~cDataCol()
{
    if (curSchemaCol)
        curSchemaCol->clear();
    if (curSchemaTablesCol)
        curSchemaTablesCol->clear();
}

void cDataCol::PopCurSchemaCol()
{
    if (!gbSilent)
        modSchemaUpdate::SetStatus(QStringLiteral("Gathering Schema Data"));
    curSchemaCol->clear();
    curSchemaTablesCol->clear();
    // The Oracle form reads the columns of all tables in one rowset; the other form opens a column
    // rowset per table.
    if (m_target.OracleCatalogue()) {
        RecordsetPtr tables = m_target.openSchemaTables(QString());
        QString previous;
        while (!tables->IsEOF()) {
            const QString name = TextOf(tables->Value(QStringLiteral("TABLE_NAME"))).trimmed();
            const QString key = name.toUpper();
            // Compares neighbouring rows only: EMP, emp, DEPT adds EMP once, then DEPT, provided
            // rows of one table stand together.
            if (key != previous && !key.isEmpty()) {
                curSchemaCol->Add(FromObject(HiveModule::NewHiveSet()), key);
                curSchemaTablesCol->Add(name, key);
            }
            previous = key;
            tables->MoveNext();
            platform::yield();
        }
        m_target.closeRS(tables);
        RecordsetPtr fields = m_target.openSchemaFields(QString(), QString());
        QString current;
        CHivePtr columns;
        while (!fields->IsEOF()) {
            const QString key = TextOf(fields->Value(QStringLiteral("TABLE_NAME"))).trimmed().toUpper();
            // The table's set is looked up once per run of equal names; if that yields none, its
            // columns are skipped below.
            if (key != current) {
                current = key;
                columns = curSchemaCol->Object<CHive>(key);
            }
            const QString column = TextOf(fields->Value(QStringLiteral("COLUMN_NAME"))).trimmed();
            if (columns && !column.isEmpty())
                columns->Add(column, column.toUpper());
            fields->MoveNext();
        }
        m_target.closeRS(fields);
    } else {
        RecordsetPtr tables = m_target.openSchemaTables(QString());
        while (!tables->IsEOF()) {
            const QString name = TextOf(tables->Value(QStringLiteral("TABLE_NAME"))).trimmed();
            auto columns = HiveModule::NewHiveSet();
            RecordsetPtr fields = m_target.openSchemaFields(name, QString());
            while (!fields->IsEOF()) {
                const QString column = TextOf(fields->Value(QStringLiteral("COLUMN_NAME"))).trimmed();
                columns->Add(column, column.toUpper());
                fields->MoveNext();
            }
            m_target.closeRS(fields);
            // The column set is stored once filled, and a table without columns still gets an
            // empty one.
            curSchemaCol->Add(FromObject(columns), name.toUpper());
            curSchemaTablesCol->Add(name, name.toUpper());
            tables->MoveNext();
            platform::yield();
        }
        m_target.closeRS(tables);
    }
    bCurSchemaLoaded = true;
}

} // namespace rst
