#pragma once
// The parts tests' database: the fixture of the engine with the parts
// tables emptied, and a small set of parts, stock locations, requests and
// part lines that each test builds on.
//
//   parts  A-100 "Anchor bolt" (WHSE-01-100 Rack 1), B'200 "Bolt, O'Brien" (room 7 only),
//          C-300 "Cable tie" (nothing), 12 "Part twelve" (an id that is also request 12)
//   lines  WRPT: 11 and 12 on A-100, 12 on B'200;  TVN_WRPT: 13 on C-300
//   requests 11 "Leak" (A), 12 "Belt" (Com), 13 "Door" (none)
//   locations WHSE-STORES (WHSE 01 100), VAN-01 (no building)

#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "tests/core/DbLoaderSupport.h"

#include <QRegularExpression>
#include <QStringList>

namespace partsdb {

using dbsupport::exec;

inline void emptyTables()
{
    for (const char* t : {"wrpt", "tvn_wrpt", "tvn_pt", "pt", "tvn_locations", "tvn_ptcom"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    exec("delete from wr where wr_id in (11, 12, 13)");
}

// The engine's fixture with the set above, the options at "S" and lines shown.
inline bool useEngine(const QString& engine, bool withRows = true)
{
    if (!dbsupport::useEngine(engine))
        return false;
    emptyTables();
    if (withRows) {
        exec("insert into pt (part_id, description, qty_on_hand, qty_on_order, qty_on_reserve, qty_physical_count,"
             " cost_unit_avg, bl_id, fl_id, rm_id, storage) values"
             " ('A-100', 'Anchor bolt', 12, 3, 2, 11, 1.5, 'WHSE', '01', '100', 'Rack 1'),"
             " ('B''200', 'Bolt, O''Brien', 2.5, 0, 0, 0, 0.5, null, null, '7', null),"
             " ('C-300', 'Cable tie', 0, 0, 0, 0, 0, null, null, null, null),"
             " ('12', 'Part twelve', 1, 0, 0, 0, 0, null, null, null, null)");
        exec("delete from tvn_status where status_id in ('A', 'Com')");
        exec("insert into tvn_status (status_id, description) values ('A', 'Approved'), ('Com', 'Completed')");
        exec("insert into wr (wr_id, description, status) values (11, 'Leak', 'A'), (12, 'Belt', 'COM'),"
             " (13, 'Door', null)");
        exec("insert into wrpt (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_picked, qty_actual,"
             " status, comments) values"
             " (12, 'A-100', '2026-01-05', '08:00:00', 4, 3, 2, 'R', 'top shelf'),"
             " (11, 'A-100', '2026-01-04', '08:00:00', 1, 0, 0, 'N', null),"
             " (12, 'B''200', '2026-01-05', '08:00:00', 2, 2, 2, 'C', null)");
        exec("insert into tvn_wrpt (wr_id, tvn_type, part_id, loc_id, qty_estimated, status) values"
             " (13, 'M', 'C-300', 'VAN-01', 5, 'N')");
        exec("insert into tvn_locations (loc_id, description, site_id, bl_id, fl_id, rm_id) values"
             " ('WHSE-STORES', 'Central stores', 'RIVER', 'WHSE', '01', '100'),"
             " ('VAN-01', 'Service van', 'RIVER', null, null, null)");
        exec("insert into tvn_ptcom (com_id, description) values ('BOLTS', 'Bolts and nuts')");
    }
    modTavrin::ReleaseCodeLookups();
    modTavrin::LoadCodeLookups();
    gsOptPartsMode = QStringLiteral("S");
    gsOptStelmarWR = QStringLiteral("1");
    return true;
}

// A whole number stored in a real column reads "12.0" on SQLite, "12" on PostgreSQL: "12" here.
inline QString plainNumbers(QString row)
{
    static const QRegularExpression whole(QStringLiteral("(^|\\|)(-?\\d+)\\.0(?=\\||$)"));
    return row.replace(whole, QStringLiteral("\\1\\2"));
}

// The rows of a query on the fixture, apart from the program's connection.
inline QStringList rows(const QString& sql)
{
    QString error;
    QStringList r = dbsupport::current()->query(sql, &error);
    if (!error.isEmpty())
        QTest::qFail(qPrintable("query failed: " + sql + " -- " + error), __FILE__, __LINE__);
    for (QString& row : r)
        row = plainNumbers(row);
    return r;
}

inline QString value(const QString& sql) { return plainNumbers(dbsupport::current()->value(sql)); }

// `count` parts P00001... in one statement.
inline void insertParts(int count)
{
    QStringList values;
    for (int i = 1; i <= count; ++i)
        values << QStringLiteral("('P%1', 'Part %1')").arg(i, 5, 10, QLatin1Char('0'));
    exec("insert into pt (part_id, description) values " + values.join(QLatin1Char(',')));
}

} // namespace partsdb
