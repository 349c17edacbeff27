/*
 * Carries out the steps of a schema update on one target: it clears and registers dictionary rows,
 * creates and alters tables, fills empty ones and runs statements stored in the source. The steps
 * share one Steps object, which holds both connections, the run settings, the schema model and the
 * errors flag. SQL comes from the builders in modSchemaDdl or is put together here, and the lists
 * go through RunList, where a failed statement sets the flag and the run goes on. A target
 * dictionary that cannot be read ends the target with TargetStopped. Order matters: foreign keys
 * are looked up in the dictionary rows that registration writes, and filling needs the tables to
 * exist.
 */
#include "schematool/modSchemaSteps.h"

#include "schematool/modZTQ.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace modSchemaSteps {

namespace {

using rst::modZTQ::CompareText;

const QString kCrlf = QStringLiteral("\r\n");

// The engine code is trimmed and put in upper case before the lookup. DdlContext keeps the address
// of the result, so it must refer to an object that outlives the context.
const Dialect& DialectOf(const Steps& s)
{
    return Dialect::of(s.run.engine.trimmed().toUpper());
}

void Status(Steps& s, const QString& text)
{
    if (!s.run.silent && s.status)
        s.status(text);
}

// Lets the window repaint and answer during long loops. Other event handlers can run inside this
// call, so a step must not count on the application standing still across it.
void Yield()
{
    QCoreApplication::processEvents();
}

// Runs a "|"-separated list; stops at the first failing statement when asked
// (the statements of one table), else runs every statement. False when one failed.
bool RunList(Steps& s, const QString& list, bool stopOnFailure)
{
    bool ok = true;
    // Empty pieces are skipped, so leading, trailing or doubled separators do no harm: "|a|b|"
    // runs a and then b. The split also cuts at a "|" inside a quoted text.
    for (const QString& part : list.split(QLatin1Char('|'))) {
        const QString sql = part.trimmed();
        if (sql.isEmpty())
            continue;
        if (!s.target.executeListed(sql)) {
            ok = false;
            s.errors = true;
            // In the list of a new table the later statements, such as a grant or a trigger,
            // depend on the CREATE TABLE before them, so running them after a failure would only
            // add more errors to the log.
            if (stopOnFailure) {
                s.target.log(QStringLiteral("The remaining statements of this table were not run.") + kCrlf);
                break;
            }
        }
    }
    return ok;
}

// Turns a failed read of the source into a log line and the errors flag. The steps that call it
// return at once on false, so they change nothing in the target without a dictionary to compare
// with. Exceptions of other kinds pass through.
bool Loaded(Steps& s)
{
    try {
        s.model.LoadAll(s.source);
        return true;
    } catch (const SchemaModelError& e) {
        s.target.log(QStringLiteral("Unable to read the compatibility database: ") + QString::fromUtf8(e.what()) + kCrlf);
        s.errors = true;
        return false;
    }
}

// Column names are matched in any case. An unknown column counts as a string, so its value is
// quoted.
QString TypeOf(const QList<std::pair<QString, QString>>& types, const QString& column)
{
    for (const auto& [name, type] : types)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return type;
    return QStringLiteral("string");
}

// One registration row (table of tables or of fields): an INSERT for a new
// row, an UPDATE of the changed columns for an existing one, or nothing.
QString RegistrationStatement(const QString& table, const QStringList& columns,
                              const QList<std::pair<QString, QString>>& types, const Row& source,
                              const QStringList* current, const QStringList& keyColumns, bool cutTitle)
{
    // names with values serve the INSERT and sets serves the UPDATE; both are built in one loop,
    // and the presence of a current row decides which is used.
    QStringList names, values, sets;
    bool changed = false;
    for (int i = 0; i < columns.size(); ++i) {
        const QString col = columns[i];
        QString v = source.value(col.toUpper());
        // Only 32 characters of a title are kept: the comparison looks at
        // those, or every run would write a long title again.
        if (cutTitle && col.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0 && v.size() > 32)
            v = v.left(32);
        // A new row takes all columns. For an existing row a column is written when it differs
        // after CompareText and the source has a value, so an empty source value leaves the
        // target's text in place. The current row is read by position and must have been selected
        // in the same order as columns.
        const bool write = !current || (CompareText(v) != CompareText(current->value(i)) && !CompareText(v).isEmpty());
        if (!write)
            continue;
        changed = true;
        const QString lit = SqlLiteral(v, TypeOf(types, col));
        names << col.toUpper();
        values << lit;
        sets << col.toUpper() + QStringLiteral(" = ") + lit;
    }
    // An unchanged row gives an empty string, so a repeated run sends no statement for it.
    if (!changed)
        return {};
    if (!current)
        return QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
            + QStringLiteral(")  values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    QString where;
    for (const QString& k : keyColumns) {
        // The key name must be spelled exactly as in columns, since indexOf respects case and its
        // result is used as an index without a check. The condition uses the key text stored in
        // the target, not the source's, so the row is found even when the two differ in a way that
        // CompareText ignores.
        const int i = columns.indexOf(k);
        where += (where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + k + QStringLiteral(" = ")
            + SqlLiteral(current->value(i), QStringLiteral("string"));
    }
    return QStringLiteral("Update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) + where;
}

// The lower-case key columns of a master table from the target's table of
// fields; compared without regard to case, so lower-case dictionary rows
// are found on engines that compare text exactly.
QString KeyListQuery(const Steps& s, const QString& table, const QString& condition)
{
    // The condition is placed in the query as it stands; the callers here pass fixed text.
    return QStringLiteral("SELECT field_name from ") + s.model.fieldsTable()
        + QStringLiteral(" WHERE upper(table_name) = ")
        + SqlLiteral(table.trimmed().toUpper(), QStringLiteral("string")) + QStringLiteral(" and ") + condition;
}

// Reading through a double lets a value such as "5.0" give 5, where a direct integer conversion
// would fail. Blank or unreadable text gives 0, and a fraction is cut off.
int ToInt(const QString& v)
{
    return int(v.trimmed().toDouble());
}

} // namespace

// Returns a value below, equal to or above zero. Two plain numbers are compared as numbers, so 9
// comes before 10, which a text comparison would reverse; it also makes 1.1 and 1.10 equal.
// Anything else, such as 1.2.3 or an empty text, makes the whole comparison one of text.
int CompareVersions(const QString& a, const QString& b)
{
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?$"));
    const QString x = CompareText(a);
    const QString y = CompareText(b);
    if (number.match(x).hasMatch() && number.match(y).hasMatch()) {
        const double dx = x.toDouble();
        const double dy = y.toDouble();
        return dx < dy ? -1 : dx > dy ? 1 : 0;
    }
    return x.compare(y);
}

// Reads the key from the target's table of fields, so a new master table is found once
// UpdateTableOfFields has registered its fields. A failed query and a table without key rows both
// give an empty text, and the foreign key is then left out.
QString GetPrimaryKeyList(Steps& s, const QString& table)
{
    SchemaDb::Result r;
    if (!s.target.query(KeyListQuery(s, table, QStringLiteral("primary_key > 0 order by primary_key")), r))
        return {};
    QStringList names;
    for (int i = 0; i < r.rows.size(); ++i)
        names << r.value(i, QStringLiteral("field_name")).trimmed();
    return names.join(QStringLiteral(", "));
}

// Finds the one master column that a single-column foreign key refers to. The named field is taken
// if it belongs to the master's key. Otherwise the first key field is looked for in the target's
// table of fields, then in the source's dictionary, and at last in the primary key the database
// itself reports. The answer is in lower case, or empty when none of these knows the table.
QString GetReferencedKeyField(Steps& s, const QString& table, const QString& field)
{
    if (!field.isEmpty()) {
        SchemaDb::Result r;
        if (s.target.query(KeyListQuery(s, table, QStringLiteral("primary_key > 0")), r))
            for (int i = 0; i < r.rows.size(); ++i)
                if (CompareText(r.value(i, QStringLiteral("field_name"))) == CompareText(field))
                    return field.toLower();
        // A failed query ends here too, as does a field outside the key; both go on to the first
        // key field.
        s.target.log(QStringLiteral("Unable to find ") + field + QStringLiteral(" field in primary key of ") + table
                     + QStringLiteral("Attempting creation of foreign key based on first field of primary key in ")
                     + table + QStringLiteral(" table.") + kCrlf + kCrlf);
    }
    SchemaDb::Result r;
    if (s.target.query(KeyListQuery(s, table, QStringLiteral("primary_key = 1")), r) && !r.rows.isEmpty())
        return r.value(0, QStringLiteral("field_name")).trimmed().toLower();
    // Covers a master that the source describes but whose key rows are not in the target's
    // dictionary. The position is compared as text, so it must read exactly 1.
    if (const cTableColCont* t = s.model.TOTTOFCol.find(table.trimmed().toUpper()))
        for (const auto& [key, f] : t->tableCol.entries())
            if (f.FieldCol.value(QStringLiteral("PRIMARY_KEY")).trimmed() == QLatin1String("1"))
                return f.FieldCol.value(QStringLiteral("FIELD_NAME")).toLower();
    const QStringList pk = s.target.primaryKey(table);
    return pk.isEmpty() ? QString() : pk.first().toLower();
}

// Writes a value according to the column's type name. For a number type " 12 " gives 12 and a
// blank gives null, but text that is no number falls through and is quoted. A blank date or time
// gives null, while a blank string gives an empty literal. Apostrophes are doubled, so O'Neil
// becomes 'O''Neil', and the blanks of a quoted value are kept.
QString SqlLiteral(const QString& value, const QString& type)
{
    const QString t = type.toLower();
    if (t.contains(QLatin1String("number"))) {
        const QString v = value.trimmed();
        if (v.isEmpty())
            return QStringLiteral("null");
        bool ok = false;
        v.toDouble(&ok);
        if (ok)
            return v;
    } else if ((t.contains(QLatin1String("date")) || t.contains(QLatin1String("time"))) && value.trimmed().isEmpty()) {
        return QStringLiteral("null");
    }
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Collects what the statement builders need from the run. The callbacks hold s by reference, so
// the context must not outlive it, and they query the target at the moment a builder asks, not
// when the context is made.
modSchemaDdl::Context DdlContext(Steps& s)
{
    modSchemaDdl::Context c;
    c.dialect = &DialectOf(s);
    c.orlith = s.run.orlith;
    c.archibusUser = s.run.archibusUser;
    c.orlithUser = s.run.orlithUser;
    c.rebuildForeignKeys = s.run.rebuildForeignKeys;
    // The values must stand in the order of the TypeNames members, since they are assigned by
    // position. If a data type code occurs twice, the later row replaces the earlier; without the
    // lookup table the type names stay empty.
    if (const KeyedList<Row>* lut = s.model.otherTablesCol.find(QStringLiteral("DATA_TYPE_LUT")))
        for (const auto& [key, row] : lut->entries())
            c.types.insert(ToInt(row.value(QStringLiteral("DATA_TYPE"))),
                           {row.value(QStringLiteral("DATA_TYPE_NAME")).trimmed(),
                            row.value(QStringLiteral("ORACLE_TYPES")).trimmed(),
                            row.value(QStringLiteral("SQL_TYPES")).trimmed(),
                            row.value(QStringLiteral("SQLITE_TYPES")).trimmed(),
                            row.value(QStringLiteral("PGSQL_TYPES")).trimmed()});
    c.primaryKeyList = [&s](const QString& t) { return GetPrimaryKeyList(s, t); };
    c.referencedKeyField = [&s](const QString& t, const QString& f) { return GetReferencedKeyField(s, t, f); };
    c.log = [&s](const QString& text) { s.target.log(text); };
    return c;
}

// Each member is set from the row, so the defaults in the Field struct do not take effect here: a
// blank ALLOW_NULL reads as 0 and makes the column NOT NULL. The size column has a different name
// in the Orlith dictionary.
modSchemaDdl::Field FieldOf(const cFieldColCont& fc, bool orlith)
{
    const Row& r = fc.FieldCol;
    modSchemaDdl::Field f;
    f.table = r.value(QStringLiteral("TABLE_NAME")).trimmed();
    f.name = r.value(QStringLiteral("FIELD_NAME")).trimmed();
    f.dataType = ToInt(r.value(QStringLiteral("DATA_TYPE")));
    f.size = ToInt(r.value(orlith ? QStringLiteral("TVN_SIZE") : QStringLiteral("AFM_SIZE")));
    f.decimals = ToInt(r.value(QStringLiteral("DECIMALS")));
    f.allowNull = ToInt(r.value(QStringLiteral("ALLOW_NULL")));
    f.dflt = r.value(QStringLiteral("DFLT_VAL")).trimmed();
    f.primaryKey = ToInt(r.value(QStringLiteral("PRIMARY_KEY")));
    f.refTable = r.value(QStringLiteral("REF_TABLE")).trimmed();
    f.depCols = r.value(QStringLiteral("DEP_COLS")).trimmed();
    return f;
}

void CreateDictionaryTables(Steps& s)
{
    bool need[2] = {false, false};
    const QString names[2] = {QStringLiteral("TVN_TABLES"), QStringLiteral("TVN_FIELDS")};
    for (int i = 0; i < 2; ++i) {
        const KeyedList<QString>* cols = s.model.curSchemaCol.find(names[i]);
        // A dictionary table that has a TVN_MIN_VERSION column is dropped with its rows and made
        // anew. cols is cleared even if the drop fails, so the creation is still tried and its
        // failure logged.
        if (cols && cols->contains(QStringLiteral("TVN_MIN_VERSION"))) {
            if (!s.target.execute(QStringLiteral("DROP TABLE ") + names[i]))
                s.errors = true;
            cols = nullptr;
        }
        need[i] = cols == nullptr;
    }
    if (!need[0] && !need[1])
        return;
    modSchemaDdl::Context ctx = DdlContext(s);
    const QString script = modSchemaDdl::DictionaryTablesSql(need[0], need[1], ctx, s.run.defaultArchibusUser);
    Status(s, QStringLiteral("Creating Table of Tables and Table of Fields"));
    // The two tables do not depend on each other, so a failure of the first does not hold back the
    // second.
    RunList(s, script, false);
    // Later steps look for tables in curSchemaCol, so it has to be read again after the change.
    s.model.refreshCurSchemaCol();
}

// Empties the tables that the source marks as clearable, passing over those the target does not
// have. The deletes are gathered into one list, and one that fails, for example because a foreign
// key still points at the rows, does not stop the others.
void ClearTables(Steps& s)
{
    Status(s, QStringLiteral("Clearing Database"));
    // The table list is read here only if no earlier step has filled it.
    if (!s.model.bMDBTablesColPoped) {
        try {
            s.model.PopMDBTablesCol(s.source);
        } catch (const SchemaModelError& e) {
            s.target.log(QStringLiteral("Unable to read the compatibility database: ") + QString::fromUtf8(e.what()) + kCrlf);
            s.errors = true;
            return;
        }
    }
    QString script;
    for (const auto& [key, t] : s.model.TOTTOFCol.entries()) {
        const QString clearable = t.TableOfTablesFieldsCol.value(QStringLiteral("CLEARABLE")).trimmed();
        // A yes can arrive as 1, as true or as -1, the number Access uses for true.
        const bool yes = clearable == QLatin1String("1") || clearable.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || clearable == QLatin1String("-1");
        if (!yes || !s.model.curSchemaCol.contains(key))
            continue;
        // The statement names the table as the database has it stored, which can differ in case
        // from the upper-case key of the model.
        script += QStringLiteral("|delete from ") + DialectOf(s).tableByStoredName(key, s.model.curSchemaTablesCol.value(key));
    }
    if (!script.isEmpty())
        RunList(s, script, false);
}

namespace {

// The target's dictionary rows and their column types, for registration.
struct TargetDictionary {
    QStringList columns;
    QList<QStringList> rows;
    QList<std::pair<QString, QString>> types;
    QMap<QString, int> index;   // normalised key -> row
};

// Reads the target's table of tables or of fields. A dictionary that cannot
// be read (a damaged file, a table the login may not read) stops the target:
// creating and altering tables that cannot be registered would only leave
// the database further from its dictionary.
void ReadDictionary(Steps& s, const QString& table, const QString& select, TargetDictionary& d,
                    const QStringList& keyColumns, const QString& failureBox)
{
    SchemaDb::Result r;
    if (!s.target.query(select, r)) {
        s.errors = true;
        const QString why = table + QStringLiteral(" cannot be read: ") + s.target.lastError().trimmed();
        // The exception carries two texts: the plain reason, and the same reason under the step's
        // own heading for the message box.
        throw TargetStopped(why, failureBox + QStringLiteral("\r\r") + why);
    }
    d.columns = r.columns;
    d.rows = r.rows;
    d.types = s.target.columnTypes(table);
    // The index key joins the normalised key columns in the order given, so a row of the table of
    // fields is found under table|field. UpdateTableOfFields builds its lookup text the same way,
    // and the two must stay alike or existing rows would be inserted again. Of two rows with the
    // same key, the later is kept.
    for (int i = 0; i < r.rows.size(); ++i) {
        QStringList k;
        for (const QString& c : keyColumns)
            k << CompareText(r.value(i, c));
        d.index.insert(k.join(QLatin1Char('|')), i);
    }
}

} // namespace

// Compares each table of the source's dictionary with the target's row of the same name and
// collects an INSERT or an UPDATE where needed. The statements run after the loop, so the rows
// read at the start stay a valid picture of the target while they are compared.
void UpdateTableOfTables(Steps& s)
{
    if (!Loaded(s))
        return;
    s.target.log(QStringLiteral("Update Table of Tables Section ******************") + kCrlf + kCrlf);
    Yield();
    Status(s, QStringLiteral("Updating Table of Tables on Database of ") + s.run.title);
    const QString table = s.model.tablesTable();
    // The order of these names is used for the SELECT and again when RegistrationStatement reads
    // the current row by position. The Orlith table of tables is handled without afm_module.
    const QStringList cols = s.run.orlith
        ? QStringList{QStringLiteral("table_name"), QStringLiteral("comments"), QStringLiteral("title")}
        : QStringList{QStringLiteral("table_name"), QStringLiteral("comments"), QStringLiteral("afm_module"),
                      QStringLiteral("title")};
    TargetDictionary d;
    ReadDictionary(s, table, QStringLiteral("Select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table, d,
                   {QStringLiteral("table_name")}, QStringLiteral("Unable to Update Table of Tables"));
    QString statements;
    for (const auto& [key, t] : s.model.TOTTOFCol.entries()) {
        Yield();
        const Row& src = t.TableOfTablesFieldsCol;
        const QString name = src.value(QStringLiteral("TABLE_NAME"));
        // An entry can lack a row of its own or a table name; there is then nothing to register.
        if (src.isEmpty() || name.trimmed().isEmpty())
            continue;
        // No match means a new row, shown by a null pointer. Otherwise current points into d.rows,
        // which must not change in size while it is in use.
        const auto it = d.index.constFind(CompareText(name));
        const QStringList* current = it == d.index.cend() ? nullptr : &d.rows[*it];
        const QString sql = RegistrationStatement(table, cols, d.types, src, current, {QStringLiteral("table_name")}, true);
        if (!sql.isEmpty())
            statements += QLatin1Char('|') + sql;
    }
    if (!statements.isEmpty())
        RunList(s, statements, false);
}

void UpdateTableOfFields(Steps& s)
{
    if (!Loaded(s))
        return;
    s.target.log(QStringLiteral("Update Table of Fields Section ******************") + kCrlf + kCrlf);
    // The new version starts at the target's current one and can only rise from there in the loop
    // below.
    s.run.newVersion = s.run.currentVersion;
    const QString table = s.model.fieldsTable();
    const QStringList cols = s.run.orlith
        ? QStringList{QStringLiteral("table_name"), QStringLiteral("field_name"), QStringLiteral("tvn_type"),
                      QStringLiteral("Allow_null"), QStringLiteral("comments"), QStringLiteral("Data_type"),
                      QStringLiteral("Decimals"), QStringLiteral("Dep_cols"), QStringLiteral("Dflt_val"),
                      QStringLiteral("Enum_list"), QStringLiteral("Ml_heading"), QStringLiteral("Num_format"),
                      QStringLiteral("Primary_key"), QStringLiteral("tvn_size"), QStringLiteral("Sl_heading"),
                      QStringLiteral("String_format"), QStringLiteral("Ref_table")}
        : QStringList{QStringLiteral("table_name"), QStringLiteral("field_name"), QStringLiteral("Afm_type"),
                      QStringLiteral("Allow_null"), QStringLiteral("comments"), QStringLiteral("Data_type"),
                      QStringLiteral("Decimals"), QStringLiteral("Dep_cols"), QStringLiteral("Dflt_val"),
                      QStringLiteral("Enum_list"), QStringLiteral("Is_atxt"), QStringLiteral("Ml_heading"),
                      QStringLiteral("Afm_module"), QStringLiteral("Num_format"), QStringLiteral("Primary_key"),
                      QStringLiteral("Afm_size"), QStringLiteral("Sl_heading"), QStringLiteral("String_format"),
                      QStringLiteral("Ref_table")};
    TargetDictionary d;
    // Spelled as in cols, because RegistrationStatement looks them up there with regard to case.
    const QStringList keys{QStringLiteral("table_name"), QStringLiteral("field_name")};
    ReadDictionary(s, table, QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table, d,
                   keys, QStringLiteral("Unable to Update Table of Fields"));
    QString statements;
    for (const auto& [key, t] : s.model.TOTTOFCol.entries()) {
        Yield();
        Status(s, QStringLiteral("Updating Table of Fields on Database of ") + s.run.title);
        // A table that UpdateTableOfTables skipped for want of a name gets none of its fields
        // registered either.
        if (t.TableOfTablesFieldsCol.value(QStringLiteral("TABLE_NAME")).trimmed().isEmpty())
            continue;
        for (const auto& [fkey, f] : t.tableCol.entries()) {
            const Row& src = f.FieldCol;
            const QString tname = src.value(QStringLiteral("TABLE_NAME"));
            const QString fname = src.value(QStringLiteral("FIELD_NAME"));
            if (tname.trimmed().isEmpty() || fname.trimmed().isEmpty())
                continue;
            // The version rises to the highest TVN_MIN_VERSION among the fields, whether or not
            // the field itself needs a change. From a current version of 16, fields marked 15, 18
            // and 17 give 18. Fields without a mark have no effect.
            const QString since = CompareText(src.value(QStringLiteral("TVN_MIN_VERSION")));
            if (!since.isEmpty() && CompareVersions(s.run.newVersion, since) < 0)
                s.run.newVersion = since;
            const auto it = d.index.constFind(CompareText(tname) + QLatin1Char('|') + CompareText(fname));
            const QStringList* current = it == d.index.cend() ? nullptr : &d.rows[*it];
            const QString sql = RegistrationStatement(table, cols, d.types, src, current, keys, false);
            if (!sql.isEmpty())
                statements += QLatin1Char('|') + sql;
            if (s.progress)
                s.progress(0);   // lets the bar's owner apply its own steps
        }
    }
    if (!statements.isEmpty())
        RunList(s, statements, false);
}

// Works in three passes: it marks what the target lacks, builds the statements for the marked
// tables and columns, and then runs them. The marks are C for a table or column to create and A
// for a table that only gains columns; entries without a mark are passed over.
void UpdateTables(Steps& s)
{
    if (!Loaded(s))
        return;
    Status(s, QStringLiteral("Adding Tables to Database of ") + s.run.title);
    // Marking pass.
    for (auto& [key, t] : s.model.TOTTOFCol.entries()) {
        Yield();
        // No entry means the table is missing altogether. Its fields need no marks of their own
        // then, since the create branch takes them all.
        const KeyedList<QString>* cols = s.model.curSchemaCol.find(key);
        if (!cols) {
            t.sAction = QStringLiteral("C");
            continue;
        }
        for (auto& [fkey, f] : t.tableCol.entries())
            if (!cols->contains(fkey)) {
                f.sAction = QStringLiteral("C");
                t.sAction = QStringLiteral("A");
            }
    }
    // Building pass: the statements of each table and each column stay
    // together, so that a failure stops only its own table.
    const modSchemaDdl::Context ctx = DdlContext(s);
    // Three lists keep the sections apart: a foreign key can refer to a table or column that is
    // itself new, so keys run after the creates and the alters.
    QStringList creates, alters, keys;
    for (auto& [key, t] : s.model.TOTTOFCol.entries()) {
        Yield();
        if (t.sAction == QLatin1String("C")) {
            QList<modSchemaDdl::Field> fields;
            for (const auto& [fkey, f] : t.tableCol.entries())
                fields << FieldOf(f, s.run.orlith);
            const modSchemaDdl::TableSql sql = modSchemaDdl::CreateTableSql(key, fields, ctx);
            creates << sql.create;
            keys << sql.foreignKeys;
        } else if (t.sAction == QLatin1String("A")) {
            for (const auto& [fkey, f] : t.tableCol.entries()) {
                if (f.sAction != QLatin1String("C"))
                    continue;
                const modSchemaDdl::FieldSql sql = modSchemaDdl::AddFieldSql(FieldOf(f, s.run.orlith), ctx);
                alters << sql.alter;
                keys << sql.foreignKeys;
            }
        }
        if (s.progress)
            s.progress(3);
    }
    s.target.log(QStringLiteral("Create Table Section*****************") + kCrlf + kCrlf);
    for (const QString& c : creates)
        RunList(s, c, true);
    s.target.log(QStringLiteral("Alter Table Section (Add Fields to Tables, etc.)*****************") + kCrlf + kCrlf);
    for (const QString& a : alters)
        RunList(s, a, true);
    s.target.log(QStringLiteral("Foreign Key Creation Section*****************") + kCrlf + kCrlf);
    for (const QString& k : keys)
        RunList(s, k, true);
    // Recompiling what the changes left invalid, where the engine needs it.
    const QString invalid = DialectOf(s).invalidObjectsQuery();
    // The query returns finished statements in its alterstrings column. Their results are not
    // checked, so an object that will not recompile does not set the errors flag here.
    if (!invalid.isEmpty()) {
        SchemaDb::Result r;
        if (s.target.query(invalid, r))
            for (int i = 0; i < r.rows.size(); ++i)
                s.target.execute(r.value(i, QStringLiteral("alterstrings")));
    }
    // Brings the model up to date with the tables and columns just added, for the steps that
    // follow.
    s.model.refreshCurSchemaCol();
}

void PopulateTables(Steps& s)
{
    if (!Loaded(s))
        return;
    // PopulateTable refuses a table that is not in curSchemaCol, so the list is read afresh before
    // the first one is filled.
    s.model.refreshCurSchemaCol();
    s.target.log(QStringLiteral("Populate Tables Section ******************") + kCrlf + kCrlf);
    Status(s, QStringLiteral("Populating Tables in Database of ") + s.run.title);
    for (const auto& [key, t] : s.model.TOTTOFCol.entries()) {
        // Names the source table whose rows are the default data; blank means the table gets none
        // in this step.
        const QString pop = t.TableOfTablesFieldsCol.value(QStringLiteral("TABLE_TO_POP_WITH")).trimmed();
        if (!pop.isEmpty())
            PopulateTable(s, key, pop);
    }
}

void PopulateOtherTables(Steps& s)
{
    if (!Loaded(s))
        return;
    s.target.log(QStringLiteral("Populate Other Tables Section ******************") + kCrlf + kCrlf);
    // This list comes from the source's POP_TBLS and pairs a target table with the table that
    // fills it, apart from the pairs in the table of tables. A source without it has nothing more
    // to fill.
    const KeyedList<Row>* list = s.model.otherTablesCol.find(QStringLiteral("POP_TBLS"));
    if (!list)
        return;
    for (const auto& [key, row] : list->entries()) {
        Yield();
        const QString t = row.value(QStringLiteral("TABLE_NAME")).trimmed();
        const QString src = row.value(QStringLiteral("TABLE_TO_POP_WITH")).trimmed();
        if (t.isEmpty() || src.isEmpty())
            continue;
        PopulateTable(s, t.toUpper(), src.toUpper());
    }
}

namespace {

bool InsertRow(Steps& s, const QList<std::pair<QString, QString>>& types, const Row& row, const QString& table,
               const QString& groupId = QString())
{
    QStringList cols, values;
    // The target's columns lead: a source column the target lacks is ignored, and a target column
    // the source lacks is left out of the INSERT, so the database gives it its default.
    for (const auto& [name, type] : types) {
        const QString key = name.trimmed().toUpper();
        if (!row.contains(key))
            continue;
        QString v = row.value(key);
        // A work view's parent is replaced by the group's id in the target; with the empty default
        // argument the source's PARENT is kept.
        if (key == QLatin1String("PARENT") && !groupId.isEmpty())
            v = groupId;
        cols << key;
        values << SqlLiteral(v, type);
    }
    // Source and target share no column, so there is nothing to insert; this does not count as a
    // failure.
    if (cols.isEmpty())
        return true;
    const bool ok = s.target.execute(QStringLiteral("Insert Into ") + table + QStringLiteral(" (")
                                     + cols.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                                     + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
    if (!ok)
        s.errors = true;
    return ok;
}

void PopulateWorkViews(Steps& s, const KeyedList<Row>& rows, const QString& table,
                       const QList<std::pair<QString, QString>>& types)
{
    // Links a work view to its group by name, since the group's id in the target need not be the
    // source's. The map leads from source id to group name. If the source has group 3 named
    // Reports and the target holds Reports as 7, a view with PARENT 3 is written with PARENT 7.
    QMap<QString, QString> groups;
    for (const auto& [key, row] : rows.entries())
        if (row.value(QStringLiteral("WV_TYPE")) == QLatin1String("GP"))
            groups.insert(row.value(QStringLiteral("WV_ID")).trimmed(), row.value(QStringLiteral("NAME")));
    for (const auto& [key, row] : rows.entries()) {
        if (row.value(QStringLiteral("WV_TYPE")) != QLatin1String("WV"))
            continue;
        Yield();
        const QString group = groups.value(row.value(QStringLiteral("PARENT")).trimmed());
        SchemaDb::Result r;
        QString groupId;
        if (!group.isEmpty() && s.target.query(QStringLiteral("select WV_ID, NAME, WV_TYPE from TVN_WORKVIEW"), r))
            for (int i = 0; i < r.rows.size(); ++i)
                if (CompareText(r.value(i, QStringLiteral("name"))) == CompareText(group)
                    && CompareText(r.value(i, QStringLiteral("wv_type"))) == QLatin1String("GP")) {
                    groupId = r.value(i, QStringLiteral("wv_id")).trimmed();
                    break;
                }
        // A view whose group is unknown in the source or not found in the target is left out, so
        // no view is written under a wrong parent.
        if (!groupId.isEmpty())
            InsertRow(s, types, row, table, groupId);
    }
}

} // namespace

// Fills one target table with the source's rows, but only if it exists and is empty, so existing
// data is kept and a second run adds no duplicates. A row that fails sets the errors flag and the
// remaining rows are still tried.
void PopulateTable(Steps& s, const QString& target, const QString& sourceTable)
{
    const QString t = target.trimmed();
    const QString src = sourceTable.trimmed();
    if (t.isEmpty() || src.isEmpty())
        return;
    if (!s.model.curSchemaCol.contains(t)) {
        s.target.log(QStringLiteral("Unable to populate the table '") + t
                     + QStringLiteral("'.  It does not exist in the schema.") + kCrlf
                     + QStringLiteral("If definitions for it were not provided in the source, it would not have been created.")
                     + kCrlf);
        return;
    }
    SchemaDb::Result count;
    if (!s.target.query(QStringLiteral("SELECT COUNT(*) AS CNT FROM ") + t, count)) {
        s.errors = true;
        return;
    }
    if (count.value(0, QStringLiteral("CNT")).trimmed().toLongLong() > 0) {
        s.target.log(QStringLiteral("The ") + t + QStringLiteral(" table was not populated with data because ")
                     + QStringLiteral("data already exists in it.") + kCrlf + kCrlf);
        return;
    }
    // Explicit ids go into a generated key where the engine lets them only when asked.
    const QString explicitKeysOn = DialectOf(s).explicitKeysStatement(t, true);
    // The matching statement at the end switches this off again. There is no return between the
    // two, and a new one would have to switch it off first.
    if (!explicitKeysOn.isEmpty())
        s.target.execute(explicitKeysOn);
    const KeyedList<Row>* rows = s.model.otherTablesCol.find(src.toUpper());
    // Without source rows the types stay empty too, which leads into the message branch below; the
    // other branch can therefore use rows without a null check.
    const QList<std::pair<QString, QString>> types = rows ? s.target.columnTypes(t) : QList<std::pair<QString, QString>>();
    const bool workViews = t.toUpper() == QLatin1String("TVN_WORKVIEW");
    if (types.isEmpty()) {
        s.target.log(QStringLiteral("Unable to gather field data from table ") + t + QLatin1Char('.') + kCrlf
                     + QStringLiteral("There may be an error in the source data or in the database schema, or the table "
                                      "may have not been created.")
                     + kCrlf);
    } else {
        for (const auto& [key, row] : rows->entries()) {
            Yield();
            // For work views this loop writes the groups alone. They must be in the target before
            // PopulateWorkViews can look up their ids for the views.
            if (workViews && row.value(QStringLiteral("WV_TYPE")) != QLatin1String("GP"))
                continue;
            InsertRow(s, types, row, t);
        }
        if (workViews)
            if (const KeyedList<Row>* views = s.model.otherTablesCol.find(QStringLiteral("TVN_WORKVIEW")))
                PopulateWorkViews(s, *views, t, types);
        // Identity columns do not follow explicit ids: move them past the
        // rows just written.
        if (const cTableColCont* dict = s.model.TOTTOFCol.find(t))
            for (const auto& [fkey, f] : dict->tableCol.entries())
                if (f.FieldCol.value(QStringLiteral("DFLT_VAL")).trimmed().compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0) {
                    // Empty for a dialect whose generated keys need no help. Otherwise it runs
                    // after the inserts, because it has to see the highest id they left.
                    const QString sql = modSchemaDdl::ResyncGeneratedKeySql(t, f.FieldCol.value(QStringLiteral("FIELD_NAME")), DialectOf(s));
                    SchemaDb::Result ignored;
                    if (!sql.isEmpty() && !s.target.query(sql, ignored))
                        s.errors = true;
                }
    }
    // Asks the dialect for the opposite form of the statement that was run before the inserts.
    if (!explicitKeysOn.isEmpty())
        s.target.execute(DialectOf(s).explicitKeysStatement(t, false));
}

// Takes the statements kept in the sql_strings column of the source's table of fields and runs
// them against the target, row by row. If that table cannot be read, the step ends with the errors
// flag set.
void RunSourceSqlStrings(Steps& s)
{
    SchemaDb::Result r;
    if (!s.source.query(QStringLiteral("SELECT * FROM ") + s.model.fieldsTable(), r)) {
        s.errors = true;
        return;
    }
    for (int i = 0; i < r.rows.size(); ++i) {
        Yield();
        Status(s, QStringLiteral("Processing SQL Statements against Database of ") + s.run.title);
        QString sql = r.value(i, QStringLiteral("sql_strings")).trimmed();
        // A field's statements are about its table: a target without that
        // table (the ARCHIBUS schema database has none of the product's)
        // does not get them.
        const QString table = r.value(i, QStringLiteral("table_name")).trimmed();
        // A row without a table name passes this test, so its statements are run.
        if (!sql.isEmpty() && !table.isEmpty() && !s.model.curSchemaCol.contains(table)) {
            s.target.log(QStringLiteral("Stored statements for the table ") + table
                         + QStringLiteral(" were not run: the database has no such table.") + kCrlf + kCrlf);
            sql.clear();
        }
        // In standard SQL double quotes mark a name, not a text, so stored values in double quotes
        // are turned into ordinary literals: "A" becomes 'A'. This changes each double quote in
        // the text, so stored statements cannot use quoted names. A statement that fails does not
        // stop the rest.
        if (!sql.isEmpty())
            RunList(s, sql.replace(QLatin1Char('"'), QLatin1Char('\'')), false);
        if (s.progress)
            s.progress(1);
    }
}

} // namespace modSchemaSteps
