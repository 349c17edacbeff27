#pragma once
// The update steps that bring one target up to the product's dictionary:
// the Orlith dictionary tables and the clear, registration in the table of
// tables and of fields (which also finds the new schema version), table
// creation and column addition with foreign keys, default rows and the
// stored statements. The update driver calls them in that order.
//
// Every step checks what exists before it creates, registers or inserts, so a
// second run over the same database changes nothing and a run over a
// half-upgraded database completes it. A statement that fails is logged with
// the driver's text, stops the statements of its own table, and marks the run
// as failed (Steps::errors); the steps go on with the next table.

#include "schematool/SchemaModel.h"
#include "schematool/modSchemaDdl.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace modSchemaSteps {

// The steps of a target cannot go on: a statement waited longer than the
// lock timeout for data that another session holds, or the target's own
// dictionary cannot be read. Thrown by a step (or by the database under it);
// the update driver ends the target's steps there, and its schema version is
// not written.
class TargetStopped : public std::runtime_error {
public:
    explicit TargetStopped(const QString& reason, const QString& boxText = QString())
        : std::runtime_error(reason.toStdString()), m_reason(reason), m_box(boxText)
    {
    }
    // Why, as the run log says it.
    QString reason() const { return m_reason; }
    // The text of the message box that reports it, "" for none.
    QString boxText() const { return m_box; }

private:
    QString m_reason;
    QString m_box;
};

// The settings of the run that the steps read, and the version they find.
struct RunSettings {
    QString engine;              // gsDbEngine: ORACLE, MSSQL, SQLITE, PGSQL or a Sybase code
    bool orlith = false;         // gbOrlithDB
    bool silent = false;         // gbSilent: no status lines
    bool rebuildForeignKeys = false;
    QString title;               // "Project ..." / "DSN ...", for status lines
    QString archibusUser;        // gsArchibusDBUserID
    QString orlithUser;          // gsOrlithDBUserID
    QString defaultArchibusUser; // the default-login setting
    QString currentVersion;      // gsCurDBVersion
    QString newVersion;          // gsNewDBVersion, set by UpdateTableOfFields
};

struct Steps {
    SchemaDb& target;
    SchemaDb& source;
    SchemaModel& model;
    RunSettings& run;
    std::function<void(const QString&)> status;   // first status line
    std::function<void(double)> progress;         // adds to the progress bar
    bool errors = false;                          // a statement failed or a load failed
};

// Compares two schema versions: as numbers when both are plain decimal
// numbers, else as text. Negative, zero or positive.
int CompareVersions(const QString& a, const QString& b);

// A value as an SQL literal for a column of the given type ("string",
// "number", "date", "time"): text always quoted and escaped (a code "01"
// keeps its zero), numbers as they stand, empty values as null.
QString SqlLiteral(const QString& value, const QString& type);

// The key fields of a master table from the target's table of fields, in
// key order, joined by ", "; and the one key field a single-column foreign
// key refers to, in lower case. Table names compare without regard to case.
QString GetPrimaryKeyList(Steps& s, const QString& table);
QString GetReferencedKeyField(Steps& s, const QString& table, const QString& field);

void CreateDictionaryTables(Steps& s);
void ClearTables(Steps& s);
void UpdateTableOfTables(Steps& s);
void UpdateTableOfFields(Steps& s);
void UpdateTables(Steps& s);
void PopulateTables(Steps& s);
void PopulateOtherTables(Steps& s);
void PopulateTable(Steps& s, const QString& target, const QString& sourceTable);
void RunSourceSqlStrings(Steps& s);

// The dictionary context of the run for the statement builders.
modSchemaDdl::Context DdlContext(Steps& s);
// The column of a dictionary field as the builders read it.
modSchemaDdl::Field FieldOf(const cFieldColCont& f, bool orlith);

} // namespace modSchemaSteps
