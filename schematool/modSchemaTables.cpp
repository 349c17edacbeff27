// Table creation and column addition, with the foreign keys of the tables
// and columns created.

#include "schematool/cDBado.h"
#include "schematool/cDataCol.h"
#include "schematool/modSchemaSections.h"
#include "schematool/modSchemaStepsRun.h"
#include "schematool/modSchemaUpdate.h"

namespace rst::modSchemaUpdate {

void UpdateTables()
{
    RunStep(QStringLiteral("Create and Alter Table"), modSchemaSteps::UpdateTables);
    // The driver's own view of the target (the version column of
    // AFM_SCMPREF) sees the columns just added.
    if (goTargetDB && goSourceDB)
        SchemaModel().PopCurSchemaCol();
}

FieldSql AddFieldSql(const QString& table, const QString& field, int dataType, int size, int decimals,
                     bool allowNull, const QString& defaultValue)
{
    FieldSql out;
    modSchemaSteps::Steps* s = CurrentSteps();
    if (!s)
        return out;
    try {
        s->model.LoadAll(s->source);
    } catch (const SchemaModelError& e) {
        s->target.log(QStringLiteral("Unable to read the compatibility database: ") + QString::fromUtf8(e.what()) + QStringLiteral("\r\n"));
        s->errors = true;
        EndStep(*s);
        return out;
    }
    modSchemaDdl::Field f;
    f.table = table;
    f.name = field;
    f.dataType = dataType;
    f.size = size;
    f.decimals = decimals;
    f.allowNull = allowNull ? 1 : 0;
    f.dflt = defaultValue;
    const modSchemaDdl::FieldSql sql = modSchemaDdl::AddFieldSql(f, modSchemaSteps::DdlContext(*s));
    out.statement = sql.alter;
    out.companion = sql.foreignKeys;
    EndStep(*s);
    return out;
}

} // namespace rst::modSchemaUpdate
