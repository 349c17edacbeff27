// View reports, the report explorer and the fixed-format reports on the demo
// project database (SQLite, PostgreSQL): metadata from the dictionary, every
// sample view's query, the explorer's tree and where its nodes lead, the
// custom work order report with its condition, its failures, its log-on,
// and the PDF a user gets.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "platform/printers.h"
#include "reports/FixedReportEngine.h"
#include "reports/frmCRView.h"
#include "reports/frmReportExplorer.h"
#include "reports/frmReportView.h"
#include "reports/PrintControlBar.h"
#include "reports/modMenusPrint.h"
#include "reports/modMenusReports.h"
#include "reports/modTVNReports.h"
#include "reports/ViewReport.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/reports/ViewTestSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/Explorer.h"
#include "widgets/PrintPreview.h"
#include "widgets/PrintSurface.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList allTexts(const PrintSurface& s)
{
    QStringList out;
    for (const PrintPage& p : s.Pages())
        out << p.texts();
    return out;
}

std::map<QString, std::shared_ptr<testsupport::FixtureDb>>& demos()
{
    static std::map<QString, std::shared_ptr<testsupport::FixtureDb>> m;
    return m;
}

// An engine whose reports record what the program asks of them.
struct Recorded {
    QStringList calls;
    QString opened;
};
class RecordingEngine : public FixedReportEngine {
public:
    explicit RecordingEngine(Recorded* r) : m_r(r) {}
    std::unique_ptr<FixedReport> OpenReport(const QString& path, int method) override;

private:
    Recorded* m_r;
};
class RecordingReport : public FixedReport {
public:
    explicit RecordingReport(Recorded* r) : m_r(r) {}
    int TableCount() const override { return 1; }
    void SetLogOnInfo(int t, const QString& s, const QString& d, const QString& u, const QString& p) override
    {
        m_r->calls << QStringLiteral("table %1 %2|%3|%4|%5").arg(t).arg(s, d, u, p);
    }
    void LogOnServer(const QString& drv, const QString& s, const QString& d, const QString& u, const QString& p) override
    {
        m_r->calls << QStringLiteral("server %1|%2|%3|%4|%5").arg(drv, s, d, u, p);
    }
    void Verify() override { m_r->calls << "verify"; }
    int SectionCount() const override { return 0; }
    int ReportObjectCount(int) const override { return 0; }
    int ReportObjectKind(int, int) const override { return 0; }
    QString SubreportName(int, int) const override { return {}; }
    FixedReport& OpenSubreport(const QString&) override { return *this; }
    QString SQLQueryString() const override { return m_sql; }
    void SetSQLQueryString(const QString& s) override
    {
        m_sql = s;
        m_r->calls << "sql " + s;
    }
    void PrintOut() override { m_r->calls << "print"; }
    void Render(PrintSurface&) override { m_r->calls << "render"; }

private:
    Recorded* m_r;
    QString m_sql = QStringLiteral("SELECT wr.wr_id FROM wr ORDER BY wr.wr_id");
};
std::unique_ptr<FixedReport> RecordingEngine::OpenReport(const QString& path, int method)
{
    m_r->opened = path;
    m_r->calls << QStringLiteral("open %1").arg(method);
    return std::make_unique<RecordingReport>(m_r);
}

} // namespace

