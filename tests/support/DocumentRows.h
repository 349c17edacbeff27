#pragma once
// The requests and the order that the tests of the main window and of its
// document windows open, on the test program's SQLite fixture database (built
// on first use, kept for the whole program): requests 101 ("Leak", at
// HQ-1-101, a room of the database) and 102 ("Drip", at HQ) of order 7, 103
// ("Leak") of order 8, all in status "AA", and order 7 ("Roof"). The windows
// read and save them as they would in the program.
//
// Call it from init() after the test's own TestEnvironment is made: it writes
// the database's data source into that environment, makes the database the
// open connection and puts the rows back as they were. Call
// dbsupport::closeAll() from cleanupTestCase().

#include "tests/core/DbLoaderSupport.h"

namespace testsupport {

inline bool UseDocumentRows()
{
    const QString engine = QStringLiteral("SQLITE");
    if (!dbsupport::useEngine(engine))
        return false;
    FixtureDb* db = dbsupport::current();
    if (!db->writeDsn(db->dsn())) {
        QTest::qFail("cannot write the fixture's data source into this test's environment", __FILE__, __LINE__);
        return false;
    }
    dbsupport::exec(
        "delete from wrcf where wr_id in (101, 102, 103); delete from wrtr where wr_id in (101, 102, 103); "
        "delete from wrpt where wr_id in (101, 102, 103); delete from wr where wr_id in (101, 102, 103); "
        "delete from wo where wo_id = 7; "
        "delete from rm where bl_id = 'HQ'; delete from fl where bl_id = 'HQ'; delete from bl where bl_id = 'HQ'; "
        "insert into bl (bl_id) values ('HQ'); insert into fl (bl_id, fl_id) values ('HQ', '1'); "
        "insert into rm (bl_id, fl_id, rm_id) values ('HQ', '1', '101'); "
        "insert into wo (wo_id, description) values (7, 'Roof'); "
        "insert into wr (wr_id, wo_id, status, description, bl_id, fl_id, rm_id) values "
        "(101, 7, 'AA', 'Leak', 'HQ', '1', '101'), (102, 7, 'AA', 'Drip', 'HQ', null, null), "
        "(103, 8, 'AA', 'Leak', null, null, null)");
    return !QTest::currentTestFailed();
}

} // namespace testsupport
