// Every dialog and window of both programs, shown offscreen on the demo
// project as the user opens it: no number, date or code field is narrower than
// the widest value it can hold (its number format, its date format, its
// maximum length) at the font in force, no tab set hides a tab, and no
// heading of the work-view bar is cut.
#include "core/frmAddEmailDialog.h"
#include "craft/frmDocumentNew.h"
#include "craft/frmFenrow.h"
#include "craft/frmFenrowAddCom.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmHelp.h"
#include "dialogs/frmLookup.h"
#include "dialogs/frmLookupNew.h"
#include "dialogs/frmNotify.h"
#include "dialogs/frmProgress.h"
#include "mail/frmEmail.h"
#include "mail/frmEmailFull.h"
#include "mail/frmEmailSMTP.h"
#include "mail/frmRouterConfig.h"
#include "mail/frmWizRouter.h"
#include "parts/frmPartLocLookup.h"
#include "parts/frmPartsDetail.h"
#include "parts/frmPartsManual.h"
#include "parts/frmStelmar.h"
#include "pm/frmCorvik.h"
#include "pm/frmPPmPMS.h"
#include "pm/frmPPmProc.h"
#include "pm/frmPPmRes.h"
#include "pm/frmPPmStep.h"
#include "reports/frmPrintDialog.h"
#include "reports/frmReportExplorer.h"
#include "schematool/dlgHelp.h"
#include "schematool/frmDSNSelect.h"
#include "schematool/frmProjectOpen.h"
#include "schematool/frmSchemaUpdate.h"
#include "schematool/frmViewLog.h"
#include "search/frmListOpen.h"
#include "search/frmRange.h"
#include "search/frmSearch.h"
#include "search/frmSearchAdv.h"
#include "search/frmSearchBuild.h"
#include "search/frmWorkView.h"
#include "search/frmWorkViewGP.h"
#include "search/frmWorkViewSelect.h"
#include "shell/frmGenericUpdate.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "shell/frmOptions.h"
#include "shell/frmOptionsSMTP.h"
#include "shell/frmProjectOpen.h"
#include "shell/frmSplash.h"
#include "shell/frmStatusColors.h"
#include "shell/frmUpdateWRPTcosts.h"
#include "workorder/frmAssignResources.h"
#include "workorder/frmCloseOut.h"
#include "workorder/frmConflictRes.h"
#include "workorder/frmDocumentWO.h"
#include "workorder/frmNewWR.h"
#include "workorder/frmViewMemo.h"
#include "workorder/frmXPart.h"
#include "workorder/frmXResource.h"
#include "workorder/frmXother.h"
#include "workrequest/frmDocument.h"
#include "core/ChildForm.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "mail/modEmail.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/workorder/DemoDbs.h"
#include "widgets/ButtonBar.h"
#include "widgets/InputFields.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>
#include <QtTest>

