/*
 * Turns dictionary fields into the SQL text that creates tables, adds columns and links them by
 * foreign keys. ColumnOf first resolves a field's type and default for the dialect in the Context;
 * CreateTableSql and AddFieldSql then gather columns, key order and references into Dialect
 * structures, and the Dialect writes the statements. The lookups a foreign key needs, the run log
 * and the grants reach the builders as callbacks, so the caller decides where they read and write.
 * A lookup or log that is not set counts as an empty answer or no log, but the dialect pointer
 * must be set.
 */
#include "schematool/modSchemaDdl.h"

#include "core/LiteralText.h"

#include <QRegularExpression>

namespace modSchemaDdl {

namespace {

// Ends each statement in a list. The step that runs the list splits at this character wherever it
// stands, even inside a quoted text, so a statement must not contain it.
const QString kBar = QStringLiteral("|");

using LiteralText::Has;
using LiteralText::IsNumber;

// A default in the Sybase, Oracle and SQL Server dialects: numbers as they
// stand, an empty value as null, other text quoted with its apostrophes doubled.
QString SqlValue(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return QStringLiteral("null");
    if (IsNumber(v))
        return v;
    return LiteralText::Quoted(v);
}

// Used for columns that are not character types: the text goes out without quotes, so a number or
// a keyword such as AUTOINCREMENT keeps its meaning, and blank text becomes null.
QString NullIfEmpty(const QString& value)
{
    return value.trimmed().isEmpty() ? QStringLiteral("null") : value.trimmed();
}

// The name is compared trimmed and in upper case, so any spelling of the two tables matches.
// CreateTableSql writes no foreign keys for them, and both builders ask the dialect whether they
// live under another name.
bool IsSecureTable(const QString& table)
{
    const QString u = table.trimmed().toUpper();
    return u == QLatin1String("AFM_USERS") || u == QLatin1String("AFM_GROUPS");
}

void Log(const Context& ctx, const QString& text)
{
    // Calling an empty std::function throws, so a context without a log has to be caught here.
    if (ctx.log)
        ctx.log(text);
}

// A field as the dialect writes it: its type from the data-type table, and
// its default as the Sybase, Oracle and SQL Server forms write it (D), with
// the column path's 0 for a new NOT NULL number without one.
Dialect::DictColumn ColumnOf(const Field& field, const Context& ctx, bool columnPath)
{
    const Dialect& forms = *ctx.dialect;
    Dialect::DictColumn c;
    c.name = field.name;
    // A data type code that the table lacks gives a TypeNames of empty strings, so the type name
    // comes out empty instead of raising an error.
    c.typeName = ctx.types.value(field.dataType).of(forms);
    c.type = forms.columnType(c.typeName, field.size, field.decimals, field.dataType == 4 || field.dataType == 5);
    c.numeric = IsNumericType(c.typeName);
    // The number 1 alone means nullable; a 0, which a blank dictionary value is read as, makes the
    // column NOT NULL.
    c.nullable = field.allowNull == 1;
    c.key = field.primaryKey > 0;
    c.dflt = field.dflt;
    const bool character = Has(c.type, QStringLiteral("CHAR"));
    // Blanks surround the default, so later comparisons trim it first. A character field with
    // default N/A gives " 'N/A' ", and a numeric field without a default gives " null ". The raw
    // dictionary text stays available in c.dflt.
    c.defaultValue = QLatin1Char(' ') + (character ? SqlValue(field.dflt) : NullIfEmpty(field.dflt)) + QLatin1Char(' ');
    // A table that already holds rows cannot take a NOT NULL column without a value for them, so "
    // null " becomes " 0 " here. The create path passes false and keeps the null.
    if (columnPath && !character && c.numeric
        && c.defaultValue.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 && !c.nullable)
        c.defaultValue = QStringLiteral(" 0 ");
    return c;
}

// AUTOINCREMENT in the default is a marker for a generated key, not a value; it is recognised in
// any case.
bool IsGenerated(const Field& field)
{
    return field.dflt.trimmed().compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0;
}

// A GRANT statement, or nothing (with a note) when the login id is not a
// plain identifier: a login id is never pasted into SQL as it stands.
QString Grant(const QString& owner, const QString& table, const QString& user, const Context& ctx, const QString& what)
{
    // An empty owner passes, but an empty user does not, because the pattern asks for at least one
    // character.
    if (!IsPlainIdentifier(user) || (!owner.isEmpty() && !IsPlainIdentifier(owner))) {
        Log(ctx, QStringLiteral("No GRANT written for ") + what
                     + QStringLiteral(": the database login id is empty or not a plain name.\r\n"));
        return {};
    }
    // The dialect may answer with no statement; the separator is then left off too, so the caller
    // can append the result without a check.
    const QString g = ctx.dialect->grantAll(owner, table, user);
    return g.isEmpty() ? QString() : g + kBar;
}

// The returned callback holds ctx by reference, so it must not be kept longer than the context.
// The builders use it within one call.
Dialect::Grant GrantFor(const Context& ctx)
{
    return [&ctx](const QString& owner, const QString& table, const QString& user, const QString& what) {
        return Grant(owner, table, user, ctx, what);
    };
}

using ForeignKeyEntry = Dialect::DictForeignKey;

// Fills the entry's referenced columns as the create and column paths do.
bool PrepareForeignKey(ForeignKeyEntry& e, const QString& tableForNote, const QString& fieldForNote,
                       bool noteAlways, const Context& ctx)
{
    // Without dep_cols the key has one column, which refers to a single key field of the master;
    // with dep_cols it refers to the master's whole primary key. So "bl_id;fl_id", which the
    // callers have already turned into "bl_id, fl_id", is matched with the list from
    // primaryKeyList. The create path passes noteAlways and logs the attempt even when no field
    // was found; the column path logs it only when one was.
    if (e.depColumns.isEmpty()) {
        Log(ctx, QStringLiteral("No data in dep_cols field was found for ") + tableForNote + QStringLiteral(" Table/")
                     + fieldForNote + QStringLiteral(" Field Row in Table of Fields.\r\n"));
        e.refColumns = ctx.referencedKeyField ? ctx.referencedKeyField(e.master, e.field) : QString();
        if (noteAlways || !e.refColumns.isEmpty()) {
            const QString using_ = e.field.isEmpty()
                ? QStringLiteral("first primary key field of ") + e.master
                : e.field + QStringLiteral(" field of ") + e.master;
            Log(ctx, QStringLiteral("See attempt to create Foreign key in Foreign Key section of Log, using ") + using_
                         + QStringLiteral(", the specified master table in the ref_table field.\r\n\r\n"));
        }
    } else {
        e.refColumns = ctx.primaryKeyList ? ctx.primaryKeyList(e.master) : QString();
    }
    // True when there is both a master table and a column list to refer to; without either, no
    // valid REFERENCES part can be written.
    return !e.master.trimmed().isEmpty() && !e.refColumns.trimmed().isEmpty();
}

} // namespace

// The order of this list is the order Dialect::choose expects: Sybase, Oracle, SQL Server, SQLite,
// PostgreSQL. A swapped pair would give one engine the type names of another.
QString TypeNames::of(const Dialect& d) const
{
    return d.choose({sybase, oracle, mssql, sqlite, postgres});
}

// The whole name is compared, in any case, so it must come without precision: "numeric" matches,
// "NUMERIC (5,0)" does not.
bool IsNumericType(const QString& typeName)
{
    static const QStringList names = {QStringLiteral("NUMERIC"), QStringLiteral("NUMBER"), QStringLiteral("INTEGER"),
                                      QStringLiteral("SMALLINT"), QStringLiteral("FLOAT"), QStringLiteral("REAL"),
                                      QStringLiteral("DOUBLE")};
    return names.contains(typeName.toUpper());
}

bool IsPlainIdentifier(const QString& id)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(id).hasMatch();
}

