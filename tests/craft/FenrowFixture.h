#pragma once
// The small fixture of the craftsperson's work list tests: craftsperson JB
// with requests 14, 12 (two labour rows, completed 14 days ago) and 10 (two
// craftspersons' labour rows, a tool, a trade, a part and an other line);
// 11 completed 15 days ago and 13 of another craftsperson are not listed.
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modAppIdentity.h"
#include "core/modRegfunctions.h"
#include "core/modTavrinSchema.h"
#include "craft/FenrowList.h"
#include "craft/frmDocumentNew.h"
#include "craft/frmFenrow.h"
#include "craft/frmFenrowAddCom.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "mail/modEmail.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/MailCapture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace fenrowtest {

using namespace testsupport;

inline const QDate kToday(2024, 3, 20);

inline void exec(const QString& sql)
{
    dbsupport::exec(sql);
}

// The first row of a query through the program's connection, fields joined by "|".
inline QString value(const QString& sql)
{
    clsDBINST q;
    q.sSql(sql);
    QStringList fields;
    if (goDB().SnapshotOK(q.inst))
        for (qint32 i = 0; i < goDB().FieldCount(q.inst); ++i)
            fields << goDB().GetField(QString(), q.inst, i);
    return fields.join(QLatin1Char('|'));
}

inline QString day(int offset)
{
    return "'" + kToday.addDays(offset).toString(Qt::ISODate) + "'";
}

inline void seed()
{
    // One run of the engine's client for the whole fixture.
    QStringList sql;
    const auto exec = [&sql](const QString& statement) { sql << statement; };
    for (const char* t : {"WR", "WRTR", "WRCF", "WRTL", "WRTT", "WRPT", "TVN_WRPT", "TR", "CF", "TT", "TL", "PT", "EM"})
        exec(QString("delete from ") + t);
    exec("insert into CF (cf_id, name, rate_hourly, rate_over, rate_double) values ('JB', 'Jo O''Brien', 10, 15, 20)");
    exec("insert into CF (cf_id, name, rate_hourly) values ('KC', 'Cy Two', 30)");
    exec("insert into EM (em_id, email) values ('REQ1', 'req1@example.test')");
    exec("insert into TR (tr_id, rate_hourly) values ('ELEC', 40)");
    exec("insert into TT (tool_type, rate_hourly) values ('TT1', 5)");
    exec("insert into TL (tool_id, tool_type) values ('T1', 'TT1')");
    exec("insert into PT (part_id, cost_unit_std, qty_on_reserve) values ('P1', 2.5, 3)");
    exec("update TVN_STATUS set tvn_level = 5, enable_email = 1, default_message = 'Done: (WR#)' where status_id = 'Com'");
    exec("update TVN_STATUS set tvn_level = 0, enable_email = 1, default_message = 'Now I: (WR#)' where status_id = 'I'");
    exec("insert into WR (wr_id, status, requestor, description, date_requested, bl_id) values "
         "(10, 'I', 'REQ1', 'Leak', '2024-03-01', 'HQ')");
    exec("insert into WR (wr_id, status, date_completed, time_completed) values (11, 'Com', " + day(-15) + ", '09:00:00')");
    exec("insert into WR (wr_id, status, date_completed, completed_by) values (12, 'Com', " + day(-14) + ", 'REQ1')");
    exec("insert into WR (wr_id, status) values (13, 'I')");
    exec("insert into WR (wr_id, status, requestor) values (14, 'R', 'REQ1')");
    const QString labor = "insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, hours_straight, comments) values ";
    exec(labor + "(10, 'JB', '2024-03-05', '08:15:00', 1, 'first note')");
    exec(labor + "(10, 'KC', '2024-03-05', '09:15:00', 2, 'second note')");
    exec(labor + "(11, 'JB', '2024-03-05', '08:15:00', 0, '')");
    exec(labor + "(12, 'JB', '2024-03-05', '08:15:00', 0, '')");
    exec(labor + "(12, 'JB', '2024-03-06', '08:15:00', 0, '')");
    exec(labor + "(13, 'KC', '2024-03-05', '08:15:00', 0, '')");
    exec(labor + "(14, 'JB', '2024-03-05', '08:15:00', 1, '')");
    exec("insert into WRTL (wr_id, tool_id, date_assigned, time_assigned, hours_straight, tvn_syncflag) values "
         "(10, 'T1', '2024-03-05', '08:15:00', 1, 'I')");
    exec("insert into WRTR (wr_id, tr_id, hours_straight) values (10, 'ELEC', 1)");
    exec("insert into WRPT (wr_id, part_id, date_assigned, time_assigned, qty_picked, qty_actual) values "
         "(10, 'P1', '2024-03-05', '08:15:00', 1, 1)");
    exec("insert into TVN_WRPT (wr_id, tvn_type, part_code, ni_type, qty_actual, rate) values (10, 'NI', 'X', 'S', 1, 3)");
    fenrowtest::exec(sql.join(";\n"));
}


// Opens the database of the engine seeded, with the program's caches read
// and the options of the tests; false when the row is to end.
inline bool open(const QString& engine)
{
    if (!dbsupport::useEngine(engine))
        return false;
    seed();
    modTavrin::LoadCodeLookups();
    modTavrin::InvestigateCustomizations();
    modEmail::LoadEmailOptions();
    platform::setWaitCursor(false);
    gsOptPartsMode = QStringLiteral("S");
    gsOptFenrowCFMode = QStringLiteral("A");
    gsOptEmailFenrow = QStringLiteral("1");
    gsOptEmailType = QStringLiteral("S");
    giOptFenrowCom = 14;
    giUserLevel = 9;
    FenrowList::SetClock([] { return QDateTime(kToday, QTime(11, 0)); });
    return true;
}

// A window listing JB's requests, shown and loaded.
inline std::unique_ptr<frmFenrow> window()
{
    auto f = std::make_unique<frmFenrow>();
    f->sCFID = QStringLiteral("JB");
    f->show();
    [&] { QTRY_VERIFY(!f->bFirstActivate && !f->bLoading); }();
    return f;
}

// A save while another user changed the rows it writes. `state` reads them:
// `first` after the first save, `second` after saving again. With `told`
// empty the first save goes through without a box; otherwise it is refused
// with one box that starts with `told` and holds `named`, `marksKept` checks
// the marks that stay, and saving again writes over the other user's values
// without a word.
struct SaveAgainstOther {
    QString state;
    QString first;
    QString second;
    QString told;
    QString named;
    Qt::CaseSensitivity namedCase = Qt::CaseSensitive;
};

inline void checkSaveAgainstOther(frmFenrow& f, ScriptedPresenter& boxes, const SaveAgainstOther& c,
                                  const std::function<void()>& marksKept)
{
    const bool saved = f.SaveAll();
    QCOMPARE(value(c.state), c.first);
    if (c.told.isEmpty()) {
        QVERIFY2(saved, qPrintable(boxes.texts().join('\n')));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
        return;
    }
    QVERIFY(!saved);
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY2(boxes.texts().first().startsWith(c.told), qPrintable(boxes.texts().first()));
    QVERIFY2(boxes.texts().first().contains(c.named, c.namedCase), qPrintable(boxes.texts().first()));
    marksKept();
    if (QTest::currentTestFailed())
        return;
    boxes.clear();
    QVERIFY2(f.SaveAll(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(value(c.state), c.second);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
}

inline int rowOf(frmFenrow& f, const QString& wr)
{
    for (int r = 1; r <= f.iListRows; ++r)
        if (f.CellText(r, frmFenrow::colID) == "WR-" + wr)
            return r;
    return 0;
}

} // namespace fenrowtest
