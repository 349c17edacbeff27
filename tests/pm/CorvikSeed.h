#pragma once
// The PM data the explorer's tests start from, written anew each time:
// procedures A (steps 1, 2, 10; trades and a part on steps 2 and 10) and B;
// equipment E1 (standard STD1, schedules 500 of A and 512 of B), E2 of
// maintenance department HVAC, E3 not for PM, E4 of department PLMB.

#include "tests/support/FixtureDb.h"

namespace corviktest {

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