// Walks the fields once to count the key columns and once to write the column entries, collecting
// key positions, generated-key statements and references on the way. The key list and the foreign
// keys are finished after the loop, when all fields have been seen, and the dialect then puts the
// table together. The result is empty for a secure table that belongs to another schema.
TableSql CreateTableSql(const QString& tableKey, const QList<Field>& fields, const Context& ctx)
{
    TableSql out;
    const QString t = tableKey.trimmed().toUpper();
    const Dialect& forms = *ctx.dialect;
    // A secure table of an engine that keeps them apart (Oracle's AFM_SECURE)
    // is that schema's, never created here.
    if (IsSecureTable(t) && forms.secureTableName(t) != t)
        return out;

    Dialect::DictTable table;
    table.name = t;
    table.archibusUser = ctx.archibusUser;
    table.orlithUser = ctx.orlithUser;
    QString sequence;
    // Maps key position to field name, so the key order follows the dictionary's numbers and not
    // the order of the fields. Two fields with the same position would leave the later one.
    QMap<int, QString> keys;
    QList<ForeignKeyEntry> entries;
    int keyCount = 0;
    // The count needs its own pass: whether the first generated field may carry the key depends on
    // how many key fields follow it.
    for (const Field& f : fields)
        if (f.primaryKey > 0)
            ++keyCount;

    QStringList columns;
    for (const Field& f : fields) {
        const Dialect::DictColumn c = ColumnOf(f, ctx, false);
        // A generated key (SQLite, PostgreSQL): SQLite's carries the key
        // itself, so it must be the table's only key column.
        const bool generatedKey = IsGenerated(f) && f.primaryKey > 0 && table.generatedKey.isEmpty()
            && (keyCount == 1 || !forms.keyInCreateTable());
        // Once the name is set, later fields fail the isEmpty test above, so a table has at most
        // one generated key.
        if (generatedKey)
            table.generatedKey = f.name;
        columns << forms.dictionaryColumn(c, generatedKey);
        // A character column's default is quoted by now, so the marker is found on non-character
        // columns only, whether or not they belong to the key.
        if (c.defaultValue.trimmed().toUpper() == QLatin1String("AUTOINCREMENT")) {
            // Where a generated key is a sequence and a trigger (Oracle), they
            // are named after the login; one field's replaces another's.
            const QString u = (ctx.orlith ? ctx.archibusUser : ctx.orlithUser).toUpper();
            const QStringList statements = forms.generatedKeyStatements(t, f.name, u);
            if (!statements.isEmpty()) {
                sequence.clear();
                if (IsPlainIdentifier(u))
                    for (const QString& st : statements)
                        sequence += st + kBar;
                else
                    Log(ctx, QStringLiteral("No sequence written for ") + t
                                 + QStringLiteral(": the database login id is empty or not a plain name.\r\n"));
            }
        }
        if (f.primaryKey > 0)
            keys.insert(f.primaryKey, f.name);

        if (!f.refTable.isEmpty() && ctx.rebuildForeignKeys && !IsSecureTable(t)) {
            ForeignKeyEntry e;
            e.field = f.name;
            e.depColumns = QString(f.depCols).replace(QLatin1Char(';'), QStringLiteral(", "));
            e.master = f.refTable;
            e.nullable = c.nullable;
            entries.append(e);
            // The result is not needed: the entry is filled in place, and entries that stay
            // incomplete are dropped after the loop.
            PrepareForeignKey(entries.last(), t, f.name.toUpper(), true, ctx);
        }
    }
    table.columns = columns.join(QStringLiteral(", "));

    QString k;
    // Positions must run from 1 without gaps, since the loop reads 1 up to the number of keys.
    // With 1 = bl_id and 2 = fl_id the text grows to "bl_id, fl_id, "; trimming takes the last
    // blank and chop the last comma, which leaves "bl_id, fl_id".
    for (int i = 1; i <= keys.size(); ++i)
        k += keys.value(i) + QStringLiteral(", ");
    k = k.trimmed();
    if (!k.isEmpty())
        k.chop(1);
    table.keys = k;

    QList<ForeignKeyEntry> complete;
    for (const ForeignKeyEntry& e : std::as_const(entries))
        if (!e.master.trimmed().isEmpty() && !e.refColumns.trimmed().isEmpty())
            complete.append(e);
    // Each complete key is offered to the dialect twice, here as a clause inside CREATE TABLE and
    // below as a statement of its own for the later foreign-key section.
    for (const ForeignKeyEntry& e : std::as_const(complete))
        table.foreignKeys += forms.dictionaryForeignKeyClause(e);
    const Dialect::Grant grant = GrantFor(ctx);
    // The generated-key statements come after the CREATE TABLE because a trigger can only be made
    // on a table that exists.
    out.create = forms.dictionaryCreateTable(table, grant) + sequence;
    for (const ForeignKeyEntry& e : std::as_const(complete))
        out.foreignKeys += forms.dictionaryForeignKey(t, e, ctx.archibusUser, grant);
    return out;
}

