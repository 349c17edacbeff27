// Replays every seed of the fuzz targets and every input that once made one
// fail (tests/fuzz/corpus/<target>, tests/fuzz/regressions/<target>) through
// the same target functions, so that a fault found by fuzzing stays mended.

#include "tests/fuzz/FuzzTargets.h"

#include <QDirIterator>
#include <QtTest>

namespace {

using Target = bool (*)(const uint8_t*, size_t);

// One fuzz target to replay: folder is the directory name looked up under both corpus/ and
// regressions/, and target is the function that gets the bytes of each file found there.
struct Named {
    const char* folder;
    Target target;
};
const Named kTargets[] = {{"hive", fuzz::hive},
                          {"ini", fuzz::iniAndLicence},
                          {"projectfile", fuzz::projectFile},
                          {"commandline", fuzz::commandLine},
                          {"workviewstrings", fuzz::workViewStrings},
                          {"mailcodes", fuzz::mailCodes},
                          {"viewfile", fuzz::viewFile},
                          {"reportfile", fuzz::reportFile},
                          {"rulefile", fuzz::ruleFile}};

} // namespace

class tst_fuzz_replay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replay_data()
    {
        // The row carries the index into kTargets, not the function pointer, so replay() must look
        // it up in the same table.
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("file");
        const QString base = QStringLiteral(TAVRIN_TEST_DATA "/fuzz/");
        for (int t = 0; t < int(std::size(kTargets)); ++t) {
            int found = 0;
            for (const char* kind : {"corpus/", "regressions/"}) {
                QDirIterator it(base + kind + kTargets[t].folder, QDir::Files);
                while (it.hasNext()) {
                    const QString file = it.next();
                    // The kind stays in the row name, so a file of the same name in corpus/ and
                    // regressions/ gives two distinct rows.
                    QTest::newRow(qPrintable(QString(kind) + kTargets[t].folder + "/" + it.fileName())) << t << file;
                    ++found;
                }
            }
            // A target with no files would add no rows and so go untested without notice; qFatal
            // ends the whole run instead.
            if (found == 0)
                qFatal("no seed for the fuzz target %s", kTargets[t].folder);
        }
    }
    void replay()
    {
        QFETCH(int, target);
        QFETCH(QString, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // False from the target means a broken property and fails just this row.
        QVERIFY(kTargets[target].target(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    }
};

QTEST_MAIN(tst_fuzz_replay)
#include "tst_fuzz_replay.moc"
