// The search list refresh after a request is saved: which result rows and
// columns take the saved values, and in which form.
#include "search/SearchRefresh.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "widgets/InputFields.h"
#include "workrequest/frmDocument.h"

#include "platform/regional.h"

#include <QPlainTextEdit>

#include <QMap>
#include <QtTest>

namespace {

// Sets only the table and field name, the two things by which these tests tell a grid column
// apart.
FieldDef column(const QString& table, const QString& field)
{
    FieldDef f;
    f.table = table;
    f.field = field;
    return f;
}

// Builds a result row whose cells all read "old", so any cell the refresh writes can be told from
// one it left. Columns are numbered from 1, hence the extra entry for the unused index 0.
SearchResultRow row(const QString& id, const QString& type, const QString& wo, int columns)
{
    SearchResultRow r;
    r.sID = id;
    r.sType = type;
    r.sWOID = wo;
    r.sStatusCode = "AA";
    r.sStatusDesc = "Approved";
    r.sRequestor = "ADAMS";
    r.vValues.fill("old", columns + 1);
    return r;
}

} // namespace

// The refresh works on the global result list, so both the setup and the checks go through
// gaResults and gaSearchColumns. Rows count from 1 in the order init appends them.
class tst_SearchRefresh : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The lists are global and are appended to below, so they must be empty first or the row
        // numbers used in the tests would shift.
        modSearchResults::ResetSearchGlobals();
        // The grid's columns: type, then these.
        const QList<FieldDef> cols = {column("", ""),          column("wr", "description"),
                                      column("wr", "phone"),   column("wr", "date_completed"),
                                      column("wo", "description"), column("wr", "status"),
                                      column("wr", "tvn_assigned_cf"), column("wr", "date_assigned"),
                                      column("wr", "requestor")};
        for (const FieldDef& c : cols)
            gaSearchColumns.append(c);
        // Must be set before the rows are built, since it gives them their width.
        giSearchColumns = qint16(cols.size());
        // Request 12 is listed twice, as rows 1 and 5, so a refresh that stopped at the first
        // match would fail.
        modSearchResults::AppendResult(row("12", "WR", "", giSearchColumns));
        modSearchResults::AppendResult(row("12", "WO", "12", giSearchColumns));  // an order whose id is 12
        modSearchResults::AppendResult(row("40", "WO", "40", giSearchColumns));  // the request's order
        // Another request, row 4, which must stay as it is.
        modSearchResults::AppendResult(row("13", "WR", "", giSearchColumns));
        modSearchResults::AppendResult(row("12", "WR", "", giSearchColumns));
    }
    void cleanup() { modSearchResults::ResetSearchGlobals(); }

    void savedValuesReachTheRequestRows()
    {
        // Keyed by field name without the table. The phone has a new value here too, so an
        // unchanged phone cell shows that the refresh skips the column, not that the value was
        // missing.
        const QMap<QString, QString> shown = {
            {"description", "Leak\r\nunder the\nsink"}, {"phone", "555-0199"},
            {"date_completed", ""},                     {"status", "Completed"},
            {"tvn_assigned_cf", "BAKER, COLE"},         {"date_assigned", "12/01/03 08:30:00 AM"},
            {"requestor", "BROWN"},
        };
        modSearchRefresh::SavedRequest saved;
        saved.sKey = "12";
        saved.sStatus = "COM";
        saved.sStatusDesc = "Completed";
        saved.sWOID = "40";
        // Refers to the local map, which outlives the call below.
        saved.value = [&](const QString& f) { return shown.value(f); };
        // Checked before and after the refresh, because the list must be updated without creating
        // the search window.
        QVERIFY(!frmSearch::Instance());
        modSearchRefresh::UpdateSearchSpread(saved);

        for (int r : {1, 5}) {
            const SearchResultRow& x = gaResults.at(r);
            // Line breaks are removed with no blank put in their place, so "Leak" and "under" run
            // together.
            QCOMPARE(x.vValues.value(2), QString("Leakunder thesink"));
            QCOMPARE(x.vValues.value(3), QString("old"));           // wr.phone is not refreshed
            QCOMPARE(x.vValues.value(4), QString(""));              // an empty completion date
            // This column is named description like column 2 but belongs to wo. Matching on the
            // field name alone would overwrite it.
            QCOMPARE(x.vValues.value(5), QString("old"));           // a work order column
            QCOMPARE(x.vValues.value(6), QString("Completed"));
            QCOMPARE(x.vValues.value(7), QString("BAKER, COLE"));
            // The two-digit year 03 is read as 2003, and the time of day is dropped.
            QCOMPARE(x.vValues.value(8), platform::formatShortDate(QDate(2003, 12, 1)));
            QCOMPARE(x.vValues.value(9), QString("BROWN"));
            QCOMPARE(x.vValues.value(1), QString("old"));           // the type column has no table
            // The saved code COM is stored in the row as Com.
            QCOMPARE(x.sStatusCode, QString("Com"));
            QCOMPARE(x.sStatusDesc, QString("Completed"));
            QCOMPARE(x.sWOID, QString("40"));
            QCOMPARE(x.sRequestor, QString("ADAMS"));               // the row's own requestor stays
        }
        // Row 2 has the same id 12 but is an order, so the row type has to match as well as the
        // id. Row 3 is the order the request was saved with, and row 4 another request.
        for (int r : {2, 3, 4}) {
            const SearchResultRow& x = gaResults.at(r);
            // Holds only if all cells still read "old", the unused index 0 included.
            QVERIFY2(x.vValues.count("old") == x.vValues.size(), qPrintable(QString::number(r)));
            QCOMPARE(x.sStatusCode, QString("AA"));
        }
        // No search window was loaded for the refresh.
        QVERIFY(!frmSearch::Instance());
    }

    // The window hands over what its fields show: the description's lines
    // joined, a date field's date, the assigned list of the last save.
    void windowValues()
    {
        // The fields are filled directly and nothing is loaded, so the values reaching the list
        // come from this window object alone.
        frmDocument w;
        w.sKey = "12";
        w.sStatus = "REJ";
        w.sAssignedCF = "BAKER";
        w.txtDesc->setPlainText("two\nlines");
        w.fptStatus->SetText("Rejected");
        w.fptReq->SetText("BROWN");
        w.fptWO->SetText("40");
        w.fpdAssigned->SetValue(QDateTime(QDate(2003, 12, 1), QTime(8, 30)));
        w.UpdateSearchSpread();
        const SearchResultRow& x = gaResults.at(5);
        QCOMPARE(x.vValues.value(2), QString("twolines"));
        // No completion date was set on the window, so the old cell must be emptied and not left
        // standing.
        QCOMPARE(x.vValues.value(4), QString(""));
        QCOMPARE(x.vValues.value(6), QString("Rejected"));
        QCOMPARE(x.vValues.value(7), QString("BAKER"));
        QCOMPARE(x.vValues.value(8), platform::formatShortDate(QDate(2003, 12, 1)));
        QCOMPARE(x.vValues.value(9), QString("BROWN"));
        QCOMPARE(x.sStatusCode, QString("Rej"));
        QCOMPARE(x.sWOID, QString("40"));
        // The order row with id 12 keeps its own order number.
        QCOMPARE(gaResults.at(2).sWOID, QString("12"));
    }

    void requestNotListed()
    {
        modSearchRefresh::SavedRequest saved;
        saved.sKey = "99";
        saved.sStatus = "COM";
        // Answers every field with "new", so a write to any row would be found by the count below.
        saved.value = [](const QString&) { return QString("new"); };
        modSearchRefresh::UpdateSearchSpread(saved);
        for (int r = 1; r <= glResultCount; ++r)
            QCOMPARE(gaResults.at(r).vValues.count("new"), 0);
    }
};

QTEST_MAIN(tst_SearchRefresh)
#include "tst_searchrefresh.moc"
