/*
 * Fills the global dictionary caches from AFM_FLDS and answers field questions from memory. Each
 * loader runs its own query, walks the rows with SnapshotOK and MoveNext, and copies the values
 * into the globals declared in the header. GetFieldInfo runs no query: it searches what
 * InvestigateCustomizations cached, so before that call it can only return the caller's default.
 * ExamineSchema keeps a separate flat list for wr and wo, with names in lower case, while the
 * other cache keeps them as stored. GetDbVersion reads AFM_SCMPREF and is independent of both
 * caches.
 */
#include "core/modTavrinSchema.h"

#include "core/clsDB.h"
#include "core/modTavrinOptions.h"
#include "platform/ui.h"

namespace modTavrin {

namespace {

// True when the dictionary has at least one matching row. The name goes into the SQL text as it
// is, so pass plain column names only, as the two calls below do.
bool hasEqField(const QString& field)
{
    clsDBINST q;
    q.sSql(QStringLiteral("select field_name from AFM_FLDS where field_name = '%1' and table_name = 'eq'")
               .arg(field));
    return goDB().SnapshotOK(q.inst);
}

} // namespace

void CheckEqUseField()
{
    platform::setWaitCursor(true);
    ShowLoadStatus(QStringLiteral("Checking DB version info..."));
    if (hasEqField(QStringLiteral("use"))) {
        gsEqUseField = QStringLiteral("use");
        return;
    }
    if (hasEqField(QStringLiteral("use1")))
        gsEqUseField = QStringLiteral("use1");
}

void InvestigateCustomizations()
{
    platform::setWaitCursor(true);
    ShowLoadStatus(QStringLiteral("Investigate Customizations..."));

    gaCustomFields.clear();
    giCustomTables = 0;
    {
        clsDBINST q;
        // The sort is required: the loop below starts a new entry whenever the table name changes,
        // so unsorted rows would split one table over several entries.
        q.sSql(QStringLiteral("select * from AFM_FLDS Where table_name in ('eq', 'em', 'rm', 'pmp', "
                              "'pms', 'wr', 'wo', 'tvn_wrpt', 'pt') order by table_name"));
        const QString tableNameField = QStringLiteral("table_name");
        // The first row's table name, as the current table and as the table of
        // the entry being built. On an empty result each read is reported by
        // the field reader and the cache stays empty.
        QString current = goDB().GetField(tableNameField, q.inst);
        QString entryTable = goDB().GetField(tableNameField, q.inst);
        // One pass per table, with the inner loop taking that table's rows. Rows em, em, eq give
        // two entries, with fieldCount 2 and 1.
        while (goDB().SnapshotOK(q.inst)) {
            CustomTableEntry entry;
            entry.tableName = current;
            entryTable = current;
            while (goDB().SnapshotOK(q.inst) && current == entryTable) {
                CustomFieldEntry f;
                f.fieldName = goDB().GetField(QStringLiteral("field_name"), q.inst);
                f.size = goDB().GetField(QStringLiteral("afm_size"), q.inst).trimmed().toInt();
                f.enumList = goDB().GetField(QStringLiteral("enum_list"), q.inst);
                f.heading = goDB().GetField(QStringLiteral("sl_heading"), q.inst);
                f.editGroup = goDB().GetField(QStringLiteral("edit_group"), q.inst);
                entry.fields.append(f);
                goDB().MoveNext(q.inst);
                // Reads the next row's table name to decide whether the group goes on. After the
                // last row there is nothing to read, and both loops end on SnapshotOK.
                current = goDB().SnapshotOK(q.inst) ? goDB().GetField(tableNameField, q.inst) : QString();
            }
            entry.fieldCount = qint32(entry.fields.size());
            gaCustomFields.append(entry);
            giCustomTables = qint32(gaCustomFields.size());
        }
    }

    // Must follow the fill above, because GetFieldInfo searches gaCustomFields. The 75 applies
    // only when the field is not cached; a cached size that is not a number was stored as 0 and is
    // returned as 0.
    giAssignedCFLen = qint16(GetFieldInfo(QStringLiteral("len"), QStringLiteral("wr"),
                                          QStringLiteral("tvn_assigned_cf"), 75)
                                 .toInt());
}

QVariant GetFieldInfo(const QString& sWhat, const QString& sTable, const QString& sField,
                      const QVariant& vDefault)
{
    const QString what = sWhat.toUpper();
    for (const CustomTableEntry& t : gaCustomFields) {
        if (t.tableName != sTable)
            continue;
        for (const CustomFieldEntry& f : t.fields) {
            if (f.fieldName != sField)
                continue;
            if (what == QLatin1String("LEN"))
                return QVariant(qint32(f.size));
            if (what == QLatin1String("ENUM"))
                return QVariant(f.enumList);
            // Only the heading falls back to the default when empty; an empty value list or edit
            // group is returned as it is.
            if (what == QLatin1String("SLH"))
                return f.heading.isEmpty() ? vDefault : QVariant(f.heading);
            if (what == QLatin1String("EG"))
                return QVariant(f.editGroup);
        }
    }
    return vDefault;
}

void ExamineSchema()
{
    platform::setWaitCursor(true);
    ShowLoadStatus(QStringLiteral("Examining Schema..."));

    giSchemaFields = 0;
    gaSchemaFields.clear();

    clsDBINST q;
    q.sSql(QStringLiteral("select table_name,field_name,sl_heading,ml_heading,data_type from AFM_FLDS "
                          "Where table_name in ('wr', 'wo')"));
    while (goDB().SnapshotOK(q.inst)) {
        FieldDef d;
        d.table = goDB().GetField(QStringLiteral("table_name"), q.inst).toLower();
        d.field = goDB().GetField(QStringLiteral("field_name"), q.inst).toLower();
        d.heading = goDB().GetField(QStringLiteral("sl_heading"), q.inst);
        // The multi-line heading stands in for an empty single-line one. Each line break character
        // becomes its own blank, so a CR LF pair leaves two.
        if (d.heading.isEmpty()) {
            d.heading = goDB().GetField(QStringLiteral("ml_heading"), q.inst);
            d.heading.replace(QLatin1Char('\r'), QLatin1Char(' '));
            d.heading.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        d.dataType = goDB().GetField(QStringLiteral("data_type"), q.inst).toLower().trimmed().toShort();
        gaSchemaFields.append(d);
        giSchemaFields = qint16(gaSchemaFields.size());
        goDB().MoveNext(q.inst);
    }
}

QString GetDbVersion()
{
    // Cleared first, so that a failed read leaves 0 and not the number of an earlier call.
    giAfmDbVersion = 0;
    clsDBINST q;
    q.sSqlTest(QStringLiteral("SELECT tvn_cur_db_ver,afm_db_version_num FROM AFM_SCMPREF"));
    const QString version = goDB().GetFieldNoErrHand(QStringLiteral("tvn_cur_db_ver"), q.inst);
    const QString afmVersion = goDB().GetFieldNoErrHand(QStringLiteral("afm_db_version_num"), q.inst);
    bool ok = false;
    // The conversion also fails outside the 16-bit range: "40000" gives an empty result even when
    // the version text was read.
    const qint16 n = afmVersion.trimmed().toShort(&ok);
    if (!ok)
        return QString();  // no row, no table, or not a whole number
    giAfmDbVersion = n;
    return version;
}

// A global added to the header needs its start value here too, or it carries over from one test to
// the next.
void ResetSchemaGlobals()
{
    gsEqUseField.clear();
    gaCustomFields.clear();
    giCustomTables = 0;
    giAssignedCFLen = 0;
    gaSchemaFields.clear();
    giSchemaFields = 0;
    giAfmDbVersion = 0;
}

} // namespace modTavrin