namespace {

using Open = std::function<QWidget*()>;

// Each entry pairs a label with a function that builds one window, and no widget exists until the
// test calls that function. The data rows carry only an index into the list, so every row builds
// the list afresh and opens just its own entry. The opened window goes through narrowFields once
// as it first stands and once more for each further tab page, and the complaints are gathered as
// texts. They are judged only after the window is gone, so one row leaves nothing open for the
// next.
struct Window {
    // A bare pointer, so the text has to outlive the list; string literals and static arrays do.
    const char* name;
    // The caller gets rid of the window this returns.
    Open open;
};

// The room a line edit gives its text: its contents less the margins it
// keeps at both ends and the cursor.
int textRoom(const QLineEdit* e)
{
    // QLineEdit keeps its own initStyleOption protected, so the option is filled by hand with what
    // the style needs here: the rectangle and the frame width.
    QStyleOptionFrame o;
    o.initFrom(e);
    o.rect = e->rect();
    // A frameless edit passes a width of 0, so that the style takes nothing off for a frame that
    // is not drawn.
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
    const QMargins m = e->textMargins();
    // The fixed part is 2 px at each end and 1 px for the cursor: contents 100 px wide without
    // text margins leave 100 - 4 - 1 = 95 px.
    return r.width() - m.left() - m.right() - 2 * 2 - 1;
}

// Fixed notation keeps a large limit from shrinking to an exponent, so all its digits are
// measured: 1000 with 2 decimals gives "1000.00".
QString numberText(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// N characters of a code: letters and digits.
QString code(int n)
{
    // The 36 characters repeat for longer codes: 38 characters are the whole set followed by "AB".
    // A length of 0 gives an empty text.
    static const QString chars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString s;
    for (int i = 0; i < n; ++i)
        s += chars[i % chars.size()];
    return s;
}

// Returns one line of text for each value or caption that does not fit, and an empty list when
// everything does. Only what is visible at the moment is measured, so the caller has to bring up
// each tab page and ask again. The same shortage gives the same text each time, which lets the
// caller drop repeats.
QStringList narrowFields(QWidget* top)
{
    QStringList out;
    // The field's own name, else that of the nearest named widget around it.
    auto name = [top](const QWidget* w) {
        // The climb stops below the top window, so the window's own name is never given as a
        // field's name.
        for (const QWidget* p = w; p && p != top; p = p->parentWidget())
            if (!p->objectName().isEmpty())
                return p->objectName();
        return QStringLiteral("(unnamed)");
    };
    // The measuring is done on the inner line edit, but the report names the field around it. Each
    // value that is too wide gets its own line, and one that fills the room exactly passes.
    auto check = [&](const QWidget* field, const QLineEdit* e, const QStringList& widest) {
        const int room = textRoom(e);
        for (const QString& v : widest) {
            const int need = e->fontMetrics().horizontalAdvance(v);
            if (need > room)
                out << QStringLiteral("%1: %2 px for \"%3\" (%4 px)").arg(name(field)).arg(room).arg(v).arg(need);
        }
    };
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Asks whether the widget would show if the top window did, which leaves out fields on tab
        // pages that are not the current one.
        if (!w->isVisibleTo(top))
            continue;
        // Both limits are measured because the minus sign can make the lower one longer: with
        // limits of -100 and 99 the minimum needs four characters and the maximum two.
        if (auto* n = qobject_cast<fpDoubleSingle*>(w)) {
            check(n, n->edit(), {numberText(n->Min(), n->Decimals()), numberText(n->Max(), n->Decimals())});
        } else if (auto* d = qobject_cast<fpDateTime*>(w)) {
            QStringList dates;
            // Month names differ in width, so a date in each month is tried. Day 28 exists in all
            // twelve, and the day, hour, minute and second all have two digits.
            for (int m = 1; m <= 12; ++m)
                dates << d->Format(QDateTime(QDate(2028, m, 28), QTime(23, 58, 58)));
            check(d, d->edit(), dates);
        } else if (auto* t = qobject_cast<fpText*>(w)) {
            // Without a maximum length there is no longest code to try, and only the text now in
            // the field is measured.
            if (t->MaxLength() > 0)
                check(t, t->edit(), {code(t->MaxLength())});
            // Measured even when the longest code fits, since letters differ in width and a real
            // text of the same length can be wider than the sample.
            if (!t->Text().isEmpty())
                check(t, t->edit(), {t->Text()});
        } else if (auto* box = qobject_cast<QToolBox*>(w); box && qobject_cast<ButtonBar*>(box->parentWidget())) {
            // The headings (a heading's label stands in the contents the style
            // gives it, less 12 px of margins) and the items of a button bar.
            for (QAbstractButton* h : box->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
                // The style works out the contents from the heading's own rectangle, which
                // initFrom copies into the option. Contents of 112 px leave 100 px for the label.
                QStyleOptionToolBox o;
                o.initFrom(h);
                const int room = h->style()->subElementRect(QStyle::SE_ToolBoxTabContents, &o, h).width() - 12;
                const int need = h->fontMetrics().horizontalAdvance(h->text());
                if (h->isVisibleTo(top) && room < need)
                    out << QStringLiteral("%1: heading \"%2\" has %3 px of %4").arg(name(box)).arg(h->text()).arg(room).arg(need);
            }
            // The items lie deeper than the headings, so this search goes through all levels;
            // those on a closed page are not visible and drop out. The size hint takes in the icon
            // and padding as well as the text.
            for (QToolButton* b : box->findChildren<QToolButton*>())
                if (b->isVisibleTo(top) && b->width() < b->sizeHint().width())
                    out << QStringLiteral("%1: item \"%2\" has %3 px of %4").arg(name(box)).arg(b->text()).arg(b->width()).arg(b->sizeHint().width());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // A bar narrower than its hint has to scroll or shorten its tabs. A bar that is itself
            // hidden has nothing to cut and is passed over.
            const QTabBar* bar = tabs->tabBar();
            if (bar->isVisibleTo(top) && bar->sizeHint().width() > bar->width())
                out << QStringLiteral("%1: the tabs need %2 px, the bar has %3").arg(name(tabs)).arg(bar->sizeHint().width()).arg(bar->width());
        }
    }
    return out;
}

} // namespace

