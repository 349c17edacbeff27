#include "schematool/modSchemaStepsRun.h"

#include "schematool/CdbadoSchemaDb.h"
#include "schematool/cDBado.h"
#include "schematool/cDataCol.h"
#include "schematool/modSchemaUpdate.h"

#include "core/EngineTable.h"
#include "core/modDbLogin.h"

#include <memory>

namespace rst::modSchemaUpdate {

namespace {

// What belongs to one target: the steps are remade whenever the driver's
// model or either connection is not the one they were made over (each is made
// once per target and released after it). Held weakly and compared as objects,
// not by address: a new model or connection can be allocated where a released
// one was, and steps kept over a released connection would write through a
// dangling reference.
struct TargetSteps {
    std::weak_ptr<cDataCol> driverModel;
    std::weak_ptr<cDBado> targetDb;
    std::weak_ptr<cDBado> sourceDb;
    std::unique_ptr<CdbadoSchemaDb> target;
    std::unique_ptr<CdbadoSchemaDb> source;
    std::unique_ptr<::SchemaModel> model;
    modSchemaSteps::RunSettings settings;
    std::unique_ptr<modSchemaSteps::Steps> steps;
};

TargetSteps& Current()
{
    static TargetSteps t;
    return t;
}

} // namespace

modSchemaSteps::Steps* CurrentSteps()
{
    if (!goTargetDB)
        return nullptr;
    if (!goSourceDB) {
        goTargetDB->statusLogSet(QStringLiteral("The compatibility database is not open: the section was skipped.\r\n"));
        NoteTargetError();
        return nullptr;
    }
    TargetSteps& t = Current();
    SchemaModel();   // makes the driver's model when there is none yet
    if (!t.steps || t.driverModel.lock() != goSchemaModel || t.targetDb.lock() != goTargetDB
        || t.sourceDb.lock() != goSourceDB) {
        t = TargetSteps();
        t.driverModel = goSchemaModel;
        t.targetDb = goTargetDB;
        t.sourceDb = goSourceDB;
        t.target = std::make_unique<CdbadoSchemaDb>(*goTargetDB, gsDbEngine);
        t.source = std::make_unique<CdbadoSchemaDb>(*goSourceDB, EngineTable::FileDatabaseEngine());
        t.model = std::make_unique<::SchemaModel>(*t.target, gbOrlithDB, [](const QString& text) {
            if (!gbSilent)
                SetStatus(text);
        });
        t.steps = std::make_unique<modSchemaSteps::Steps>(
            modSchemaSteps::Steps{*t.target, *t.source, *t.model, t.settings,
                                  [](const QString& text) { SetStatus(text); }, {}, false});
    }
    modSchemaSteps::RunSettings& s = t.settings;
    s.engine = gsDbEngine;
    s.orlith = gbOrlithDB;
    s.silent = gbSilent;
    s.rebuildForeignKeys = gbRebuildForeignKeys;
    s.title = gsTargetLabel;
    s.archibusUser = gsArchibusDBUserID;
    s.orlithUser = gsOrlithDBUserID;
    s.defaultArchibusUser = ::modDbLogin::UserName();
    s.currentVersion = gsCurDBVersion;
    return t.steps.get();
}

void EndStep(modSchemaSteps::Steps& s)
{
    if (s.errors)
        NoteTargetError();
    s.errors = false;
}

void RunStep(const QString& name, const std::function<void(modSchemaSteps::Steps&)>& step)
{
    modSchemaSteps::Steps* s = CurrentSteps();
    if (!s)
        return;
    try {
        step(*s);
    } catch (const modSchemaSteps::TargetStopped& e) {
        EndStep(*s);
        throw modSchemaSteps::TargetStopped(name + QStringLiteral(": ") + e.reason(), e.boxText());
    }
    EndStep(*s);
}

} // namespace rst::modSchemaUpdate
