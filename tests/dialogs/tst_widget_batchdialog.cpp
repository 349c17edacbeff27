// The batch dialogs' frame: a run cannot be doubled or its dialog closed
// under it, and the buttons come back however the run ends.

#include "dialogs/BatchDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {

class Batch : public BatchDialog {
public:
    Batch() : BatchDialog("frmBatch", 300, nullptr)
    {
        Body()->addWidget(MakeProgressFrame(new QLabel("Update Parts:"), true));
        AddButtonRow();
    }
    void cmdOK_Click() override
    {
        RunBatch([this] {
            ++runs;
            if (during)
                during();
        });
    }
    int runs = 0;
    std::function<void()> during;
};

} // namespace

class TestBatchDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aRunIsNotDoubledNorClosedUnder()
    {
        Batch dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.during = [&] {
            QVERIFY(dlg.Running());
            QVERIFY(!dlg.cmdOK->isEnabled());
            QVERIFY(!dlg.cmdCancel->isEnabled());
            // What a yield lets through while the work runs: Update again, Close, the close box, Esc.
            dlg.cmdOK_Click();
            dlg.cmdCancel_Click();
            dlg.close();
            QTest::keyClick(&dlg, Qt::Key_Escape);
            dlg.pbUpdate->setValue(100);
        };
        dlg.cmdOK->click();
        QCOMPARE(dlg.runs, 1);
        QVERIFY2(dlg.isVisible(), "the dialog closed under its run");
        QVERIFY(!dlg.Running());
        QVERIFY(dlg.cmdOK->isEnabled() && dlg.cmdCancel->isEnabled());
        QCOMPARE(dlg.pbUpdate->value(), 100);
        QVERIFY(dlg.pbUpdate->parentWidget() != &dlg);   // in its "Progress" frame

        // A run that ends by an exception gives the buttons back.
        dlg.during = [] { throw std::runtime_error("stopped"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dlg.cmdOK_Click());
        QVERIFY(!dlg.Running());
        QVERIFY(dlg.cmdOK->isEnabled() && dlg.cmdCancel->isEnabled());

        // Once the run is over Close closes.
        dlg.cmdCancel->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestBatchDialog)
#include "tst_widget_batchdialog.moc"