// QObject has to be the first base, as moc demands. One database and one main window serve all the
// rows, from initTestCase to cleanupTestCase, so each row closes the window it opened.
class tst_widget_fieldwidths : public QObject, testsupport::MainWindowFixture {
    Q_OBJECT
    testsupport::DemoDbs demo;

    // For windows that need no values set beforehand. The window comes back without a parent and
    // not yet shown; the test shows it and later disposes of it.
    template <class T>
    static Open plain()
    {
        return [] { return static_cast<QWidget*>(new T); };
    }
    // A window of the main window's area, loaded and shown there.
    template <class T>
    static Open child(std::function<void(T*)> set = {})
    {
        // The setter is captured by value because the returned function outlives this call. It
        // runs before Show, so a record key is in place when the form loads. An empty setter is
        // skipped, since calling an empty std::function throws.
        return [set]() -> QWidget* {
            auto* f = new T;
            if (set)
                set(f);
            f->Show();
            return f;
        };
    }

    // The order must be the same on every call, because a data row stores a position from one call
    // and looks it up in the list of another.
    static QList<Window> windows()
    {
        QList<Window> w;
        // The craftsperson's work list and its dialogs.
        for (int mode : {0, 1, 2, 3}) {
            // Static, so that the name pointers kept in the list stay valid after this function
            // returns. The array is indexed by mode, and a new mode needs a name at the same
            // position.
            static const char* const names[] = {"Add Resource (part)", "Add Resource", "Enter Completion Information",
                                                "Add Other"};
            // The mode is captured by value, so each of the four functions keeps its own number
            // after the loop has moved on.
            w.append({names[mode], [mode] {
                          auto* d = new frmFenrowAddCom;
                          d->iMode = mode;
                          d->sKey = QStringLiteral("6");
                          d->sTypeList = QStringLiteral("Materials\tServices\t");
                          // Only mode 0 is given a location; the other modes open with that field
                          // as the dialog leaves it.
                          if (mode == 0)
                              d->fptLoc->SetText(QStringLiteral("WHSE-STORES"));
                          return static_cast<QWidget*>(d);
                      }});
        }
        w.append({"quick request", [] {
                      auto* d = new frmDocumentNew;
                      d->sKey = QStringLiteral("6");
                      d->fptReq->SetText(QStringLiteral("PMORGAN"));
                      // Setting a text from code moves no focus, so LostFocus is invoked by name
                      // to have the field treated as one the user has just left.
                      QMetaObject::invokeMethod(d->fptReq, "LostFocus");
                      return static_cast<QWidget*>(d);
                  }});
        w.append({"work list", [] {
                      auto* f = new frmFenrow;
                      f->sCFID = QStringLiteral("JBAKER");
                      return static_cast<QWidget*>(f);
                  }});
        // The main window's dialogs.
        w.append({"Options", plain<frmOptions>()});
        w.append({"SMTP options", plain<frmOptionsSMTP>()});
        w.append({"login", plain<frmLogin>()});
        w.append({"project open", plain<frmProjectOpen>()});
        w.append({"splash", plain<frmSplash>()});
        w.append({"status colours", plain<frmStatusColors>()});
        w.append({"parts debit", plain<frmUpdateWRPTcosts>()});
        w.append({"generic update", plain<frmGenericUpdate>()});
        w.append({"about", plain<frmAbout>()});
        w.append({"add e-mail", plain<frmAddEmailDialog>()});
        // Shared dialogs.
        w.append({"lookup", [] {
                      // The table, the key column and the column texts are all set here because
                      // the test shows the dialog as soon as it has it.
                      auto* d = new frmLookup;
                      d->sMode = QStringLiteral("2");
                      d->sTable = QStringLiteral("CF");
                      d->sKey = QStringLiteral("cf_id");
                      d->sDesc = QStringLiteral("cf_id;CraftsPerson Code");
                      d->sDesc2 = QStringLiteral("name;CraftsPerson Name");
                      return static_cast<QWidget*>(d);
                  }});
        w.append({"new lookup entry", plain<frmLookupNew>()});
        w.append({"web request notice", plain<frmNotify>()});
        w.append({"progress", plain<frmProgress>()});
        w.append({"help", [] { return static_cast<QWidget*>(frmHelp::Open(QStringLiteral("index.html"))); }});
        // Requests and orders.
        w.append({"work request", child<frmDocument>([](frmDocument* f) { f->sKey = QStringLiteral("6"); })});
        w.append({"work order", child<frmDocumentWO>([](frmDocumentWO* f) { f->sKey = QStringLiteral("4"); })});
        w.append({"close-out", [] { return static_cast<QWidget*>(frmCloseOut::Load()); }});
        w.append({"conflicts", child<frmConflictRes>()});
        w.append({"assign craftsperson", [] {
                      auto* f = new frmAssignResources;
                      // The selection is a prefix, a semicolon and keys parted by commas: two keys
                      // here, a single one for the new work order below. It is set before Show so
                      // that the form has it while loading.
                      f->sSelected = QStringLiteral("WR;5,6");
                      f->Show();
                      return static_cast<QWidget*>(f);
                  }});
        w.append({"new work order", [] {
                      auto* d = new frmNewWR;
                      d->sSelected = QStringLiteral("WR;6");
                      return static_cast<QWidget*>(d);
                  }});
        w.append({"memo", plain<frmViewMemo>()});
        w.append({"trade detail", plain<frmXTrade>()});
        w.append({"labour detail", plain<frmXLabor>()});
        w.append({"tool detail", plain<frmXTool>()});
        w.append({"tool type detail", plain<frmXType>()});
        w.append({"part detail", plain<frmXPart>()});
        w.append({"other cost detail", plain<frmXother>()});
        // Search.
        w.append({"search", [] {
                      // Instance is asked after Show, so the row gets the window the class holds
                      // at that point; a null here fails the row's first check.
                      frmSearch::Load()->Show();
                      return static_cast<QWidget*>(frmSearch::Instance());
                  }});
        w.append({"advanced search", plain<frmSearchAdv>()});
        w.append({"word index", plain<frmSearchBuild>()});
        w.append({"range", plain<frmRange>()});
        w.append({"similar requests", plain<frmListOpen>()});
        w.append({"work view", plain<frmWorkView>()});
        w.append({"work view groups", plain<frmWorkViewGP>()});
        w.append({"work view choice", plain<frmWorkViewSelect>()});
        // Reports.
        w.append({"print", plain<frmPrintDialog>()});
        w.append({"report explorer", plain<frmReportExplorer>()});
        // Parts.
        w.append({"parts", child<frmStelmar>()});
        w.append({"part", plain<frmPartsDetail>()});
        w.append({"stock movement", plain<frmPartsManual>()});
        w.append({"part locations", [] {
                      auto* d = new frmPartLocLookup;
                      d->sMode = QStringLiteral("SELECT");
                      d->sPartID = QStringLiteral("FLT-20202-MERV8");
                      return static_cast<QWidget*>(d);
                  }});
        // Preventive maintenance.
        w.append({"preventive maintenance", plain<frmCorvik>()});
        w.append({"schedule", plain<frmPPmPMS>()});
        w.append({"procedure", plain<frmPPmProc>()});
        w.append({"step resource", plain<frmPPmRes>()});
        w.append({"step", plain<frmPPmStep>()});
        // Mail.
        w.append({"e-mail", plain<frmEmail>()});
        w.append({"e-mail text", plain<frmEmailFull>()});
        w.append({"compose", plain<frmEmailSMTP>()});
        w.append({"routing rules", plain<frmRouterConfig>()});
        w.append({"routing wizard", plain<frmWizRouter>()});
        // The schema tool.
        w.append({"schema tool", plain<rst::frmSchemaUpdate>()});
        // The rst namespace tells this class from the main program's frmProjectOpen, which has its
        // own row above.
        w.append({"schema tool projects", plain<rst::frmProjectOpen>()});
        w.append({"schema tool data sources", plain<rst::frmDSNSelect>()});
        w.append({"schema tool help", plain<rst::dlgHelp>()});
        w.append({"schema tool log", plain<rst::frmViewLog>()});
        return w;
    }

private slots:
    void initTestCase()
    {
        startProgram();
        // On failure QVERIFY2 leaves the function, so no loader below runs without a database.
        QVERIFY2(demo.use(QStringLiteral("SQLITE")), qPrintable(demo.error()));
        modTavrin::LoadCodeLookups();
        // Stands ahead of the assignment to gsOptPartsMode below, so that the mode chosen for this
        // test is the one in force when the windows open.
        modTavrin::LoadOptions();
        modEmail::LoadEmailOptions();
        modTavrin::InvestigateCustomizations();
        // Parts in several locations: the windows show their location fields.
        gsOptPartsMode = QStringLiteral("M");
        openMainWindow();
        // Has to follow openMainWindow, which provides the window that main points to.
        main->SetInitValues(true);
        main->MenuEnable(true);
    }
    void cleanupTestCase()
    {
        // Takes things down in the reverse order of the setup: the window first, then the
        // database, and the program last.
        closeMainWindow();
        demo.clear();
        ReleaseDB();
        endProgram();
    }

