#pragma once
// The sections of an update, called by the update driver
// (modSchemaUpdate::UpdateDatabase) in the order listed there. Each runs on
// the current target's connections (goTargetDB, goSourceDB) and its schema
// model (modSchemaUpdate::SchemaModel()), appends its section header to the
// target's run log before its statements, and shows its status lines unless
// the run is silent.

#include <QString>

namespace rst::modSchemaUpdate {

// Dictionary registration and the Orlith dictionary tables (modSchemaDictionary.cpp).
void ClearTables();
void CreateDictionaryTables();
void UpdateTableOfTables();
void UpdateTableOfFields();   // also sets gsNewDBVersion

// Table creation, column addition and foreign keys (modSchemaTables.cpp).
void UpdateTables();
// The statement that adds a column, and its companion statement ("" when
// none), for a dictionary data type code, size, decimals, null rule and
// default. The version write uses it for AFM_SCMPREF.tvn_cur_db_ver.
struct FieldSql {
    QString statement;
    QString companion;
};
FieldSql AddFieldSql(const QString& table, const QString& field, int dataType, int size, int decimals,
                     bool allowNull, const QString& defaultValue);

// Default data and stored statements (modSchemaPopulate.cpp).
void PopulateTables();
void PopulateOtherTables();
void RunSourceSqlStrings();

} // namespace rst::modSchemaUpdate