// Uses the same column and foreign-key helpers as CreateTableSql, but for one field of a table
// that already exists. A foreign key that cannot be written leaves foreignKeys empty and still
// returns the ALTER statement, so the column is added either way.
FieldSql AddFieldSql(const Field& field, const Context& ctx)
{
    FieldSql out;
    const Dialect& forms = *ctx.dialect;
    const QString t = field.table.trimmed();
    const Dialect::DictColumn c = ColumnOf(field, ctx, true);
    // A secure table is named by its schema where the engine keeps it apart.
    QString tPrime = t;
    if (IsSecureTable(t) && forms.secureTableName(t.toUpper()) != t.toUpper())
        tPrime = forms.secureTableName(t.toUpper());
    out.alter = forms.dictionaryAddColumn(t, tPrime, c);

    // When the dialect keeps the table under another schema's name, tPrime differs from t and no
    // foreign key is written.
    if (!field.refTable.isEmpty() && ctx.rebuildForeignKeys && tPrime == t) {
        if (forms.foreignKeysOnlyInCreateTable()) {
            Log(ctx, QStringLiteral("No foreign key added for ") + t + QLatin1Char('.') + field.name
                         + QStringLiteral(": ") + forms.name()
                         + QStringLiteral(" cannot add one to an existing table.\r\n"));
            return out;
        }
        ForeignKeyEntry e;
        e.field = field.name;
        e.depColumns = QString(field.depCols).replace(QLatin1Char(';'), QStringLiteral(", "));
        e.master = field.refTable;
        e.nullable = c.nullable;
        if (PrepareForeignKey(e, t, field.name, false, ctx))
            out.foreignKeys = forms.dictionaryForeignKey(t, e, ctx.archibusUser, GrantFor(ctx));
    }
    return out;
}