    void fieldsHoldTheirWidestValues_data()
    {
        QTest::addColumn<int>("index");
        // Listing the windows creates none of them, so this is cheap and needs no cleaning up.
        const QList<Window> all = windows();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }
    void fieldsHoldTheirWidestValues()
    {
        QFETCH(int, index);
        const Window win = windows().at(index);
        // Stands before the window is built, so it is in place during loading and until the row
        // ends.
        testsupport::ModalAnswers unexpected(2000);
        // Turns null when the widget is destroyed, so a window that closes itself while events run
        // is caught by the check after the wait instead of being used after its deletion.
        QPointer<QWidget> w = win.open();
        QVERIFY(w);
        w->show();
        // A child form lies inside the main window, so it is the enclosing top-level window that
        // is waited for. Widths are final only once the layouts have run for a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        QTest::qWait(50);
        QVERIFY2(w, "the window closed itself");
        // TAVRIN_GRAB_DIR names a folder for pictures of the windows, to look at them.
        const QString dir = qEnvironmentVariable("TAVRIN_GRAB_DIR");
        // Does nothing unless the variable is set. The label gives the file name, with blanks
        // replaced: "work view" is saved as work_view.png, and its tab page 2 as work_view-2.png.
        const auto grab = [&](const QString& suffix) {
            if (!dir.isEmpty() && QDir().mkpath(dir))
                w->window()->grab().save(QDir(dir).filePath(QString::fromLatin1(win.name).replace(' ', '_') + suffix + ".png"));
        };
        grab(QString());
        // Each page of each tab set in turn.
        QStringList narrow = narrowFields(w);
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            // The page open at the start has already been measured above, so it is remembered both
            // to be skipped and to be put back.
            const int shown = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                // Hidden tab sets and disabled tabs are left out because the user cannot reach
                // those pages in this state.
                if (i == shown || !tabs->isVisibleTo(w) || !tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                // Lets the layout of the page just brought up settle before its fields are
                // measured.
                QApplication::processEvents();
                // The whole window is measured again, so fields outside the tab set come back with
                // the same text; only new lines are kept.
                for (const QString& n : narrowFields(w))
                    if (!narrow.contains(n))
                        narrow << n;
                grab(QStringLiteral("-%1").arg(i));
            }
            // Puts the first page back, so that the next tab set is walked with this one as it was
            // on opening.
            tabs->setCurrentIndex(shown);
        }
        // A form of the main window's area goes through its own Unload, while any other window is
        // simply deleted.
        if (auto* c = qobject_cast<ChildForm*>(w.data()))
            c->Unload();
        else
            delete w.data();
        QApplication::processEvents();
        // Comes last because a failing QVERIFY2 leaves the function at once, which would otherwise
        // keep the window open for the rows that follow. One message lists all the narrow fields.
        QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join("\n")));
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_widget_fieldwidths)
#include "tst_widget_fieldwidths.moc"
