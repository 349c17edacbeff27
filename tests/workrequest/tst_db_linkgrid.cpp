// The link grid of the work request window: the file browse (answered in the
// file dialog, cancelled, refused in demo mode), the description editor,
// typed changes and their defaults, opening a missing file, the popup on the
// heading row, and the save of the grid's rows through a transaction that
// commits, is rolled back, or runs twice.
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/SpreadGrid.h"
#include "workorder/frmViewMemo.h"
#include "workrequest/frmDocument.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using dbsupport::exec;

namespace {

// A picture file below the program's home folder, removed with the object.
struct HomePicture {
    QString folder;
    QString path;
    explicit HomePicture(const QString& name)
    {
        folder = modLinks::HomeFolder() + "/LinkTest Pics";
        QDir().mkpath(folder);
        path = folder + "/" + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("x");
    }
    ~HomePicture() { QDir(folder).removeRecursively(); }
};

QString value(const QString& sql)
{
    return dbsupport::current()->value(sql);
}

} // namespace

class tst_DbLinkGrid : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;
    EndProgramTrap trap;

private slots:
    void initTestCase() { modTavrin::ResetGlobals(); }
    void cleanupTestCase() { dbsupport::closeAll(); }
    void init()
    {
        boxes.clear();
        gbDemoMode = false;
    }

    void browseFillsPathCodeAndType()
    {
        HomePicture pic("Site 17b.jpg");
        frmDocument w;
        SpreadGrid* g = w.spdLinks;
        g->SetText(5, 1, "Bitmap");   // a typed type gives way to the extension's
        ModalAnswers answers;
        QString title;
        answers.on<QFileDialog>([&](QFileDialog* d) {
            title = d->windowTitle();
            // The file name typed as a user would.
            if (auto* name = d->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(pic.path);
            static_cast<QDialog*>(d)->accept();
        });
        emit g->ButtonClicked(7, 1);
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(title, QString("Select Linked Image"));
        QCOMPARE(g->Text(6, 1), QString("<HOME>/LinkTest Pics/Site 17b.jpg"));
        QCOMPARE(g->Text(2, 1), QString("17"));
        QCOMPARE(g->Text(5, 1), QString("JPEG"));
        QCOMPARE(g->Text(13, 1), QString("X"));
        QVERIFY(w.bFormDirty);
        // Without it, a browsed link was stored with no zoom method, date or time.
        QCOMPARE(g->Text(10, 1), QDate::currentDate().toString("MM/dd/yyyy"));
        QVERIFY(!g->Text(11, 1).isEmpty());
        QCOMPARE(g->Text(8, 1), QString("Actual"));
    }

    // A cancelled dialog keeps the path it was given, in stored form, and
    // still runs the steps after it.
    void cancelledBrowse()
    {
        HomePicture pic("plan.bmp");
        frmDocument w;
        SpreadGrid* g = w.spdLinks;
        g->SetText(6, 2, "<HOME>\\LINKTEST PICS\\PLAN.BMP");   // as an older release stored it
        g->SetText(2, 2, "P1");
        ModalAnswers answers;
        QString shown;
        answers.on<QFileDialog>([&](QFileDialog* d) {
            shown = d->directory().absolutePath();
            d->reject();
        });
        emit g->ButtonClicked(7, 2);
        QVERIFY(answers.done());
        QCOMPARE(shown, pic.folder);   // the dialog opened where the stored file lies
        QCOMPARE(g->Text(6, 2), QString("<HOME>/LinkTest Pics/plan.bmp"));
        QCOMPARE(g->Text(2, 2), QString("P1"));
        QCOMPARE(g->Text(5, 2), QString("Bitmap"));
        QCOMPARE(g->Text(13, 2), QString("X"));
    }

    void demoRefusesBrowse()
    {
        gbDemoMode = true;
        frmDocument w;
        emit w.spdLinks->ButtonClicked(7, 1);
        QCOMPARE(boxes.texts(), QStringList{"Sorry.  You cannot browse files in public demo mode.\r\r"});
        QCOMPARE(w.spdLinks->Text(13, 1), QString());
        QVERIFY(!w.bFormDirty);
    }

    void descriptionEditor_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void descriptionEditor()
    {
        QFETCH(bool, ok);
        frmDocument w;
        w.spdLinks->SetText(3, 1, "old");
        ModalAnswers answers;
        QString caption, before;
        answers.on<frmViewMemo>([&](frmViewMemo* m) {
            caption = m->windowTitle();
            before = m->fpmMain->toPlainText();
            m->fpmMain->setPlainText("It's new");
            (ok ? m->cmdOK : m->cmdClose)->click();
        });
        emit w.spdLinks->ButtonClicked(4, 1);
        QVERIFY(answers.done());
        QCOMPARE(caption, QString("Edit Description"));
        QCOMPARE(before, QString("old"));
        QCOMPARE(w.spdLinks->Text(3, 1), ok ? QString("It's new") : QString("old"));
        QCOMPARE(w.spdLinks->Text(13, 1), ok ? QString("X") : QString());
    }

    void typedChangeFillsDefaults()
    {
        frmDocument w;
        SpreadGrid* g = w.spdLinks;
        g->SetText(2, 3, "A1");
        emit g->Change(2, 3);
        QCOMPARE(g->Text(13, 3), QString("X"));
        QCOMPARE(g->Text(10, 3), QDate::currentDate().toString("MM/dd/yyyy"));
        QVERIFY(!g->Text(11, 3).isEmpty());
        QCOMPARE(g->Text(8, 3), QString("Actual"));
        QCOMPARE(g->Text(9, 3), QString());
        // A deleted row stays deleted.
        g->SetText(13, 4, "D");
        emit g->Change(2, 4);
        QCOMPARE(g->Text(13, 4), QString("D"));
    }

    void missingFileAndHeadingRow()
    {
        frmDocument w;
        w.sKey = "501";
        w.spdLinks->SetText(2, 1, "X1");
        w.spdLinks->SetText(6, 1, "<HOME>/no such folder/gone.jpg");
        emit w.spdLinks->DblClick(0, 1);
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.texts().first().startsWith("Cannot find the attachment: " + modLinks::HomeFolder()));
        QVERIFY(boxes.texts().first().contains("Please make sure the entire path to the file is correct."));
        // A double click on a data cell opens nothing; the heading row offers no popup.
        emit w.spdLinks->DblClick(6, 1);
        emit w.spdLinks->RightClick(2, 0, QPoint());
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(w.sMenuGrid, QString());
    }

    void saveThroughTransaction_data() { dbsupport::engineColumn(); }
    void saveThroughTransaction()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        exec("delete from TVN_LINKS");
        frmDocument w;
        w.sKey = "501";
        w.LoadDataLinks();
        w.DisplaySpdLINK();
        SpreadGrid* g = w.spdLinks;
        g->SetText(2, 1, "O'Brien");
        emit g->Change(2, 1);
        g->SetText(8, 1, "Full Page");

        // Rolled back: nothing stays, and the row is still to be written.
        {
            clsDBTransaction t;
            QVERIFY(w.SaveAllLinks());
            t.rollback();
        }
        QCOMPARE(value("select count(*) from TVN_LINKS"), QString("0"));
        QCOMPARE(g->Text(13, 1), QString("X"));
        QCOMPARE(w.Links.Count(), 0);

        for (int pass = 0; pass < 2; ++pass) {
            clsDBTransaction t;
            QVERIFY(w.SaveAllLinks());
            QVERIFY(t.commit());
            w.CommitSavedLinks();
            QCOMPARE(g->Text(13, 1), QString());
            g->SetText(3, 1, QString("pass %1").arg(pass));
            emit g->Change(3, 1);
        }
        QCOMPARE(value("select count(*) from TVN_LINKS"), QString("1"));
        QCOMPARE(value("select link_code from TVN_LINKS"), QString("O'Brien"));
        QCOMPARE(value("select zoom_method from TVN_LINKS"), QString("PAGE"));
        QCOMPARE(value("select description from TVN_LINKS"), QString("pass 0"));
        QCOMPARE(g->Text(14, 1), QString("1"));
        QCOMPARE(g->Text(9, 1), QString("0.00"));
        QCOMPARE(g->Text(1, 1), QString("0"));

        // Reloaded in a new window: the stored link shows, unchanged rows write nothing.
        frmDocument again;
        again.sKey = "501";
        again.LoadDataLinks();
        again.DisplaySpdLINK();
        QCOMPARE(again.spdLinks->Text(2, 1), QString("O'Brien"));
        QCOMPARE(again.spdLinks->Text(8, 1), QString("Full Page"));
        QCOMPARE(again.spdLinks->Text(14, 1), QString("1"));
        QCOMPARE(again.spdLinks->Text(13, 1), QString());
        again.spdLinks->SetText(13, 1, "D");
        QVERIFY(again.SaveAllLinks());
        again.CommitSavedLinks();
        QCOMPARE(value("select count(*) from TVN_LINKS"), QString("0"));
    }

    // Beyond the grid's hundred rows the grid grows, so every link shows and is saved.
    void moreLinksThanRows_data() { dbsupport::engineColumn(); }
    void moreLinksThanRows()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        exec("delete from TVN_LINKS");
        QStringList values;
        for (int i = 1; i <= 120; ++i)
            values << QString("(501, 'L%1')").arg(i);
        exec("insert into TVN_LINKS (wr_id, link_code) values " + values.join(","));
        frmDocument w;
        w.sKey = "501";
        w.LoadDataLinks();
        w.DisplaySpdLINK();
        SpreadGrid* g = w.spdLinks;
        QVERIFY(g->MaxRows() > 120);
        QVERIFY(!g->Text(2, 120).isEmpty());
        g->SetText(13, 120, "D");
        QVERIFY(w.SaveAllLinks());
        w.CommitSavedLinks();
        QCOMPARE(value("select count(*) from TVN_LINKS"), QString("119"));
    }
};

QTEST_MAIN(tst_DbLinkGrid)
#include "tst_db_linkgrid.moc"
