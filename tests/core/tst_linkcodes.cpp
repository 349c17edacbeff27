// The link grid's code maps and stored paths: zoom codes both ways, link
// types by extension, the stored form of a path and its expansion.
#include "core/LinkTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks the link helpers of modLinks as plain text conversions, with a real folder needed only
// for opening a path. Each table of rows feeds the test function of the same name, which Qt runs
// once per row, and QTEST compares the result with the named column. Zoom codes and file types are
// looked up from text alone. A path is shortened by putting a marker in place of the home folder,
// and the last test expands that marker again and finds the file on disk.
class tst_LinkCodes : public QObject {
    Q_OBJECT
private slots:
    void zoomToCode_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("code");
        QTest::newRow("actual") << "Actual" << "ACT";
        QTest::newRow("factor any case") << "fACTOR" << "FACT";
        QTest::newRow("full page any case") << "FULL page" << "PAGE";
        // Text that is not a known zoom name gives an empty code, the same answer as for empty
        // text, so the code alone cannot tell the two cases apart.
        QTest::newRow("unknown") << "Fit" << "";
        QTest::newRow("empty") << "" << "";
    }
    void zoomToCode()
    {
        QFETCH(QString, display);
        QTEST(modLinks::PutZoomMethod(display), "code");
    }

    void codeToZoom_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("display");
        // Empty and unknown codes part ways here: an empty code loads as Actual, while FIT gives
        // an empty display text.
        QTest::newRow("empty loads as actual") << "" << "Actual";
        QTest::newRow("act") << "ACT" << "Actual";
        QTest::newRow("lower fact") << "fact" << "Factor";
        QTest::newRow("page") << "PAGE" << "Full Page";
        QTest::newRow("unknown") << "FIT" << "";
    }
    void codeToZoom()
    {
        QFETCH(QString, code);
        QTEST(modLinks::GetZoomMethod(code), "display");
    }

    void typeOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("hasExtension");
        QTest::newRow("jpg") << "/pics/Site 17b.jpg" << "JPEG" << true;
        QTest::newRow("upper JPG") << "C:\\PICS\\A.JPG" << "JPEG" << true;
        QTest::newRow("bmp") << "plan.Bmp" << "Bitmap" << true;
        // The whole extension is compared, so jpeg is not taken for jpg. The type is empty, yet
        // HasExtension is true, which separates this case from a name without a dot.
        QTest::newRow("jpeg gives none") << "photo.jpeg" << "" << true;
        QTest::newRow("last dot counts") << "a.bmp.png" << "" << true;
        QTest::newRow("no dot") << "README" << "" << false;
    }
    void typeOfFile()
    {
        QFETCH(QString, name);
        QTEST(modLinks::LinkTypeOfFile(name), "type");
        QTEST(modLinks::HasExtension(name), "hasExtension");
    }

    void storedPath_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        QTest::newRow("below home keeps case") << "/opt/Tavrin" << "/opt/Tavrin/Pics/Site 17b.jpg"
                                               << "<HOME>/Pics/Site 17b.jpg";
        QTest::newRow("home matched case-blind") << "/opt/Tavrin" << "/OPT/tavrin/a.jpg" << "<HOME>/a.jpg";
        QTest::newRow("home with trailing slash") << "/opt/tavrin/" << "/opt/tavrin/a.jpg" << "<HOME>/a.jpg";
        // Slash and backslash count as equal when home is matched, but the rest of the path is
        // copied unchanged, so the backslash before x.bmp stays.
        QTest::newRow("windows separators") << "C:\\Tavrin" << "c:/TAVRIN\\x.bmp" << "<HOME>\\x.bmp";
        // Without the boundary test a sibling folder would lose its name's tail.
        QTest::newRow("sibling folder stays") << "/opt/tavrin" << "/opt/tavrin2/a.jpg" << "/opt/tavrin2/a.jpg";
        QTest::newRow("elsewhere") << "/opt/tavrin" << "/srv/pics/a.jpg" << "/srv/pics/a.jpg";
        QTest::newRow("empty") << "/opt/tavrin" << "" << "";
    }
    void storedPath()
    {
        QFETCH(QString, home);
        QFETCH(QString, path);
        QTEST(modLinks::StoredPath(path, home), "stored");
    }

    // A stored path opens whatever the case it was stored in.
    void openPath_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("own case") << "<HOME>/Pics/Site 17b.jpg";
        QTest::newRow("legacy upper-cased, backslashes") << "<HOME>\\PICS\\SITE 17B.JPG";
        QTest::newRow("marker in lower case") << "<home>/pics/site 17b.jpg";
    }
    void openPath()
    {
        QFETCH(QString, stored);
        // The folder stands in for home and is removed with its contents when dir goes out of
        // scope, at the end of each row.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Pics"));
        const QString file = dir.path() + "/Pics/Site 17b.jpg";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The expected text is the spelling on disk, so SITE 17B.JPG must come back as Site
        // 17b.jpg.
        QCOMPARE(modLinks::OpenPath(stored, dir.path()), file);
        QCOMPARE(modLinks::OpenPath(modLinks::StoredPath(file, dir.path()), dir.path()), file);
    }
};

QTEST_GUILESS_MAIN(tst_LinkCodes)
#include "tst_linkcodes.moc"
