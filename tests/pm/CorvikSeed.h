#pragma once
// The PM data the explorer's tests start from, written anew each time:
// procedures A (steps 1, 2, 10; trades and a part on steps 2 and 10) and B;
// equipment E1 (standard STD1, schedules 500 of A and 512 of B), E2 of
// maintenance department HVAC, E3 not for PM, E4 of department PLMB.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrinSchema.h"
#include "pm/CorvikData.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"

#include <map>
#include <memory>

namespace corviktest {

// One fixture database per engine for a test program, made on first use;
// use() makes the program's connection point at it.
class EngineDbs {
public:
    testsupport::FixtureDb* use(const QString& code)
    {
        const testsupport::DbEngine engine = testsupport::engineOfCode(code);
        auto it = m_dbs.find(engine);
        if (it == m_dbs.end())
            it = m_dbs.emplace(engine, std::make_unique<testsupport::FixtureDb>(engine)).first;
        testsupport::FixtureDb* db = it->second.get();
        if (!db->isValid())
            qFatal("%s", qPrintable(db->errorText()));
        SetDbEngine(db->engineCode());
        gsConnect = db->connectString();
        if (engine == testsupport::DbEngine::PostgreSQL)
            modDbLogin::SetUserName(db->user());
        gsEqUseField = "use1";
        return db;
    }
    void clear() { m_dbs.clear(); }

private:
    std::map<testsupport::DbEngine, std::unique_ptr<testsupport::FixtureDb>> m_dbs;
};

// A new step of the procedure in row `procedureRow`, not yet written.
inline qint32 AppendNewStep(CorvikNodes& t, qint32 procedureRow, const QString& number, const QString& text)
{
    PmNode step;
    step.sKind = CorvikKind::Step;
    step.sFlag = QStringLiteral("I");
    step.sKey = step.sOrigKey = number;
    step.sDesc = text;
    step.sParentKey = t[procedureRow].sKey;
    step.lParentRow = procedureRow;
    return t.Append(step);
}

// The statements a save pass writes now; -1 when it refused a row. 0 after
// a pass that refused rows: none of them is tried again.
inline int StatementsOfAPass(CorvikNodes& t)
{
    int statements = 0;
    clsDB::SetStatementFilter([&statements](const QString& sql) {
        ++statements;
        return sql;
    });
    const bool ok = CorvikData::SaveChanges(t);
    clsDB::SetStatementFilter(nullptr);
    return ok ? statements : -1;
}

inline bool Seed(const testsupport::FixtureDb& db)
{
    using testsupport::DbEngine;
    const QString crlf = db.engine() == DbEngine::PostgreSQL ? QStringLiteral("chr(13)||chr(10)")
                                                              : QStringLiteral("char(13)||char(10)");
    return db.exec(
        QStringLiteral("delete from pmpstr; delete from pmpspt; delete from pmpstt; delete from pmpsum; delete from pmsd;"
        "delete from pmps; delete from pms; delete from pmp; delete from eq; delete from eqstd;"
        "insert into pmp (pmp_id, description, pmp_type, tr_id, units, units_hour, ac_id) values "
        "('A', 'Air ''unit''', 'EQ', 'HVAC', 'EA', 1.5, 'AC1');"
        "insert into pmp (pmp_id, description, pmp_type, units_hour) values ('B', 'Boiler', 'HK', NULL);"
        "insert into pmps (pmp_id, pmps_id, instructions) values ('A', 1, 'Lock out' || ") + crlf + QStringLiteral(");"
        "insert into pmps (pmp_id, pmps_id, instructions) values ('A', 2, 'Grease');"
        "insert into pmps (pmp_id, pmps_id, instructions) values ('A', 10, 'Restore');"
        "insert into pmpstr (pmp_id, pmps_id, tr_id, hours_req) values ('A', 2, 'HVAC', 1);"
        "insert into pmpstr (pmp_id, pmps_id, tr_id, hours_req) values ('A', 10, 'ELEC', 0.5);"
        "insert into pmpspt (pmp_id, pmps_id, part_id, qty_required) values ('A', 2, 'BELT', 2);"
        "insert into eqstd (eq_std, description, category) values ('STD1', 'Standard one', 'CAT');"
        "insert into eq (eq_id, eq_std, bl_id, use1, tvn_eq_pm, tvn_eq_maintdept) values "
        "('E1', 'STD1', 'HQ', 'Main', 1, '');"
        "insert into eq (eq_id, tvn_eq_pm, tvn_eq_maintdept) values ('E2', 1, 'HVAC');"
        "insert into eq (eq_id, tvn_eq_pm) values ('E3', 0);"
        "insert into eq (eq_id, tvn_eq_pm, tvn_eq_maintdept) values ('E4', 1, 'PLMB');"
        "insert into pms (pms_id, eq_id, pmp_id, bl_id) values (500, 'E1', 'A', 'SCHED');"
        "insert into pms (pms_id, eq_id, pmp_id) values (512, 'E1', 'B');"));
}

} // namespace corviktest