QString DictionaryTablesSql(bool needTables, bool needFields, const Context& ctx, const QString& defaultArchibusUser)
{
    // One column of a dictionary table with its definition per engine. Oracle needs its own text
    // partly because it wants DEFAULT before NOT NULL.
    struct Col {
        const char* name;
        const char* oracle;
        const char* mssql;
        const char* other;
    };
    static const Col tables[] = {
        {"table_name", "VARCHAR2 (32) NOT NULL", "char (32) NOT NULL", "char (32) NOT NULL"},
        {"comments", "VARCHAR2 (200) NULL", "char (200) NULL", "char (200) NULL"},
        {"title", "VARCHAR2 (32) NULL", "char (32) NULL", "char (32) NULL"},
        {"is_sql_view", "NUMBER(5,0) DEFAULT 0 NOT NULL", "smallint NOT NULL DEFAULT 0", "Numeric (5,0) NOT NULL DEFAULT 0"},
    };
    static const Col fields[] = {
        {"field_name", "VARCHAR2 (32) NOT NULL", "char (32) NOT NULL", "char (32) NOT NULL"},
        {"tvn_type", "NUMBER(5,0) DEFAULT 2050 NOT NULL", "smallint NOT NULL DEFAULT 2050", "Numeric (5,0) NOT NULL DEFAULT 2050"},
        {"allow_null", "NUMBER(5,0) DEFAULT 1 NOT NULL", "smallint NOT NULL DEFAULT 1", "Numeric (5,0) NOT NULL DEFAULT 1"},
        {"comments", "VARCHAR2 (200) NULL", "char (200) NULL", "char (200) NULL"},
        {"data_type", "NUMBER(5,0) DEFAULT 1 NOT NULL", "smallint NOT NULL DEFAULT 1", "Numeric (5,0) NOT NULL DEFAULT 1"},
        {"decimals", "NUMBER(5,0) DEFAULT 0 NOT NULL", "smallint NOT NULL DEFAULT 0", "Numeric (5,0) NOT NULL DEFAULT 0"},
        {"dep_cols", "VARCHAR2 (64) NULL", "char (64) NULL", "char (64) NULL"},
        {"dflt_val", "VARCHAR2 (32) NULL", "char (32) NULL", "char (32) NULL"},
        {"edit_mask", "VARCHAR2 (32) NULL", "char (32) NULL", "char (32) NULL"},
        {"enum_list", "VARCHAR2 (255) NULL", "char (255) NULL", "char (255) NULL"},
        {"max_val", "VARCHAR2 (32) NULL", "char (32) NULL", "char (32) NULL"},
        {"min_val", "VARCHAR2 (32)  NULL", "char (32)  NULL", "char (32) NULL"},
        {"ml_heading", "VARCHAR2 (128) NULL", "char (128) NULL", "char (128) NULL"},
        {"num_format", "NUMBER(5,0) DEFAULT 0 NOT NULL", "smallint NOT NULL DEFAULT 0", "Numeric (5,0) NOT NULL DEFAULT 0"},
        {"primary_key", "NUMBER(5,0) DEFAULT 0 NOT NULL", "smallint NOT NULL DEFAULT 0", "Numeric (5,0) NOT NULL DEFAULT 0"},
        {"tvn_size", "NUMBER(5,0) DEFAULT 1 NOT NULL", "smallint NOT NULL DEFAULT 1", "Numeric (5,0) NOT NULL DEFAULT 1"},
        {"sl_heading", "VARCHAR2 (64) NULL", "char (64) NULL", "char (64) NULL"},
        {"string_format", "NUMBER(5,0) DEFAULT 5 NOT NULL", "smallint NOT NULL DEFAULT 5", "Numeric (5,0) NOT NULL DEFAULT 5"},
        {"field_grouping", "VARCHAR2 (16) NULL", "char (16) NULL", "char (16) NULL"},
        {"table_name", "VARCHAR2 (32) NOT NULL", "char (32) NOT NULL", "char (32) NOT NULL"},
        {"edit_group", "VARCHAR2 (10) NULL", "char (10) NULL", "char (10) NULL"},
        {"ref_table", "VARCHAR2 (32) NULL", "char (32) NULL", "char (32) NULL"},
    };
    const Dialect& forms = *ctx.dialect;
    // The arrays arrive as plain pointers, so the count has to be passed along. The definition is
    // picked by the dialect: "char (32) NULL" serves Sybase as it stands and becomes "varchar (32)
    // NULL" for SQLite and PostgreSQL, while Numeric entries contain no "char (" and stay
    // unchanged.
    auto clauses = [&forms](const Col* cols, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            const QString other = QString::fromLatin1(cols[i].other);
            // SQLite and PostgreSQL keep the names unpadded.
            const QString unpadded = QString(other).replace(QStringLiteral("char ("), QStringLiteral("varchar ("));
            out << QString::fromLatin1(cols[i].name) + QLatin1Char(' ')
                    + forms.choose({other, QString::fromLatin1(cols[i].oracle), QString::fromLatin1(cols[i].mssql),
                                    unpadded, unpadded});
        }
        return out.join(QStringLiteral(", "));
    };
    const Dialect::Grant grant = GrantFor(ctx);
    QString script;
    auto add = [&](const QString& lower, const QString& cols, const QString& key) {
        script += forms.dictionaryTablesTable(lower, cols, key, ctx.archibusUser, defaultArchibusUser, grant);
    };
    if (needTables)
        add(QStringLiteral("tvn_tables"), clauses(tables, int(std::size(tables))), QStringLiteral("table_name"));
    // The key takes both columns, because the same field name occurs in many tables.
    if (needFields)
        add(QStringLiteral("tvn_fields"), clauses(fields, int(std::size(fields))), QStringLiteral("field_name, table_name"));
    return script;
}

// Both names go into the statement as they are, so anything but a plain identifier gives an empty
// result, which the caller skips. Lower case matches the way PostgreSQL folds unquoted names.
QString ResyncGeneratedKeySql(const QString& table, const QString& field, const Dialect& dialect)
{
    if (!IsPlainIdentifier(table) || !IsPlainIdentifier(field))
        return {};
    return dialect.keyResyncStatement(table.toLower(), field.toLower());
}

} // namespace modSchemaDdl
