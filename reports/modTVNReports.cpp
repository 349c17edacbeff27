// The custom work order report and the explorer's report files.

#include "reports/modTVNReports.h"

#include "core/Dialect.h"
#include "core/MainWindowLink.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/folders.h"
#include "platform/ui.h"
#include "reports/frmCRView.h"
#include "reports/modMenusPrint.h"

namespace modTVNReports {

namespace {

// Empty until SetEngineFactory is called; CreateEngine then falls back to XmlReportEngine.
EngineFactory& factory()
{
    static EngineFactory f;
    return f;
}

const QString kLoadError = QStringLiteral("Error loading fixed format report specified in options.");
const QString kFileLoadError = QStringLiteral("Error loading the report file chosen in Tavrin Reports.");

// The ids of a key list as whole numbers, framed for the engine (quoted on
// Oracle); apostrophes a list may carry already are dropped first.
QString idList(const QString& ids)
{
    QList<qint64> numbers;
    for (QString item : ids.split(QLatin1Char(','))) {
        item.remove(QLatin1Char('\''));
        bool ok = false;
        const qint64 n = item.trimmed().toLongLong(&ok);
        // Items that are not whole numbers are dropped, so only numbers reach the SQL text: "'12',
        // x, 15" gives 12 and 15.
        if (ok)
            numbers << n;
    }
    return modZTQ::SqlLongList(numbers);
}

// The report goes before the application that opened it. Also works after a failure halfway, when
// one of the two is still empty.
void release()
{
    goCrystalReport.reset();
    goCrystalApp.reset();
}

// Opens `path` into goCrystalReport and logs it on; `verify` also runs the
// database's verification.
void openAndLogOn(const QString& path, bool verify)
{
    // Both objects are kept in globals, so the caller must call release afterwards, on success and
    // on failure.
    goCrystalApp = CreateEngine();
    goCrystalReport = goCrystalApp->OpenReport(path, 1);
    const QString dsn = DataSourceName(gsConnect);
    const QString user = modDbLogin::UserName();
    const QString password = modDbLogin::Password();
    // The tables get their logon before Verify, which needs the database.
    SetReportLogon(*goCrystalReport, dsn, user, password);
    if (verify)
        goCrystalReport->Verify();
    goCrystalReport->LogOnServer(QStringLiteral("pdsodbc.dll"), dsn, QString(), user, password);
}

void preview(QWidget* owner)
{
    frmCRView view(owner);
    // The viewer gets a plain pointer, so goCrystalReport must stay alive until exec returns; the
    // callers release it only after this function.
    view.CRViewer1.ReportSource(goCrystalReport.get());
    view.CRViewer1.ViewReport();
    view.CRViewer1.Zoom(1);
    view.exec();
}

} // namespace

void SetEngineFactory(EngineFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<FixedReportEngine> CreateEngine()
{
    if (factory())
        return factory()();
    return std::make_unique<XmlReportEngine>();
}

QString DataSourceName(const QString& connect)
{
    // Cuts the first five characters when the text contains "ODBC": "ODBC;DSN=Plant" becomes
    // "DSN=Plant". Other text is returned unchanged.
    if (connect.contains(QLatin1String("ODBC")))
        return connect.mid(5);
    return connect;
}

// Gives the same logon to the report's own tables and to those of each subreport found in its
// sections, since a subreport has a table list of its own. Tables, sections and objects are
// counted from 1.
void SetReportLogon(FixedReport& report, const QString& dataSource, const QString& user, const QString& password)
{
    for (int t = 1; t <= report.TableCount(); ++t)
        report.SetLogOnInfo(t, dataSource, QString(), user, password);
    for (int s = 1; s <= report.SectionCount(); ++s) {
        for (int o = 1; o <= report.ReportObjectCount(s); ++o) {
            if (report.ReportObjectKind(s, o) != FixedReport::kSubreportObject)
                continue;
            FixedReport& sub = report.OpenSubreport(report.SubreportName(s, o));
            for (int t = 1; t <= sub.TableCount(); ++t)
                sub.SetLogOnInfo(t, dataSource, QString(), user, password);
        }
    }
}

QString CustomReportClause(const QString& sKeyListSelected)
{
    if (!sKeyListSelected.isEmpty()) {
        // The first two characters are the type and the ids start after the separator: "WR;12,15"
        // gives a condition on wr.wr_id with 12 and 15. A type other than "WO" is taken as "WR".
        const QString ids = idList(sKeyListSelected.mid(3));
        const QString column = sKeyListSelected.left(2) == QLatin1String("WO") ? QStringLiteral("wo_id")
                                                                              : QStringLiteral("wr_id");
        return QStringLiteral(" WHERE wr.") + column + QStringLiteral(" in (") + ids + QLatin1Char(')');
    }
    // Without a key list the clause rests on gsPrintType and gsPrintKey, which must be set before
    // the call.
    const QString column = gsPrintType == QLatin1String("WO") ? QStringLiteral("wo_id") : QStringLiteral("wr_id");
    return QStringLiteral(" WHERE wr.") + column + QStringLiteral(" = ") + modZTQ::SqlKeyFromText(gsPrintKey) +
           QLatin1Char(' ');
}

QString MergeReportCondition(const QString& sql, const QString& clauseIn)
{
    QString clause = clauseIn;
    // A statement takes one WHERE, so the clause joins an existing one with AND.
    if (sql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
        clause.replace(QLatin1String("WHERE"), QLatin1String("AND"), Qt::CaseInsensitive);
    QString out = sql;
    // The condition must stand before grouping and sorting. "group by" is looked for first because
    // it comes before "order by" in a query that has both. For example, "select a from wr where b
    // = 1 order by a" with the clause for request 12 gets "AND wr.wr_id = 12" between "b = 1" and
    // "order by".
    if (out.contains(QLatin1String("group by"), Qt::CaseInsensitive))
        out.replace(QLatin1String("group by"), clause + QStringLiteral("Group by "), Qt::CaseInsensitive);
    else if (!out.contains(QLatin1String("order by"), Qt::CaseInsensitive))
        out += clause;
    else
        out.replace(QLatin1String("order by"), clause + QStringLiteral("order by "), Qt::CaseInsensitive);
    return out;
}

void PrintCustomWOWR(bool bPrintMode, const QString& sKeyListSelected)
{
    const QString clause = CustomReportClause(sKeyListSelected);
    try {
        openAndLogOn(gsOptCrystalPath, false);
        const QString sql = goCrystalReport->SQLQueryString();
        // The report's own query is extended, not replaced, and this must happen before printing
        // or previewing runs it.
        goCrystalReport->SetSQLQueryString(MergeReportCondition(sql, clause));
        if (bPrintMode) {
            // The hourglass covers printing only; the preview is modal and would keep it on screen
            // until closed.
            platform::WaitCursor wait;
            goCrystalReport->PrintOut();
        } else {
            preview(MainLink::MainWidget());
        }
    } catch (const FixedReportError& e) {
        // The report is released before the message box blocks; the error text is held by the
        // exception and is still there.
        release();
        modZTQ::ShowAppError(kLoadError, QStringLiteral("PrintCustomWOWR"), e.text, QString::number(e.number), 0);
        return;
    }
    release();
}

void ShowReportFile(QWidget* owner, const QString& fileName)
{
    const QString path = gsAppHome + QStringLiteral("\\Reports\\") + CurrentDialect().reportFilePrefix() + fileName;
    try {
        // Unlike the custom work order report, an explorer file is also verified against the
        // database when it is opened.
        openAndLogOn(path, true);
        preview(owner);
    } catch (const FixedReportError& e) {
        release();
        // The explorer's file is none of the options': its own text, and the
        // file as this machine names it (a failure that names no file is
        // put after it).
        const QString local = platform::localPath(path);
        modZTQ::ShowAppError(kFileLoadError, QStringLiteral("ShowCrystalReport"),
                             e.text.contains(local) ? e.text : local + QStringLiteral(": ") + e.text,
                             QString::number(e.number), 0);
        return;
    }
    release();
}

// Must run before the custom work order report is first printed; until then mpPrint only shows a
// message for it.
void InstallCustomReportPrinter()
{
    modMenusPrint::SetCustomReportPrinter([](bool print, const QString& keys) { PrintCustomWOWR(print, keys); });
}

} // namespace modTVNReports
