#include "schematool/modSchemaDdl.h"

#include <QRegularExpression>

namespace modSchemaDdl {

namespace {

const QString kBar = QStringLiteral("|");

bool Has(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

bool IsNumber(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

// A default in the Sybase, Oracle and SQL Server dialects: numbers as they
// stand, an empty value as null, other text quoted with its apostrophes doubled.
QString SqlValue(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return QStringLiteral("null");
    if (IsNumber(v))
        return v;
    return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString NullIfEmpty(const QString& value)
{
    return value.trimmed().isEmpty() ? QStringLiteral("null") : value.trimmed();
}

QString Quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

using Family = Dialect::Family;

bool IsSecureTable(const QString& table)
{
    const QString u = table.trimmed().toUpper();
    return u == QLatin1String("AFM_USERS") || u == QLatin1String("AFM_GROUPS");
}

bool IsLive(Family d)
{
    return d == Family::SQLite || d == Family::PostgreSQL;
}

void Log(const Context& ctx, const QString& text)
{
    if (ctx.log)
        ctx.log(text);
}

// The four pieces of a column in the Sybase, Oracle and SQL Server dialects
// (F, T, N, D) and the type name of its data type code.
struct Pieces {
    QString f, t, n, d, typeName;
};

Pieces PiecesOf(const Field& field, const Context& ctx, bool columnPath)
{
    Pieces p;
    p.f = field.name;
    p.n = field.allowNull == 1 ? QStringLiteral(" NULL ") : QStringLiteral(" NOT NULL ");
    p.typeName = ctx.types.value(field.dataType).of(ctx.dialect);
    const QString size = QString::number(field.size);
    const QString dec = QString::number(field.decimals);
    if (Has(p.typeName, QStringLiteral("CHAR")))
        p.t = QLatin1Char(' ') + p.typeName + QLatin1Char('(') + size + QStringLiteral(") ");
    else
        p.t = QLatin1Char(' ') + p.typeName;
    if (ctx.dialect != Family::Oracle && Has(p.t, QStringLiteral("NUMERIC")))
        p.t = QLatin1Char(' ') + p.t + QLatin1Char('(') + size + QStringLiteral(", ") + dec + QStringLiteral(") ");
    if (Has(p.t, QStringLiteral("NUMBER"))) {
        if (field.dataType == 4 || field.dataType == 5)
            p.t = QLatin1Char(' ') + p.t + QStringLiteral("(*,0) ");
        else
            p.t = QLatin1Char(' ') + p.t + QLatin1Char('(') + size + QStringLiteral(", ") + dec + QStringLiteral(") ");
    }
    const QString v = Has(p.t, QStringLiteral("CHAR")) ? SqlValue(field.dflt) : NullIfEmpty(field.dflt);
    p.d = QLatin1Char(' ') + v + QLatin1Char(' ');
    if (columnPath && !Has(p.t, QStringLiteral("CHAR")) && IsNumericType(p.typeName)
        && p.d.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
        && p.n.trimmed() == QLatin1String("NOT NULL"))
        p.d = QStringLiteral(" 0 ");
    return p;
}

// The type of a column on SQLite and PostgreSQL: character types with their
// size, NUMERIC with precision and scale, every other name as it stands.
QString LiveType(const Field& field, const Context& ctx)
{
    const QString name = ctx.types.value(field.dataType).of(ctx.dialect);
    if (Has(name, QStringLiteral("CHAR")))
        return field.size > 0 ? name + QLatin1Char('(') + QString::number(field.size) + QLatin1Char(')') : name;
    if (name.compare(QLatin1String("NUMERIC"), Qt::CaseInsensitive) == 0 && field.size > 0)
        return name + QLatin1Char('(') + QString::number(field.size) + QLatin1Char(',')
            + QString::number(field.decimals) + QLatin1Char(')');
    return name;
}

// The default clause value on SQLite and PostgreSQL, empty for none. A
// character column's default is always a quoted literal, so "01" stays "01".
QString LiveDefault(const Field& field, const Context& ctx, bool addingColumn)
{
    const QString v = field.dflt.trimmed();
    if (v.isEmpty() || v.compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0)
        return {};
    const QString name = ctx.types.value(field.dataType).of(ctx.dialect);
    if (v.compare(QLatin1String("CURRENT"), Qt::CaseInsensitive) == 0) {
        // SQLite adds columns only with constant defaults.
        if (addingColumn && ctx.dialect == Family::SQLite)
            return {};
        if (Has(name, QStringLiteral("TIMESTAMP")))
            return QStringLiteral("CURRENT_TIMESTAMP");
        if (Has(name, QStringLiteral("TIME")))
            return QStringLiteral("CURRENT_TIME");
        if (Has(name, QStringLiteral("DATE")))
            return QStringLiteral("CURRENT_DATE");
        return QStringLiteral("CURRENT_TIMESTAMP");
    }
    if (IsNumericType(name) || Has(name, QStringLiteral("REAL")))
        return IsNumber(v) ? v : Quoted(v);
    return Quoted(v);
}

bool IsGenerated(const Field& field)
{
    return field.dflt.trimmed().compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0;
}

// A GRANT statement, or nothing (with a note) when the login id is not a
// plain identifier: a login id is never pasted into SQL as it stands.
QString Grant(const QString& owner, const QString& table, const QString& user, const Context& ctx, const QString& what)
{
    if (!IsPlainIdentifier(user) || (!owner.isEmpty() && !IsPlainIdentifier(owner))) {
        Log(ctx, QStringLiteral("No GRANT written for ") + what
                     + QStringLiteral(": the database login id is empty or not a plain name.\r\n"));
        return {};
    }
    const QString g = Dialect::of(ctx.dialect).grantAll(owner, table, user);
    return g.isEmpty() ? QString() : g + kBar;
}

struct ForeignKeyEntry {
    QString field;
    QString depCols;
    QString master;
    QString refCols;
    bool nullable = true;
};

// Statements of one foreign key (t as the caller names the table).
QString ForeignKeyStatements(const QString& t, const ForeignKeyEntry& e, const Context& ctx)
{
    const QString cols = e.depCols.isEmpty() ? e.field : e.depCols;
    const QString ref = e.master.trimmed() + QLatin1Char('(') + e.refCols.trimmed() + QLatin1Char(')');
    const QString name = t + QLatin1Char('_') + e.field;
    const QString tail = e.nullable ? QStringLiteral(" ON UPDATE CASCADE   ON DELETE  SET NULL |")
                                    : QStringLiteral(" ON UPDATE CASCADE   ON DELETE  CASCADE |");
    const QString a = ctx.archibusUser;
    switch (ctx.dialect) {
    case Family::Oracle:
        return QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD CONSTRAINT ") + name
            + QStringLiteral(" FOREIGN KEY (") + cols + QStringLiteral(") REFERENCES ") + ref + QStringLiteral(" |");
    case Family::SqlServer:
        return Grant(a, t.toLower(), a, ctx, t) + QStringLiteral("ALTER TABLE ") + t
            + QStringLiteral(" ADD CONSTRAINT ") + name + QStringLiteral(" FOREIGN KEY (") + cols
            + QStringLiteral(") REFERENCES ") + ref + QStringLiteral(" |");
    case Family::Sybase:
        return Grant(a, t.toLower(), a, ctx, t) + QStringLiteral("ALTER TABLE ") + t
            + QStringLiteral(" ADD FOREIGN KEY ") + name + QStringLiteral(" (") + cols + QStringLiteral(") REFERENCES ")
            + ref + tail;
    case Family::PostgreSQL:
        return QStringLiteral("ALTER TABLE ") + t.toLower() + QStringLiteral(" ADD CONSTRAINT ") + name.toLower()
            + QStringLiteral(" FOREIGN KEY (") + cols + QStringLiteral(") REFERENCES ") + e.master.trimmed().toLower()
            + QLatin1Char('(') + e.refCols.trimmed() + QStringLiteral(") ON UPDATE CASCADE ON DELETE ")
            + (e.nullable ? QStringLiteral("SET NULL|") : QStringLiteral("CASCADE|"));
    case Family::SQLite:
        break;
    }
    return {};
}

// The clause of a foreign key inside SQLite's CREATE TABLE (SQLite cannot add
// one to an existing table).
QString SqliteForeignKeyClause(const ForeignKeyEntry& e)
{
    const QString cols = e.depCols.isEmpty() ? e.field : e.depCols;
    return QStringLiteral(", FOREIGN KEY (") + cols + QStringLiteral(") REFERENCES ") + e.master.trimmed().toLower()
        + QLatin1Char('(') + e.refCols.trimmed() + QStringLiteral(") ON UPDATE CASCADE ON DELETE ")
        + (e.nullable ? QStringLiteral("SET NULL") : QStringLiteral("CASCADE"));
}

// Fills the entry's referenced columns as the create and column paths do.
bool PrepareForeignKey(ForeignKeyEntry& e, const QString& tableForNote, const QString& fieldForNote,
                       bool noteAlways, const Context& ctx)
{
    if (e.depCols.isEmpty()) {
        Log(ctx, QStringLiteral("No data in dep_cols field was found for ") + tableForNote + QStringLiteral(" Table/")
                     + fieldForNote + QStringLiteral(" Field Row in Table of Fields.\r\n"));
        e.refCols = ctx.referencedKeyField ? ctx.referencedKeyField(e.master, e.field) : QString();
        if (noteAlways || !e.refCols.isEmpty()) {
            const QString using_ = e.field.isEmpty()
                ? QStringLiteral("first primary key field of ") + e.master
                : e.field + QStringLiteral(" field of ") + e.master;
            Log(ctx, QStringLiteral("See attempt to create Foreign key in Foreign Key section of Log, using ") + using_
                         + QStringLiteral(", the specified master table in the ref_table field.\r\n\r\n"));
        }
    } else {
        e.refCols = ctx.primaryKeyList ? ctx.primaryKeyList(e.master) : QString();
    }
    return !e.master.trimmed().isEmpty() && !e.refCols.trimmed().isEmpty();
}

} // namespace

QString TypeNames::of(Family d) const
{
    switch (d) {
    case Family::Sybase: return sybase;
    case Family::Oracle: return oracle;
    case Family::SqlServer: return mssql;
    case Family::SQLite: return sqlite;
    case Family::PostgreSQL: return postgres;
    }
    return sybase;
}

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

TableSql CreateTableSql(const QString& tableKey, const QList<Field>& fields, const Context& ctx)
{
    TableSql out;
    const QString t = tableKey.trimmed().toUpper();
    const QString l = t.toLower();
    const Family d = ctx.dialect;
    if (d == Family::Oracle && IsSecureTable(t))
        return out;

    QString columns;
    QString sequence;
    QMap<int, QString> keys;
    QList<ForeignKeyEntry> entries;
    QString generated;   // SQLite/PostgreSQL: the generated key field
    const Dialect& forms = Dialect::of(d);
    int keyCount = 0;
    for (const Field& f : fields)
        if (f.primaryKey > 0)
            ++keyCount;

    for (const Field& f : fields) {
        const Pieces p = PiecesOf(f, ctx, false);
        const QString dU = p.d.trimmed().toUpper();
        if (IsLive(d)) {
            QString entry = f.name + QLatin1Char(' ') + LiveType(f, ctx);
            // A generated key: SQLite's carries the key itself, so it must
            // be the table's only key column.
            if (IsGenerated(f) && f.primaryKey > 0 && generated.isEmpty()
                && (keyCount == 1 || !forms.keyInCreateTable())) {
                generated = f.name;
                entry = forms.generatedKeyColumn(f.name);
            } else {
                if (f.allowNull != 1 || f.primaryKey > 0)
                    entry += QStringLiteral(" NOT NULL");
                const QString def = LiveDefault(f, ctx, false);
                if (!def.isEmpty())
                    entry += QStringLiteral(" DEFAULT ") + def;
            }
            columns += entry + QStringLiteral(", ");
        } else if (d == Family::Oracle) {
            if (p.d.trimmed() == QLatin1String("null"))
                columns += p.f + p.t + p.n + QStringLiteral(", ");
            else if (dU == QLatin1String("AUTOINCREMENT")) {
                columns += p.f + p.t + p.n + QStringLiteral(", ");
                const QString u = (ctx.orlith ? ctx.archibusUser : ctx.orlithUser).toUpper();
                if (IsPlainIdentifier(u)) {
                    sequence.clear();
                    for (const QString& st : forms.generatedKeyStatements(t, p.f, u))
                        sequence += st + kBar;
                } else {
                    sequence.clear();
                    Log(ctx, QStringLiteral("No sequence written for ") + t
                                 + QStringLiteral(": the database login id is empty or not a plain name.\r\n"));
                }
            } else if (dU == QLatin1String("CURRENT"))
                columns += p.f + p.t + QStringLiteral(" DEFAULT SYSDATE ") + p.n + QStringLiteral(", ");
            else if (dU == QLatin1String("0") && p.t.trimmed().toUpper() == QLatin1String("DATE"))
                columns += p.f + p.t + (p.n == QLatin1String(" NULL ") ? QString() : QStringLiteral(" DEFAULT SYSDATE "))
                    + p.n + QStringLiteral(", ");
            else
                columns += p.f + p.t + QStringLiteral(" DEFAULT ") + p.d + p.n + QStringLiteral(", ");
        } else if (d == Family::SqlServer) {
            if (dU == QLatin1String("AUTOINCREMENT"))
                columns += p.f + p.t + QStringLiteral(" IDENTITY NOT NULL, ");
            else if (dU == QLatin1String("CURRENT"))
                columns += p.f + p.t + p.n + QStringLiteral(" DEFAULT getdate(), ");
            else
                columns += p.f + p.t + p.n + QStringLiteral(" DEFAULT ") + p.d + QStringLiteral(", ");
        } else {
            if (dU == QLatin1String("CURRENT"))
                columns += p.f + p.t + p.n + QStringLiteral(" DEFAULT GETDATE(), ");
            else
                columns += p.f + p.t + p.n + QStringLiteral(" DEFAULT ") + p.d + QStringLiteral(", ");
        }
        if (f.primaryKey > 0)
            keys.insert(f.primaryKey, f.name);

        if (!f.refTable.isEmpty() && ctx.rebuildForeignKeys && !IsSecureTable(t)) {
            ForeignKeyEntry e;
            e.field = f.name;
            e.depCols = QString(f.depCols).replace(QLatin1Char(';'), QStringLiteral(", "));
            e.master = f.refTable;
            e.nullable = !p.n.contains(QLatin1String("NOT"));
            entries.append(e);
            PrepareForeignKey(entries.last(), t, f.name.toUpper(), true, ctx);
        }
    }
    if (columns.endsWith(QLatin1String(", ")))
        columns.chop(2);

    QString k;
    for (int i = 1; i <= keys.size(); ++i)
        k += keys.value(i) + QStringLiteral(", ");
    k = k.trimmed();
    if (!k.isEmpty())
        k.chop(1);

    const QString a = ctx.archibusUser;
    switch (d) {
    case Family::Sybase:
    case Family::SqlServer:
        out.create = QStringLiteral("CREATE TABLE ") + l + QStringLiteral(" ( ") + columns + QStringLiteral(")| ");
        if (!k.isEmpty())
            out.create += Grant(a, l, a, ctx, l) + forms.addPrimaryKey(l, k) + kBar;
        break;
    case Family::Oracle:
        out.create = QStringLiteral("CREATE TABLE ") + t + QStringLiteral(" ( ") + columns + QStringLiteral(")| ");
        if (k.isEmpty())
            out.create += Grant(QString(), t, ctx.orlithUser, ctx, t);
        else
            out.create += forms.addPrimaryKey(t, k) + kBar;
        out.create += sequence;
        break;
    case Family::SQLite:
    case Family::PostgreSQL: {
        QString body = columns;
        // The key goes inside CREATE TABLE on both, unless the generated
        // key column already carries it (SQLite).
        const bool keyInColumn = !generated.isEmpty() && forms.generatedKeyColumn(generated).contains(QLatin1String("PRIMARY KEY"));
        if (!k.isEmpty() && !keyInColumn)
            body += QStringLiteral(", ") + Dialect::primaryKeyClause(k);
        if (d == Family::SQLite)
            for (const ForeignKeyEntry& e : entries)
                if (!e.master.trimmed().isEmpty() && !e.refCols.trimmed().isEmpty())
                    body += SqliteForeignKeyClause(e);
        out.create = QStringLiteral("CREATE TABLE ") + l + QStringLiteral(" (") + body + QStringLiteral(")|");
        if (!a.isEmpty())
            out.create += Grant(QString(), l, a, ctx, l);
        break;
    }
    }

    if (d != Family::SQLite)
        for (const ForeignKeyEntry& e : entries)
            if (!e.master.trimmed().isEmpty() && !e.refCols.trimmed().isEmpty())
                out.foreignKeys += ForeignKeyStatements(t, e, ctx);
    return out;
}

FieldSql AddFieldSql(const Field& field, const Context& ctx)
{
    FieldSql out;
    const Family d = ctx.dialect;
    const QString t = field.table.trimmed();
    const Pieces p = PiecesOf(field, ctx, true);
    const bool noDefault = p.d.trimmed().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
    const bool nullable = p.n.trimmed().compare(QLatin1String("not null"), Qt::CaseInsensitive) != 0;
    const QString q = QStringLiteral("\"");
    QString tPrime = t;
    if (d == Family::Oracle && IsSecureTable(t))
        tPrime = QStringLiteral("AFM_SECURE.") + t.toUpper();

    switch (d) {
    case Family::Oracle:
        out.alter = QStringLiteral("ALTER TABLE ") + tPrime.toUpper() + QStringLiteral(" ADD (") + p.f + p.t
            + (noDefault && nullable ? QString() : QStringLiteral(" DEFAULT ") + p.d.toUpper()) + p.n
            + QLatin1Char(')');
        break;
    case Family::SqlServer:
        out.alter = QStringLiteral("ALTER TABLE ") + t.toUpper() + QStringLiteral(" ADD ") + q + p.f + q + p.t + p.n
            + (noDefault && nullable ? QString() : QStringLiteral(" DEFAULT ") + p.d);
        break;
    case Family::Sybase:
        out.alter = QStringLiteral("ALTER TABLE ") + t.toUpper() + QStringLiteral(" ADD ") + q + p.f + q + p.t
            + (noDefault && nullable ? QStringLiteral(" NULL ") : QStringLiteral(" NULL DEFAULT ") + p.d);
        break;
    case Family::SQLite:
    case Family::PostgreSQL: {
        // A NOT NULL column can be added to a table with rows only with a
        // default: numbers get 0, other types are added as nullable.
        QString entry = p.f + QLatin1Char(' ') + LiveType(field, ctx);
        const QString typeName = ctx.types.value(field.dataType).of(d);
        const bool numeric = IsNumericType(typeName);
        if (IsGenerated(field) && d == Family::PostgreSQL) {
            entry += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
        } else {
            QString def = LiveDefault(field, ctx, true);
            if (def.isEmpty() && !nullable && numeric)
                def = QStringLiteral("0");
            if (!def.isEmpty())
                entry += QStringLiteral(" DEFAULT ") + def;
            if (!nullable && !def.isEmpty())
                entry += QStringLiteral(" NOT NULL");
        }
        out.alter = QStringLiteral("ALTER TABLE ") + t.toLower() + QStringLiteral(" ADD COLUMN ") + entry;
        break;
    }
    }

    if (!field.refTable.isEmpty() && ctx.rebuildForeignKeys && tPrime == t) {
        if (d == Family::SQLite) {
            Log(ctx, QStringLiteral("No foreign key added for ") + t + QLatin1Char('.') + field.name
                         + QStringLiteral(": SQLite cannot add one to an existing table.\r\n"));
            return out;
        }
        ForeignKeyEntry e;
        e.field = field.name;
        e.depCols = QString(field.depCols).replace(QLatin1Char(';'), QStringLiteral(", "));
        e.master = field.refTable;
        e.nullable = !p.n.contains(QLatin1String("NOT"));
        if (PrepareForeignKey(e, t, field.name, false, ctx))
            out.foreignKeys = ForeignKeyStatements(t, e, ctx);
    }
    return out;
}

QString DictionaryTablesSql(bool needTables, bool needFields, const Context& ctx, const QString& defaultArchibusUser)
{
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
    const Family d = ctx.dialect;
    auto clauses = [d](const Col* cols, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            QString text = QString::fromLatin1(d == Family::Oracle ? cols[i].oracle
                                               : d == Family::SqlServer ? cols[i].mssql
                                                                     : cols[i].other);
            // SQLite and PostgreSQL keep the names unpadded.
            if (IsLive(d))
                text.replace(QStringLiteral("char ("), QStringLiteral("varchar ("));
            out << QString::fromLatin1(cols[i].name) + QLatin1Char(' ') + text;
        }
        return out.join(QStringLiteral(", "));
    };
    const QString a = ctx.archibusUser;
    QString script;
    auto add = [&](const QString& lower, const QString& cols, const QString& key) {
        const QString upper = lower.toUpper();
        switch (d) {
        case Family::Oracle:
            script += QStringLiteral("CREATE TABLE \"") + upper + QStringLiteral("\" (") + cols + QStringLiteral(")|")
                + QStringLiteral("ALTER TABLE \"") + upper + QStringLiteral("\" ADD CONSTRAINT ") + upper
                + QStringLiteral("_PK PRIMARY KEY (") + key + QStringLiteral(") USING INDEX|");
            break;
        case Family::SqlServer:
            script += QStringLiteral("CREATE TABLE ") + lower + QStringLiteral(" (") + cols + QStringLiteral(")|")
                + Grant(a, lower, a, ctx, lower);
            if (lower == QLatin1String("tvn_tables"))
                script += Grant(defaultArchibusUser.toLower(), lower, defaultArchibusUser, ctx, lower)
                    + QStringLiteral("Alter Table tvn_tables ") + QStringLiteral("ADD CONSTRAINT tvn_tables_PK PRIMARY KEY (")
                    + key + QStringLiteral(")|");
            else
                script += QStringLiteral("ALTER TABLE tvn_fields ") + QStringLiteral("ADD CONSTRAINT tvn_fields_PK PRIMARY KEY (")
                    + key + QStringLiteral(")|");
            break;
        case Family::Sybase:
            script += QStringLiteral("CREATE TABLE ") + lower + QStringLiteral(" (") + cols + QStringLiteral(")|")
                + Grant(a, lower, a, ctx, lower) + QStringLiteral("ALTER TABLE ") + lower
                + QStringLiteral(" ADD PRIMARY KEY (") + key + QStringLiteral(")|");
            break;
        case Family::SQLite:
        case Family::PostgreSQL:
            script += QStringLiteral("CREATE TABLE ") + lower + QStringLiteral(" (") + cols
                + QStringLiteral(", PRIMARY KEY (") + key + QStringLiteral("))|");
            break;
        }
    };
    if (needTables)
        add(QStringLiteral("tvn_tables"), clauses(tables, int(std::size(tables))), QStringLiteral("table_name"));
    if (needFields)
        add(QStringLiteral("tvn_fields"), clauses(fields, int(std::size(fields))), QStringLiteral("field_name, table_name"));
    return script;
}

QString ResyncGeneratedKeySql(const QString& table, const QString& field, Dialect::Family engine)
{
    if (!IsPlainIdentifier(table) || !IsPlainIdentifier(field))
        return {};
    return Dialect::of(engine).keyResyncStatement(table.toLower(), field.toLower());
}

} // namespace modSchemaDdl