class TestDbViewReports : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::EndProgramTrap> trap;
    std::unique_ptr<testsupport::ScriptedPresenter> boxes;
    QString afm;

    testsupport::FixtureDb* db() { return demos()[gsDbEngine].get(); }

    // The demo database of the engine as the open connection.
    bool useDemo(const QString& engine)
    {
        if (!testsupport::requireEngine(engine, __FILE__, __LINE__))
            return false;
        auto& slot = demos()[engine];
        if (!slot) {
            testsupport::FixtureOptions options;
            options.demo = true;
            slot = std::make_shared<testsupport::FixtureDb>(testsupport::engineOfCode(engine), options);
        }
        if (!slot->isValid()) {
            QTest::qFail(qPrintable("fixture database: " + slot->errorText()), __FILE__, __LINE__);
            return false;
        }
        ReleaseDB();
        SetDbEngine(engine);
        gsConnect = QStringLiteral("ODBC;") + slot->dsn();
        gsDSN = gsConnect;
        modDbLogin::SetUserName(slot->user());
        gsEqUseField = "use1";
        boxes->clear();
        return true;
    }

    // A report of a view of the demo folder, built on its surface.
    struct Built {
        PrintSurface surface;
        ViewReport report{&surface};
        bool read = false;
    };
    std::unique_ptr<Built> build(const QString& view)
    {
        auto b = std::make_unique<Built>();
        b->read = b->report.ReadView(gsAfmPath + "Schema\\Common\\" + view + ".avw");
        try {
            if (b->read)
                b->report.BuildDocument();
        } catch (const platform::ProgramEnded&) {
            // A query the server refused: what the box said, for the failure.
            b->read = false;
            boxes->shown.last().text.prepend(view + ": " + b->report.ViewQuery() + "\n");
        }
        return b;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        trap = std::make_unique<testsupport::EndProgramTrap>();
        testsupport::ResetProgramState();
        gsRegKey = "Software\\Halvern\\Tavrin";
        boxes = std::make_unique<testsupport::ScriptedPresenter>();
        // The ARCHIBUS folder with the demo's views.
        afm = env->root() + "/AFM";
        for (const QString& sub : {QStringLiteral("/Common"), QString()}) {
            QDir().mkpath(afm + "/Schema" + sub);
            const QString from = QStringLiteral(TAVRIN_TEST_DATA "/../demo/views") + sub;
            for (const QString& f : QDir(from).entryList({"*.avw"}, QDir::Files))
                QFile::copy(from + "/" + f, afm + "/Schema" + sub + "/" + f);
        }
        qputenv("TAVRIN_PDF_DIR", QFile::encodeName(env->root() + "/printed"));
        gsAppHome = QCoreApplication::applicationDirPath();
        modTVNReports::InstallCustomReportPrinter();
    }
    void init()
    {
        gsAfmPath = afm + "/";
        gsAfmLogoFile.clear();
        gsPrinterDevice.clear();
        gsOptCustomWO = "B";
        modTVNReports::SetEngineFactory({});
    }
    void cleanupTestCase()
    {
        modTVNReports::SetEngineFactory({});
        modMenusPrint::SetCustomReportPrinter({});
        ReleaseDB();
        demos().clear();
        boxes.reset();
        trap.reset();
        env.reset();
    }

    void metadataFromTheDictionary_data() { dbsupport::engineColumn(); }
    void metadataFromTheDictionary()
    {
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        ViewModel m;
        QString path = gsAfmPath + "Schema\\Common\\wo.avw";
        QVERIFY(m.ParseReport(path));
        DbViewDictionary dict;
        m.CountFields(dict);
        QCOMPARE(m.sReportTitle, QStringLiteral("Open Work Orders"));
        QCOMPARE(m.aFields[0].sHeading, QStringLiteral("Work Order\r\nCode"));
        QCOMPARE(m.aFields[0].sAlign, QStringLiteral("<~"));      // the key
        QCOMPARE(m.aFields[8].sAlign, QStringLiteral("~>"));      // wr.cost_est_total
        QCOMPARE(m.aFields[8].iDecimals, qint16(2));
        QCOMPARE(m.aFields[3].lWidth, 1500);                       // a date: size 10
        QCOMPARE(m.aFields[9].iStringFormat, qint16(40));           // the description
        QCOMPARE(m.aFields[5].iGroup, qint16(2));
        QCOMPARE(ViewModel::GetTableID(dict, "wo"), QStringLiteral(".wo_id"));
        QCOMPARE(ViewModel::GetTableTitle(dict, "pt"), QStringLiteral("Parts"));
        // A name read from a view file holding an apostrophe ended the program.
        QCOMPARE(ViewModel::GetTableID(dict, "o'neil"), QStringLiteral(".o'neil_id"));
        QCOMPARE(ViewModel::GetTableTitle(dict, "o'neil"), QString());
        QVERIFY(!dict.Field("wr", "it's").has_value());
        // A name holding a NUL (a view file is any bytes) reached the driver
        // cut there, the read failed and the program ended.
        const QString nul(QChar(0));
        QCOMPARE(ViewModel::GetTableTitle(dict, "p" + nul + "t"), QStringLiteral("Parts"));
        QVERIFY(dict.Field("wo", "wo" + nul + "_id").has_value());
        QVERIFY(boxes->shown.isEmpty());
    }

    // Every sample view's query runs as sent and prints, CURRENT DATE and
    // the view kept under Schema among them.
    void everySampleViewRuns_data() { dbsupport::engineColumn(); }
    void everySampleViewRuns()
    {
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        const QStringList views = {"wr", "hwr", "wo", "hwo", "pmp", "pms", "cf", "pt", "eq", "wrdue", "wrcard",
                                   "Archive\\eqreg"};
        for (const QString& v : views) {
            auto b = build(v);
            QVERIFY2(b->read, qPrintable(v));
            QVERIFY2(boxes->shown.isEmpty(), qPrintable(v + ": " + boxes->texts().join(" / ")));
            QVERIFY2(!allTexts(b->surface).contains("   No Records In View"), qPrintable(v));
        }
        // Due by today and still open: the rows the database itself counts.
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        const QStringList due = db()->query("select wr_id from wr where status <> 'Com' and status <> 'Clo' and "
                                            "date_est_completion <= '" + today + "' order by wr_id");
        QVERIFY(!due.isEmpty());
        auto b = build("wrdue");
        const QStringList t = allTexts(b->surface);
        for (const QString& id : due)
            QVERIFY2(t.contains(id), qPrintable(id));
        QVERIFY(!t.contains("25"));   // due later
    }

    void anInvalidViewIsRefused_data() { dbsupport::engineColumn(); }
    void anInvalidViewIsRefused()
    {
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        auto b = build("broken");
        QVERIFY(!b->read);
        QCOMPARE(boxes->shown.size(), 1);
        QVERIFY(boxes->last().text.contains("Invalid View File."));
    }

    // The pages as a user reads them: the heading on every page, the
    // footer, blue labels, and the line of an empty result.
    void thePdf_data() { dbsupport::engineColumn(); }
    void thePdf()
    {
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        QTemporaryDir out;
        auto b = build("wr");
        const int pages = b->surface.PageCount();
        QVERIFY(pages >= 1);
        const QString pdf = out.filePath("wr.pdf");
        QVERIFY(b->surface.PrintToPdf(pdf));
        const QString date = QDate::currentDate().toString("MM/dd/yyyy");
        for (int p = 1; p <= pages; ++p) {
            const QString text = run("pdftotext", {"-layout", "-f", QString::number(p), "-l", QString::number(p), pdf, "-"});
            QVERIFY2(text.contains("Open Work Requests") && text.contains("Page " + QString::number(p)) &&
                         text.contains(date) && text.contains("TAVRIN") && text.contains("Status"),
                     qPrintable(text));
        }

        auto cards = build("cf");
        const QString cardsPdf = out.filePath("cf.pdf");
        QVERIFY(cards->surface.PrintToPdf(cardsPdf));
        run("pdftoppm", {"-r", "100", "-f", "1", "-l", "1", "-png", cardsPdf, out.filePath("cf")});
        QImage page(out.filePath("cf-1.png"));
        QVERIFY(!page.isNull());
        // Labels stand in the left pair column; values in black beside them.
        QRectF label;
        for (const PrintItem& it : cards->surface.Pages()[0].items)
            if (it.text.startsWith("Craftsperson Code"))
                label = it.rect;
        QVERIFY(!label.isNull());
        int blue = 0, black = 0;
        const QRect probe = QRectF(label.topLeft() * 100.0 / 1440.0, QSizeF(label.width(), label.height()) * 100.0 / 1440.0).toRect();
        for (int y = probe.top(); y <= probe.bottom(); ++y)
            for (int x = probe.left(); x <= probe.right() + 300; ++x) {
                const QColor c(page.pixel(x, y));
                if (c.blue() > 180 && c.red() < 90 && c.green() < 90)
                    ++blue;
                if (c.lightness() < 60)
                    ++black;
            }
        QVERIFY2(blue > 20, qPrintable(QString::number(blue)));
        QVERIFY2(black > 20, qPrintable(QString::number(black)));

        // No row: the heading and the line.
        QFile empty(afm + "/Schema/Common/none.avw");
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.write("Avw.StartDef \"wr\"\r\nAvw.AddOwner \"wr\", 0\r\nAvw.FldOn \"wr.wr_id\"\r\n"
                    "Avw.AddPermRest \"wr\", \"AND\", \"wr.wr_id\", \"<\", \"0\"\r\n");
        empty.close();
        auto none = build("none");
        QCOMPARE(none->surface.PageCount(), 1);
        const QString nonePdf = out.filePath("none.pdf");
        QVERIFY(none->surface.PrintToPdf(nonePdf));
        const QString text = run("pdftotext", {"-layout", nonePdf, "-"});
        QVERIFY2(text.contains("No Records In View") && text.contains("Page 1") && text.contains("WORK REQUESTS") == false,
                 qPrintable(text));
    }

    // The tree of TVN_VIEWS: three levels under the root, a row under every
    // parent of its name, deeper rows left out; where a click leads.
    void explorerTree_data() { dbsupport::engineColumn(); }
    void explorerTree()
    {
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        QVERIFY(db()->exec(
            "delete from tvn_views;"
            "insert into tvn_views (description, view_name, parent, display_order, cr_filename) values "
            "('Folder', NULL, NULL, '##', NULL),"
            "('Twin', 'twin1', 'Folder', '01', NULL),"
            "('Twin', 'twin2', 'Folder', '02', NULL),"
            "('Child', 'child', 'Twin', '03', NULL),"
            "('Deep', 'deep', 'Child', '04', NULL),"
            "('Both', 'bothview', NULL, '05', 'Work Request List.xml'),"
            "('Orphan', 'orphan', 'Nobody', '06', NULL);"));
        frmReportExplorer x;
        QCOMPARE(x.windowTitle(), QStringLiteral("Tavrin Reports"));
        QVERIFY(!(x.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(x.windowFlags() & Qt::WindowMaximizeButtonHint));
        Explorer& t = *x.tvPrintRpt;
        QCOMPARE(x.rows.size(), 7);
        const QList<qint32> top = t.NodeChildren(0);
        QCOMPARE(top.size(), 1);
        const qint32 root = top.first();
        QCOMPARE(t.NodeText(root), QStringLiteral("Building Operations"));
        QCOMPARE(t.NodeImage(root), QStringLiteral("bops"));
        QStringList first;
        for (const qint32 n : t.NodeChildren(root))
            first << t.NodeText(n) + "/" + t.NodeImage(n);
        QCOMPARE(first, (QStringList{"Folder/red", "Both/red"}));
        const qint32 folder = t.NodeChildren(root).first();
        const QList<qint32> twins = t.NodeChildren(folder);
        QCOMPARE(twins.size(), 2);
        // The child stands under both twins; the row four levels down nowhere.
        for (const qint32 twin : twins) {
            QCOMPARE(t.NodeImage(twin), QStringLiteral("blue"));
            QCOMPARE(t.NodeChildren(twin).size(), 1);
            const qint32 child = t.NodeChildren(twin).first();
            QCOMPARE(t.NodeImage(child), QStringLiteral("view"));
            QVERIFY(t.NodeChildren(child).isEmpty());
        }
        QCOMPARE(t.NodeCount(), 7);

        QStringList views;
        QList<int> files;
        x.openView = [&](const QString& v, const QString& caption) { views << v + "|" + caption; };
        x.openReportFile = [&](int row) { files << row; };
        x.tvPrintRpt_NodeClick(twins[1]);
        x.tvPrintRpt_NodeClick(t.NodeChildren(root)[1]);   // a report file wins over its view
        x.tvPrintRpt_NodeClick(folder);                      // a folder opens nothing
        QCOMPARE(views, QStringList{"twin2|Tavrin Reports:  Twin"});
        QCOMPARE(files, QList<int>{6});
        x.tvPrintRpt_Expand(folder);
        QCOMPARE(t.NodeImage(folder), QStringLiteral("open"));
        x.tvPrintRpt_Collapse(folder);
        QCOMPARE(t.NodeImage(folder), QStringLiteral("closed"));
        x.tvPrintRpt_Expand(twins[0]);                       // not a folder: its image stays, it opens
        QCOMPARE(t.NodeImage(twins[0]), QStringLiteral("blue"));
        QCOMPARE(views.last(), QStringLiteral("twin1|Tavrin Reports:  Twin"));

        // The reports command shows the explorer modally.
        testsupport::ModalAnswers answers;
        int explorerRows = 0;
        answers.on<frmReportExplorer>([&](frmReportExplorer* e) {
            explorerRows = int(e->rows.size());
            e->reject();
        });
        modMenus::mpReports();
        QVERIFY(answers.done());
        QCOMPARE(explorerRows, 7);

        // An empty table: the root alone, which opens nothing.
        QVERIFY(db()->exec("delete from tvn_views"));
        frmReportExplorer empty;
        QCOMPARE(empty.tvPrintRpt->NodeCount(), 1);
        int opened = 0;
        empty.openView = [&](const QString&, const QString&) { ++opened; };
        empty.openReportFile = [&](int) { ++opened; };
        empty.tvPrintRpt_NodeClick(empty.tvPrintRpt->NodeChildren(0).first());
        QCOMPARE(opened, 0);
    }

    // A view report opened from the explorer: once the report is built, the
    // preview has the normal pointer.
    void previewHasTheNormalPointer_data() { dbsupport::engineColumn(); }
    void previewHasTheNormalPointer()
    {
        // Without it, the explorer's hourglass was held across the report
        // window's modal run, and override pointers stack: busy over the whole preview.
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        QVERIFY(db()->exec("delete from tvn_views;"
                           "insert into tvn_views (description, view_name, parent, display_order, cr_filename) values "
                           "('Craftspeople', 'cf', NULL, '01', NULL)"));
        frmReportExplorer x;
        bool built = false;
        bool busy = true;
        int ticks = 0;
        QTimer poll;
        poll.setInterval(20);
        // Polled rather than answered at once: the window is looked at only
        // once its preview shows the finished report.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* v = qobject_cast<frmReportView*>(QApplication::activeModalWidget());
            if (v && v->preview->isVisible() && v->picPrinterControlBar->isVisible()) {
                built = true;
                busy = QApplication::overrideCursor() != nullptr;
                poll.stop();
                v->cmdClose_Click();
            } else if (++ticks > 750 && QApplication::activeModalWidget()) {
                QApplication::activeModalWidget()->close();   // never hang the run
            }
        });
        poll.start();
        const qint32 root = x.tvPrintRpt->NodeChildren(0).first();
        x.tvPrintRpt_NodeClick(x.tvPrintRpt->NodeChildren(root).first());
        poll.stop();
        QVERIFY(built);
        QVERIFY2(!busy, "the hourglass stood over the finished preview");
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->texts().join(" / ")));
    }

    // RPTS_CUSTW "C": a preview or print of selected requests goes to the
    // custom report with the merged condition and shows only those requests.
    void customReport_data() { dbsupport::engineColumn(); }
    void customReport()
    {
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        gsOptCustomWO = "C";
        gsOptCrystalPath = QStringLiteral(TAVRIN_TEST_DATA "/../Reports/Work Order.xml");
        QStringList shown;
        testsupport::ModalAnswers answers;
        answers.on<frmCRView>([&](frmCRView* v) {
            shown = allTexts(*v->vsP);
            v->reject();
        });
        modMenusPrint::mpPrint(false, true, "WR;8,11");
        QVERIFY(answers.done());
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->texts().join(" / ")));
        QVERIFY(shown.contains("8") && shown.contains("11"));
        QVERIFY(!shown.contains("9") && !shown.contains("12"));
        QVERIFY(shown.contains("Trades") == false);   // subreport headings are its columns
        QVERIFY(shown.contains("Trade"));
        QVERIFY(!goCrystalApp && !goCrystalReport);

        // Print: a PDF with the one request, no preview.
        gsPrintType = "WR";
        gsPrintKey = "12";
        modMenusPrint::mpPrint(true, true, QString());
        const QString pdf = platform::printers::lastPdfFile();
        QVERIFY(QFileInfo::exists(pdf));
        const QString text = run("pdftotext", {"-layout", pdf, "-"});
        QVERIFY2(text.contains("Work Order") && text.contains(" 12 "), qPrintable(text));
        QVERIFY(!text.contains(" 11 "));
        QVERIFY(boxes->shown.isEmpty());
    }

    // A report file node of the explorer previews its file as it is.
    void reportFileNode_data() { dbsupport::engineColumn(); }
    void reportFileNode()
    {
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        QStringList shown;
        testsupport::ModalAnswers answers;
        answers.on<frmCRView>([&](frmCRView* v) {
            shown = allTexts(*v->vsP);
            v->reject();
        });
        modTVNReports::ShowReportFile(nullptr, "Work Request List.xml");
        QVERIFY(answers.done());
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->texts().join(" / ")));
        QVERIFY(shown.contains("Work Request List"));
        QVERIFY(shown.contains("24"));    // an open request
        QVERIFY(!shown.contains("37"));   // a rejected one

        // A file the folder lacks: the explorer's own text, and the file as
        // this machine names it (without it, "Error loading fixed format report
        // specified in options." over ".../bin\Reports\Nope.xml").
        modTVNReports::ShowReportFile(nullptr, "Nope.xml");
        QCOMPARE(boxes->shown.size(), 1);
        const QString text = boxes->last().text;
        QVERIFY2(text.contains("Error loading the report file chosen in Tavrin Reports."), qPrintable(text));
        QVERIFY2(!text.contains("specified in options"), qPrintable(text));
        QVERIFY2(text.contains("File not found: " + QDir(gsAppHome).filePath("Reports/Nope.xml") + "\r"), qPrintable(text));
        QVERIFY2(!text.contains('\\'), qPrintable(text));
        QVERIFY(!goCrystalApp && !goCrystalReport);
    }

    // A missing file, a file of another form and SQL the server refuses give
    // the box, and nothing is printed.
    void customReportFailures_data() { dbsupport::engineColumn(); }
    void customReportFailures()
    {
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        gsOptCustomWO = "C";
        const QString bad = env->writeFile("Reports/bad sql.xml",
                                           "<report><table name='wr'/><sql>SELECT nothing FROM no_such_table</sql>"
                                           "<columns><column field='nothing'/></columns></report>");
        const QString crystal = env->writeFile("Reports/old.rpt", QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8));
        const QString before = platform::printers::lastPdfFile();
        for (const QString& path : {env->root() + "/Reports/missing.xml", bad, crystal}) {
            boxes->clear();
            gsOptCrystalPath = path;
            modMenusPrint::mpPrint(true, true, "WR;8");
            QCOMPARE(boxes->shown.size(), 1);
            QVERIFY(boxes->last().text.contains("Error loading fixed format report specified in options."));
            QVERIFY(boxes->last().text.contains("Procedure: PrintCustomWOWR"));
            QCOMPARE(platform::printers::lastPdfFile(), before);
            QVERIFY(!goCrystalApp && !goCrystalReport);
        }
        // A Windows path in the options is named as this machine names it (drive C is "/").
        boxes->clear();
        gsOptCrystalPath = "C:\\Nowhere\\custom.xml";
        modMenusPrint::mpPrint(true, true, "WR;8");
        QCOMPARE(boxes->shown.size(), 1);
        QVERIFY2(boxes->last().text.contains(QRegularExpression("File not found: \\S*/Nowhere/custom.xml")), qPrintable(boxes->last().text));
        QVERIFY2(!boxes->last().text.contains('\\'), qPrintable(boxes->last().text));
    }

    // The log-on of every table and of the server with the database login;
    // the password goes to the report alone, never into a box or the log.
    void logOn_data() { dbsupport::engineColumn(); }
    void logOn()
    {
        QFETCH(QString, engine);
        if (!useDemo(engine))
            return;
        Recorded rec;
        modTVNReports::SetEngineFactory([&] { return std::make_unique<RecordingEngine>(&rec); });
        modDbLogin::SetPassword("s3cret-pw");
        gsOptCustomWO = "C";
        gsOptCrystalPath = "C:\\Reports\\custom.xml";
        gsPrintType = "WR";
        gsPrintKey = "8";
        modMenusPrint::mpPrint(true, false, QString());
        const QString dsn = db()->dsn();
        const QString user = modDbLogin::UserName();
        QCOMPARE(rec.opened, QStringLiteral("C:\\Reports\\custom.xml"));
        QCOMPARE(rec.calls, (QStringList{"open 1", "table 1 " + dsn + "||" + user + "|s3cret-pw",
                                          "server pdsodbc.dll|" + dsn + "||" + user + "|s3cret-pw",
                                          "sql SELECT wr.wr_id FROM wr  WHERE wr.wr_id = 8 order by  wr.wr_id", "print"}));

        // A report file of the explorer: "Orcl " in front on Oracle, verified, previewed.
        rec.calls.clear();
        const QString saved = gsDbEngine;
        gsDbEngine = "ORACLE";
        testsupport::ModalAnswers answers;
        answers.on<frmCRView>([](frmCRView* v) { v->reject(); });
        modTVNReports::ShowReportFile(nullptr, "List.xml");
        gsDbEngine = saved;
        QVERIFY(answers.done());
        QCOMPARE(rec.opened, gsAppHome + "\\Reports\\Orcl List.xml");
        QVERIFY(rec.calls.contains("verify"));
        QVERIFY(rec.calls.contains("render"));
        QVERIFY(!rec.calls.contains("print"));
        for (const auto& box : boxes->shown)
            QVERIFY(!box.text.contains("s3cret-pw"));
        modDbLogin::SetPassword(QString());
    }
};

QTEST_MAIN(TestDbViewReports)
#include "tst_db_viewreports.moc"
