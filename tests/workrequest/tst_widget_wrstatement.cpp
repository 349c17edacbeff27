// The request row's "update WR set" statement as text: the conditional
// assignments (status stamp, division and department only as a pair, the
// account code), the free option columns, quoting, and the numbers that are
// null when empty.
#include "core/Dialect.h"
#include "core/modTavrinSchema.h"
#include "tests/support/ProgramState.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "workrequest/frmDocument.h"

#include <QPlainTextEdit>
#include <QtTest>

// The environment is built once and shared by the tests, while init() resets the global state
// before each one. Each test makes its own window, after that reset, and compares only the text
// RequestUpdateStatement() returns.
class tst_widget_wrstatement : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment m_env;

private Q_SLOTS:
    // The engine is set after the reset so the reset cannot undo it, and before the statement is
    // built.
    void init()
    {
        testsupport::ResetProgramState();
        SetDbEngine("SQLITE");
    }

    // Each row sets at most one field and lists pieces the statement must contain and pieces it
    // must not. An empty field name leaves the window as built.
    void assignments_data()
    {
        QTest::addColumn<QString>("field");   // object name of the field set, "" none
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("status unchanged: no stamp") << "" << "" << QStringList{"status = 'A'"}
                                                    << QStringList{"date_stat_chg", "time_stat_chg"};
        // A division without its department writes neither column; stampPairAndNumbers() covers
        // the case with both.
        QTest::newRow("division alone: neither of the pair")
            << "fptDivision" << "DV1" << QStringList{} << QStringList{"dv_id", "dp_id"};
        QTest::newRow("account code") << "fptAccountCode" << "AC'1" << QStringList{"ac_id = 'AC''1'"} << QStringList{};
        QTest::newRow("no account code: left out") << "" << "" << QStringList{} << QStringList{"ac_id"};
        // Empty fields do not all end up alike: the requestor and the numbers become null, the
        // phone an empty text.
        QTest::newRow("empty requestor is null, empty phone two apostrophes")
            << "" << "" << QStringList{"requestor = null", "phone = ''", "priority = null", "curr_meter_val = null",
                                       "down_time = null", "tvn_instance = Null", "wo_id = null"}
            << QStringList{};
        // Apostrophes are doubled and the line break is dropped without a space, so the last two
        // words run together as sroom.
        QTest::newRow("typed texts escaped") << "fptLocation" << "O'Brien's\nroom"
                                             << QStringList{"location = 'O''Brien''sroom'"} << QStringList{};
        QTest::newRow("priority quoted") << "fptPri" << "3" << QStringList{"priority = '3'"} << QStringList{};
        QTest::newRow("option column not in the dictionary: the default")
            << "" << "" << QStringList{"option1 = ''", "option2 = ''"} << QStringList{"drop"};
    }
    void assignments()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Old and new status are both A, so no row of this test may produce a status stamp.
        frmDocument w;
        w.sKey = "12";
        w.sStatus = "A";
        w.sOldStatus = "A";
        // The tags name the columns for the two option fields and end up in the statement as
        // identifiers, where quoting does not help. Neither value is a known column, so option1
        // and option2 must be used instead and the word drop must not appear.
        frmDocument::SetTag(w.fptOption1, "option1; drop table wr");
        frmDocument::SetTag(w.fptOption2, "no_such_column");
        if (!field.isEmpty()) {
            fpText* f = w.findChild<fpText*>(field);
            // Stops with the field's name if the window has no such field, before the pointer is
            // used.
            QVERIFY2(f, qPrintable("no field " + field));
            f->SetText(value);
        }
        const QString sql = w.RequestUpdateStatement();
        QVERIFY(sql.startsWith("update WR set requestor = "));
        // The key goes into the condition as a bare number, without apostrophes.
        QVERIFY(sql.endsWith(" where wr_id = 12"));
        for (const QString& p : present)
            QVERIFY2(sql.contains(p), qPrintable(p + " missing in: " + sql));
        for (const QString& a : absent)
            QVERIFY2(!sql.contains(a), qPrintable(a + " present in: " + sql));
    }

    // Takes the branches the table leaves out: the status goes from A to I, which brings the date
    // and time stamp, and division and department are both filled, so the pair is written. The
    // meter value 12.5 is written in apostrophes.
    void stampPairAndNumbers()
    {
        frmDocument w;
        w.sKey = "12";
        w.sStatus = "I";
        w.sOldStatus = "A";
        w.fptDivision->SetText("DV1");
        w.fptDepartment->SetText("DP1");
        w.fpddCurMeter->SetValue(12.5);
        const QString sql = w.RequestUpdateStatement();
        QVERIFY(sql.contains("date_stat_chg = '"));
        QVERIFY(sql.contains("time_stat_chg = '"));
        QVERIFY(sql.contains("dv_id = 'DV1', dp_id = 'DP1'"));
        QVERIFY(sql.contains("curr_meter_val = '12.5'"));
        // The order of the assignments as the request row expects them.
        QStringList order = {"requestor", "tvn_requestor_alt", "eq_id", "prob_type", "location", "site_id",
                             "bl_id", "fl_id", "rm_id", "wo_id", "project_id", "phone", "tvn_notes", "cf_notes",
                             "act_labor_hours", "date_requested", "time_requested", "date_assigned",
                             "time_assigned", "date_est_completion", "date_completed", "time_completed",
                             "date_stat_chg", "time_stat_chg", "tvn_syncflagUpdate", "tr_id", "completed_by",
                             "cost_est_labor", "cost_est_parts", "cost_est_tools", "cost_est_other",
                             "cost_est_total", "cost_labor", "cost_parts", "cost_tools", "cost_other", "cost_total",
                             "est_labor_hours", "dv_id", "dp_id", "vn_id", "tvn_eq_maintdept", "cause_type",
                             "repair_type", "priority", "curr_meter_val", "down_time", "po_number", "option1",
                             "option2", "status", "tvn_instance", "description"};
        QStringList got;
        // Reduces the statement to its column names: cut off the head and the condition, split at
        // comma and space, keep what stands before the first equals sign. A piece without an
        // equals sign is skipped. No account code is set, so ac_id is missing from the expected
        // list.
        const QString body = sql.mid(QString("update WR set ").size());
        for (const QString& part : body.left(body.indexOf(" where wr_id")).split(", "))
            if (part.contains(" = "))
                got << part.section(" = ", 0, 0);
        QCOMPARE(got, order);
    }
};

QTEST_MAIN(tst_widget_wrstatement)
#include "tst_widget_wrstatement.moc"
