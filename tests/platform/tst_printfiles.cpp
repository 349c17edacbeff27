// Printed files are the user's alone: the PDF printer's files, the folder it
// makes for them, and the file output of the print dialog, which proposes a
// file in that folder rather than the home folder.
#include "platform/printers.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/PrintSurface.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The permission bits of the file or folder for anyone but its owner.
QFileDevice::Permissions othersOf(const QString& path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo(path).permissions() & others;
}

} // namespace

class tst_printfiles : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;
    QString folder;

private Q_SLOTS:
    void initTestCase()
    {
        ::umask(022);  // what most users have: new files readable by everyone
        platform::printers::setCatalogue([] { return platform::printers::Catalogue{}; });
    }
    void init()
    {
        static int n = 0;
        folder = env.root() + QStringLiteral("/prints%1").arg(++n);
        qputenv("TAVRIN_PDF_DIR", QFile::encodeName(folder));
    }
    void cleanupTestCase() { platform::printers::setPrintDialogHook({}); }

    // The PDF printer wrote 0644 files (and made its folder 0755), unlike the mail spool.
    void printedPdfIsOwnerOnly()
    {
        PrintSurface s;
        s.DocName = QStringLiteral("Work Order 12");
        s.StartDoc();
        s.Paragraph(QStringLiteral("Room 101, replace the pump"));
        s.EndDoc();
        QString file;
        QVERIFY(s.PrintDoc(&file));
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(othersOf(file), QFileDevice::Permissions());
        QCOMPARE(othersOf(folder), QFileDevice::Permissions());
    }

    void printDialogFileOutput_data()
    {
        QTest::addColumn<QString>("choice");  // "proposed", "elsewhere", "cancel"
        QTest::newRow("the proposed file") << "proposed";
        QTest::newRow("a file the user names") << "elsewhere";
        QTest::newRow("cancelled") << "cancel";
    }
    // The dialog's file output went to ~/print.pdf, readable by every user.
    void printDialogFileOutput()
    {
        QFETCH(QString, choice);
        const QString elsewhere = env.writeFile(QStringLiteral("mine/list.pdf"), QByteArray());
        QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QString proposed;
        platform::printers::setPrintDialogHook([&](QPrinter& printer, QWidget*) {
            proposed = printer.outputFileName();
            if (choice == "elsewhere")
                printer.setOutputFileName(elsewhere);
            return choice != "cancel";
        });
        QPrinter printer(QPrinter::HighResolution);
        QString error;
        const bool ok = platform::printers::printDialog(printer, nullptr, QStringLiteral("Search Results"), &error);
        QCOMPARE(ok, choice != "cancel");
        QVERIFY(error.isEmpty());
        QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY2(QFileInfo(proposed).fileName().startsWith("Search Results "), qPrintable(proposed));
        if (choice == "cancel") {
            QVERIFY(!QFileInfo::exists(proposed));  // nothing left behind
            return;
        }
        QPainter p;
        QVERIFY(p.begin(&printer));
        p.drawText(100, 100, QStringLiteral("Roof work"));
        QVERIFY(p.end());
        const QString written = choice == "elsewhere" ? elsewhere : proposed;
        QCOMPARE(printer.outputFileName(), written);
        QVERIFY(QFileInfo(written).size() > 0);
        QCOMPARE(othersOf(written), QFileDevice::Permissions());
    }
};

QTEST_MAIN(tst_printfiles)
#include "tst_printfiles.moc"
