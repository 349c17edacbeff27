#pragma once
// The caches of the ARCHIBUS data dictionary (AFM_FLDS) read at project open,
// the equipment use column, and the product schema version of AFM_SCMPREF.

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// One field of a cached table: AFM_FLDS field_name, afm_size, enum_list,
// sl_heading and edit_group.
struct CustomFieldEntry {
    QString fieldName;
    qint32 size = 0;
    QString enumList;
    QString heading;
    QString editGroup;
};

// One cached table (AFM_FLDS table_name as stored) with its fields.
struct CustomTableEntry {
    QString tableName;
    qint32 fieldCount = 0;          // fields.size()
    QList<CustomFieldEntry> fields;
};

// A column record: the wr and wo fields of the dictionary (gaSchemaFields) and
// the search window's columns. Table and field are lower case; sort and width
// are the search columns' own; shown is set by the work-view field chooser.
struct FieldDef {
    QString table;
    QString field;
    QString heading;
    qint16 sort = 0;
    qint16 width = 0;
    qint16 dataType = 0;
    bool shown = false;
};

// Name of the equipment use column of EQ: "use", "use1", or empty.
inline QString gsEqUseField;

// Dictionary cache of eq, em, rm, pmp, pms, wr, wo, tvn_wrpt and pt, one entry
// per table in table-name order. The lists are 0-based; the counts equal
// their sizes.
inline QList<CustomTableEntry> gaCustomFields;
inline qint32 giCustomTables = 0;
// Size of wr.tvn_assigned_cf (75 when the dictionary does not say).
inline qint16 giAssignedCFLen = 0;

// Headings and data types of every wr and wo field (0-based list).
inline QList<FieldDef> gaSchemaFields;
inline qint16 giSchemaFields = 0;

// ARCHIBUS database version number of the project (AFM_SCMPREF).
inline qint16 giAfmDbVersion = 0;

namespace modTavrin {

// Sets gsEqUseField from the dictionary: "use" when eq has it, else "use1"
// when eq has that; otherwise leaves it as it is.
void CheckEqUseField();

// Fills gaCustomFields, giCustomTables and giAssignedCFLen.
void InvestigateCustomizations();

// Size ("LEN", a 32-bit number), value list ("ENUM"), heading ("SLH"; the
// default when the heading is empty) or edit group ("EG") of a cached field.
// The selector is compared upper-cased, table and field exactly. An unknown
// table, field or selector gives vDefault (an invalid QVariant when omitted).
QVariant GetFieldInfo(const QString& sWhat, const QString& sTable, const QString& sField,
                      const QVariant& vDefault = QVariant());

// Fills gaSchemaFields and giSchemaFields from the wr and wo dictionary rows.
void ExamineSchema();

// The product schema version (AFM_SCMPREF.tvn_cur_db_ver), empty when it
// cannot be read or afm_db_version_num is not a whole number; sets
// giAfmDbVersion. Never shows a message.
QString GetDbVersion();

// Sets every global of this header to its value at program start (tests).
void ResetSchemaGlobals();

} // namespace modTavrin
