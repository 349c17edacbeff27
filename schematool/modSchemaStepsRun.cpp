#include "schematool/modSchemaStepsRun.h"

#include "schematool/CdbadoSchemaDb.h"
#include "schematool/cDBado.h"
#include "schematool/cDataCol.h"
#include "schematool/modSchemaUpdate.h"

#include "core/modDbLogin.h"

#include <memory>

namespace rst::modSchemaUpdate {

namespace {

// What belongs to one target; the driver's model of the target tells the
// targets apart (it is made once per target and released after it).
struct TargetSteps {
    const void* token = nullptr;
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
        NoteRunError();
        return nullptr;
    }
    TargetSteps& t = Current();
    const void* token = &SchemaModel();
    if (t.token != token || !t.steps) {
        t = TargetSteps();
        t.token = token;
        t.target = std::make_unique<CdbadoSchemaDb>(*goTargetDB, gsDbEngine);
        t.source = std::make_unique<CdbadoSchemaDb>(*goSourceDB, QStringLiteral("SQLITE"));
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
        NoteRunError();
    s.errors = false;
}

} // namespace rst::modSchemaUpdate
