// The open-documents table with real windows: request and order windows take
// a slot when they load and blank it when they close, a search result row
// brings its open window forward instead of opening a second one, and the
// table is emptied only on a later activation of the search window once it
// holds 50 entries and no document window is open.

#include "core/DocumentOpeners.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocWindows.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "shell/frmMain.h"
#include "tests/support/DocumentRows.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "workorder/frmDocumentWO.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>
#include <memory>

class TestOpenDocs : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<frmMain> main;

    QList<ChildForm*> documents() const
    {
        QList<ChildForm*> out;
        for (QWidget* w : modTavrin::OpenForms())
            if (auto* c = qobject_cast<ChildForm*>(w); c && !c->IsUnloading() && c->isDocumentWindow())
                out << c;
        return out;
    }

    ChildForm* active() const { return main->ActiveChild(); }

    void activate(ChildForm* f) { main->mdiArea->setActiveSubWindow(f->SubWindow()); }

    void closeWindow(ChildForm* f)
    {
        QVERIFY(f->Unload());
        QApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        testsupport::ResetProgramState();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        // Requests 101 and 102 in order 7, order 7 itself.
        QVERIFY(testsupport::UseDocumentRows());
        main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->showNormal();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }

    void cleanup()
    {
        main.reset();
        QApplication::processEvents();
        frmMain::SetProjectSteps({}, {});
        presenter.reset();
        env.reset();
    }

    void cleanupTestCase() { dbsupport::closeAll(); }

    void tableAppendsBlanksAndIgnoresBadSlots()
    {
        QCOMPARE(modTavrin::AddOpenDoc(), qint16(1));
        QCOMPARE(modTavrin::AddOpenDoc(), qint16(2));
        QCOMPARE(giOpenDocCount, qint16(2));
        QCOMPARE(gaOpenDocs.size(), 3);
        OpenDocEntry* e = modTavrin::OpenDoc(2);
        *e = OpenDocEntry{"WR5", "Work Request 5", true, 5, 9, QDate(2026, 1, 2), QTime(8, 0), "ANN", "Com",
                          {}, {}, "BOB", "B1", "BOB"};
        modTavrin::ClearOpenDoc(2);
        QCOMPARE(e->sDocKey, QString());
        QCOMPARE(e->lWRID, 0);
        QCOMPARE(e->lWOID, 0);
        // The caption and the handed-over values stay.
        QCOMPARE(e->sCaption, QString("Work Request 5"));
        QCOMPARE(e->sStatus, QString("Com"));
        QVERIFY(e->bRefresh);
        // Without the bounds check a stale or foreign slot would write past the table.
        for (qint32 bad : {0, -1, 3, 40000})
            modTavrin::ClearOpenDoc(bad);
        QVERIFY(!modTavrin::OpenDoc(0));
        QVERIFY(!modTavrin::OpenDoc(3));
        QCOMPARE(modTavrin::AddOpenDoc(), qint16(3));   // blanked entries are not reused

        // A full table refuses: a 16-bit count would otherwise turn negative.
        giOpenDocCount = modTavrin::kMaxOpenDocs;
        gaOpenDocs.resize(giOpenDocCount + 1);
        QCOMPARE(modTavrin::AddOpenDoc(), qint16(0));
        QCOMPARE(giOpenDocCount, modTavrin::kMaxOpenDocs);
    }

    void windowsFillAndBlankTheirEntries()
    {
        modTavrin::OpenWRDocument("101");
        modTavrin::OpenWODocument("7");
        QCOMPARE(documents().size(), 2);
        auto* wr = qobject_cast<frmDocument*>(documents().at(0));
        auto* wo = qobject_cast<frmDocumentWO*>(documents().at(1));
        QVERIFY(wr && wo);
        QCOMPARE(wr->lComPtr, qint16(1));
        QCOMPARE(wo->lComPtr, qint16(2));
        const OpenDocEntry& a = gaOpenDocs.at(1);
        QCOMPARE(a.sDocKey, QString("WR101"));
        QCOMPARE(a.lWRID, 101);
        QCOMPARE(a.lWOID, 7);
        QCOMPARE(a.sStatus, QString("AA"));
        QCOMPARE(a.sCaption, QString("Work Request 101"));
        const OpenDocEntry& b = gaOpenDocs.at(2);
        QCOMPARE(b.sDocKey, QString("WO7"));
        QCOMPARE(b.lWRID, 0);
        QCOMPARE(b.lWOID, 7);
        QCOMPARE(b.sCaption, QString("Work Order 7"));
        closeWindow(wr);
        QCOMPARE(gaOpenDocs.at(1).sDocKey, QString());
        QCOMPARE(gaOpenDocs.at(1).lWRID, 0);
        QCOMPARE(gaOpenDocs.at(1).lWOID, 0);
        QCOMPARE(gaOpenDocs.at(1).sCaption, QString("Work Request 101"));
        // A request that is not there takes no slot.
        presenter->answer(platform::IDOK);
        modTavrin::OpenWRDocument("999");
        QApplication::processEvents();
        QCOMPARE(giOpenDocCount, qint16(2));
        QCOMPARE(presenter->texts().value(0), QString("Unable to find 999 in the system.\r\rLoadData\r"));
    }

    void resultRowBringsItsWindowForward()
    {
        const auto row = [](const char* id, const char* wo, const char* type) {
            SearchResultRow r;
            r.sID = QString::fromLatin1(id);
            r.sWOID = QString::fromLatin1(wo);
            r.sType = QString::fromLatin1(type);
            return r;
        };
        gaResults = {SearchResultRow{}, row("101", "7", "WR"), SearchResultRow{}, row("7", "7", "WO"),
                     row("abc", "", "WR")};
        glResultCount = 4;
        modTavrin::OpenResultWR(1);
        QCOMPARE(documents().size(), 1);
        ChildForm* first = documents().at(0);
        modTavrin::OpenWODocument("7");
        QCOMPARE(active()->windowTitle(), QString("Work Order 7"));
        // Without the look-up a second window would open on the same request.
        modTavrin::OpenResultWR(1);
        QCOMPARE(documents().size(), 2);
        QCOMPARE(active(), first);
        // The request window's entry comes first and holds order 7 as well.
        modTavrin::OpenResultWO(3);
        QCOMPARE(documents().size(), 2);
        QCOMPARE(active(), first);
        // Rows without a usable id and rows outside the table open nothing; an
        // id that is not a number must not match the blanked entries (0).
        modTavrin::OpenResultWR(2);
        modTavrin::OpenResultWR(0);
        modTavrin::OpenResultWR(99);
        modTavrin::OpenResultWR(-1);
        QCOMPARE(documents().size(), 2);
        closeWindow(first);
        // Closed: its entry is blanked, so the row opens a new window.
        modTavrin::OpenResultWR(1);
        QCOMPARE(documents().size(), 2);
        QCOMPARE(active()->windowTitle(), QString("Work Request 101"));
        QVERIFY(active() != first);
        QCOMPARE(giOpenDocCount, qint16(3));
        presenter->answer(platform::IDOK);
        modTavrin::OpenResultWR(4);   // "abc": no entry matches; the window says it is not there
        QApplication::processEvents();
        QCOMPARE(documents().size(), 2);
        QCOMPARE(presenter->texts(), QStringList{"Unable to find abc in the system.\r\rLoadData\r"});
    }

    void searchActivationResetsTheFullTable_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("documentOpen");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("49, none open") << 49 << false << false;
        QTest::newRow("50, request open") << 50 << true << false;
        QTest::newRow("50, none open") << 50 << false << true;
        QTest::newRow("60, none open") << 60 << false << true;
    }
    void searchActivationResetsTheFullTable()
    {
        QFETCH(int, entries);
        QFETCH(bool, documentOpen);
        QFETCH(bool, emptied);
        frmSearch* search = frmSearch::Load();
        QVERIFY(search->Show());
        modTavrin::OpenWRDocument("101");
        ChildForm* wr = documents().value(0);
        QVERIFY(wr);
        while (giOpenDocCount < entries)
            modTavrin::AddOpenDoc();
        if (documentOpen)
            activate(wr);
        else
            closeWindow(wr);
        main->mdiArea->setActiveSubWindow(nullptr);
        activate(search);   // a later activation of the search window
        QCOMPARE(active(), static_cast<ChildForm*>(search));
        QCOMPARE(giOpenDocCount, qint16(emptied ? 0 : entries));
        QCOMPARE(gaOpenDocs.size(), emptied ? 1 : entries + 1);
        if (emptied)   // numbering starts again at 1
            QCOMPARE(modTavrin::AddOpenDoc(), qint16(1));
    }
};

QTEST_MAIN(TestOpenDocs)
#include "tst_widget_opendocs.moc"
