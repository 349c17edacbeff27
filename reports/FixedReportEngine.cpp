// Our report files: read, logged on, run on the shared connection, laid out.

#include "reports/FixedReportEngine.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "platform/folders.h"
#include "platform/odbc.h"
#include "reports/PrintPreviewDialog.h"
#include "reports/modTVNReports.h"
#include "widgets/PrintSurface.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

namespace {

// These go into FixedReportError beside the text, so whoever catches it can tell the failures
// apart by number.
enum ErrorNumber {
    kFileNotFound = 53,
    kBadFile = 514,        // not a report file of ours
    kLogOnFailed = 517,
    kServerRefused = 535,
    kNoSubreport = 541,
    kNoTable = 9,
};

// Never returns, which is why OpenSubreport can end with this call and no return value. Whatever
// the callers hold in smart pointers is released as the exception passes.
[[noreturn]] void fail(int number, const QString& text)
{
    throw FixedReportError{number, text};
}

// One printed column: the result field it shows and how. The width is in twips, so the default of
// 1440 is one inch.
struct ReportColumn {
    QString field;
    QString heading;
    int width = 1440;
    QString align = QStringLiteral("left");
};

// `given` tells a log-on that was never set from one set with empty texts.
struct LogOn {
    QString server;
    QString user;
    QString password;   // in memory only
    bool given = false;
};

// One report or subreport as read from its file. readReport fills it, the caller records the
// log-ons and may replace the SQL, and Render then checks the log-ons, runs the queries and lays
// out the rows. Subreports are of the same type and belong to their main report.
class XmlReport : public FixedReport {
public:
    QString title;
    QString sql;
    QString link;                  // a subreport's link field
    QStringList tables;
    QList<ReportColumn> columns;
    std::vector<std::unique_ptr<XmlReport>> subreports;
    // Runs parallel to `tables`: entry i is the log-on for table i. It gets its size at the end of
    // readReport and must keep the same length, because checkLoggedOn uses one index for both.
    std::vector<LogOn> tableLogOns;
    LogOn serverLogOn;

    int TableCount() const override { return int(tables.size()); }

    void SetLogOnInfo(int table, const QString& server, const QString&, const QString& user,
                      const QString& password) override
    {
        // Tables count from 1 for the caller and from 0 in the list, so table 1 is entry 0.
        // Numbers outside the range throw.
        if (table < 1 || table > TableCount())
            fail(kNoTable, QStringLiteral("The report has no table ") + QString::number(table) + QLatin1Char('.'));
        // Only recorded. No connection is made here; the server name is compared later in
        // checkLoggedOn, and the query runs on the shared connection.
        tableLogOns[size_t(table - 1)] = LogOn{server, user, password, true};
    }

    void LogOnServer(const QString&, const QString& server, const QString&, const QString& user,
                     const QString& password) override
    {
        // Of the five texts the second, fourth and fifth are kept; the unnamed ones are ignored.
        serverLogOn = LogOn{server, user, password, true};
    }

    // The tables as logged on reach the project's data source.
    void Verify() override
    {
        // Compares the recorded names without running the query. The false leaves out the log-on
        // to the database, which only Render demands.
        checkLoggedOn(false);
    }

    // The report's sections: the report header with its subreport objects,
    // then the details. One object per subreport.
    int SectionCount() const override { return 2; }
    // Sections count from 1, and only section 1 has objects.
    int ReportObjectCount(int section) const override { return section == 1 ? int(subreports.size()) : 0; }
    int ReportObjectKind(int section, int object) const override
    {
        // Numbers out of range give 0 and no error, so a caller may probe freely. SubreportName
        // relies on this test before it uses object - 1 as an index.
        return section == 1 && object >= 1 && object <= int(subreports.size()) ? kSubreportObject : 0;
    }
    QString SubreportName(int section, int object) const override
    {
        return ReportObjectKind(section, object) == kSubreportObject ? subreports[size_t(object - 1)]->title : QString();
    }
    FixedReport& OpenSubreport(const QString& name) override
    {
        // The name must match exactly, including case. The reference points into this report and
        // is valid only as long as the report lives.
        for (auto& s : subreports)
            if (s->title == name)
                return *s;
        fail(kNoSubreport, QStringLiteral("The report has no subreport ") + name + QLatin1Char('.'));
    }

    QString SQLQueryString() const override { return sql; }
    // A replaced query must still return each field named in `columns`, and for a subreport the
    // link field too, or Render fails.
    void SetSQLQueryString(const QString& text) override { sql = text; }

    void PrintOut() override
    {
        PrintSurface surface;
        surface.Device = gsPrinterDevice;
        surface.DocName = title.isEmpty() ? QStringLiteral("Report") : title;
        // Render throws on failure, so PrintDocument is reached only with a finished document.
        Render(surface);
        PrintPreviewDialog::PrintDocument(surface);
    }

    void Render(PrintSurface& s) override;

    // Every table of the report (and of its subreports) logged on to the
    // project's data source, and the database too when `server` asks.
    void checkLoggedOn(bool server) const
    {
        // The expected source comes from the current connect string at each check, so log-ons
        // recorded for another data source no longer pass.
        const QString dsn = modTVNReports::DataSourceName(gsConnect);
        if (server && (!serverLogOn.given || serverLogOn.server != dsn))
            fail(kLogOnFailed, QStringLiteral("Logon failed: the report is not logged on to ") + dsn + QLatin1Char('.'));
        for (size_t i = 0; i < tableLogOns.size(); ++i)
            if (!tableLogOns[i].given || tableLogOns[i].server != dsn)
                fail(kLogOnFailed, QStringLiteral("Logon failed for table ") + tables[qsizetype(i)] + QLatin1Char('.'));
        // Subreports are asked for their tables only, since the log-on to the database is recorded
        // on the main report.
        for (const auto& sub : subreports)
            sub->checkLoggedOn(false);
    }

    std::unique_ptr<platform::odbc::Snapshot> run() const
    {
        // Holding the shared pointer keeps the connection alive while the query is opened. It may
        // be null when no project is open.
        const std::shared_ptr<platform::odbc::Connection> conn = goDB().DataConnection();
        if (!conn)
            fail(kLogOnFailed, QStringLiteral("The project database is not open."));
        platform::odbc::Error error;
        std::unique_ptr<platform::odbc::Snapshot> rows = platform::odbc::Snapshot::open(conn, sql, error);
        if (!rows)
            fail(kServerRefused, QStringLiteral("The server refused the report's query: ") + error.text());
        return rows;
    }
};

// Builds the column description for TableRow: a left column of 1440 and a right one of 720 give
// "<1440|>720". An unknown alignment word counts as left.
QString tableFormat(const QList<ReportColumn>& columns)
{
    QStringList parts;
    for (const ReportColumn& c : columns) {
        const QChar mark = c.align == QLatin1String("right")    ? QLatin1Char('>')
                           : c.align == QLatin1String("center") ? QLatin1Char('^')
                                                                : QLatin1Char('<');
        parts << mark + QString::number(c.width);
    }
    return parts.join(QLatin1Char('|'));
}

// The index of each column's field in the result; a field the result lacks fails.
QList<int> fieldIndexes(const XmlReport& r, const platform::odbc::Snapshot& rows)
{
    // Stays in the order of the report's columns: if the query returns a, b, c and the report
    // shows c and a, the result is 2, 0.
    QList<int> idx;
    for (const ReportColumn& c : r.columns) {
        const int i = rows.columns().indexOf(c.field);
        if (i < 0)
            fail(kServerRefused, QStringLiteral("The report's query gives no column ") + c.field + QLatin1Char('.'));
        idx << i;
    }
    return idx;
}

QStringList headings(const QList<ReportColumn>& columns)
{
    QStringList h;
    for (const ReportColumn& c : columns)
        h << c.heading;
    return h;
}

// Runs the main query and all subreport queries and checks their fields before StartDoc, so a
// failing query or a missing field is reported before any page is begun.
void XmlReport::Render(PrintSurface& s)
{
    checkLoggedOn(true);
    const std::unique_ptr<platform::odbc::Snapshot> rows = run();
    const QList<int> idx = fieldIndexes(*this, *rows);
    // Each subreport's rows by the value of its link field.
    struct Sub {
        // Points to a report owned by `subreports`, which does not change while Render runs.
        const XmlReport* report;
        std::unique_ptr<platform::odbc::Snapshot> rows;
        QList<int> idx;
        // Column of the link field in the main result; the column in the subreport's own result is
        // needed only while grouping.
        int mainLink = -1;
        QHash<QString, QList<qint64>> byLink;
    };
    std::vector<Sub> subs;
    for (const auto& sub : subreports) {
        // Each subreport's query runs once for the whole document, not once per main row; its rows
        // are then assigned through byLink.
        Sub one{sub.get(), sub->run(), {}, -1, {}};
        one.idx = fieldIndexes(*sub, *one.rows);
        one.mainLink = rows->columns().indexOf(sub->link);
        const int subLink = one.rows->columns().indexOf(sub->link);
        if (one.mainLink < 0 || subLink < 0)
            fail(kServerRefused, QStringLiteral("The subreport ") + sub->title + QStringLiteral(" has no link field ") +
                                     sub->link + QLatin1Char('.'));
        // Row numbers are grouped in the order of the query. Link values A, B, A give A: 0, 2 and
        // B: 1.
        for (qint64 r = 0; r < one.rows->rowCount(); ++r)
            one.byLink[one.rows->value(r, subLink)].append(r);
        // Must be moved, because the snapshot has a single owner. It stays open in `subs`, since
        // the cells are read during layout.
        subs.push_back(std::move(one));
    }

    s.MarginLeft = 1080;
    s.MarginRight = 1080;
    s.Footer = title + QStringLiteral("||Page %d");
    s.StartDoc();
    s.FontName = QStringLiteral("Arial");
    s.FontSize = 14;
    s.FontBold = true;
    s.Paragraph(title);
    s.FontSize = 9;
    s.Paragraph(QStringLiteral("\r"));
    const QString format = tableFormat(columns);
    s.TableRow(format, headings(columns));
    s.FontBold = false;
    s.EnsurePage();
    // Rules off the headings from margin to margin at the height the output has reached.
    s.DrawLine(s.MarginLeft, s.CurrentY, s.PageWidth() - s.MarginRight, s.CurrentY);
    // An empty result still gives a page with title and headings; the loop below then does
    // nothing.
    if (rows->rowCount() == 0)
        s.Paragraph(QStringLiteral("No records."));
    for (qint64 r = 0; r < rows->rowCount(); ++r) {
        QStringList cells;
        for (const int i : idx)
            cells << rows->value(r, i);
        s.TableRow(format, cells);
        for (const Sub& sub : subs) {
            // A link value without subreport rows gives an empty list, and the subreport's
            // headings are then left out for this main row.
            const QList<qint64> matching = sub.byLink.value(rows->value(r, sub.mainLink));
            if (matching.isEmpty())
                continue;
            const QString subFormat = tableFormat(sub.report->columns);
            s.CurrentX = s.MarginLeft + 400;
            s.FontSize = 8;
            s.FontBold = true;
            s.TableRow(subFormat, headings(sub.report->columns));
            s.FontBold = false;
            for (const qint64 m : matching) {
                QStringList subCells;
                for (const int i : sub.idx)
                    subCells << sub.rows->value(m, i);
                // Set again for each row, so the indent does not depend on where TableRow leaves
                // the position.
                s.CurrentX = s.MarginLeft + 400;
                s.TableRow(subFormat, subCells);
            }
            // Back to the size and left edge of the main rows, for the next subreport or main row.
            s.FontSize = 9;
            s.CurrentX = s.MarginLeft;
        }
    }
    s.EndDoc();
}

// --- reading a report file ----------------------------------------------------------

void readColumns(QXmlStreamReader& xml, QList<ReportColumn>& columns)
{
    // Visits the direct children of <columns>. The call returns false at the closing tag and also
    // after an error, so raiseError ends the loop as well.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("column")) {
            xml.raiseError(QStringLiteral("unexpected element ") + xml.name().toString());
            return;
        }
        ReportColumn c;
        const QXmlStreamAttributes a = xml.attributes();
        c.field = a.value(QLatin1String("field")).toString();
        c.heading = a.value(QLatin1String("heading")).toString();
        if (a.hasAttribute(QLatin1String("width"))) {
            bool ok = false;
            c.width = a.value(QLatin1String("width")).toInt(&ok);
            // Accepts 1 to 20000. A text that is no whole number, such as "2in", clears `ok` and
            // is refused like 0 or 20001.
            if (!ok || c.width <= 0 || c.width > 20000)
                xml.raiseError(QStringLiteral("a column width must be a number of twips"));
        }
        // The word is not checked here; tableFormat treats one it does not know as left.
        if (a.hasAttribute(QLatin1String("align")))
            c.align = a.value(QLatin1String("align")).toString();
        if (c.field.isEmpty())
            xml.raiseError(QStringLiteral("a column needs its field"));
        // A column with an error is added too, which does no harm: the reader's error makes
        // OpenReport throw and the report is discarded.
        columns << c;
        xml.skipCurrentElement();
    }
}

// The content of a <report> or <subreport> element; subreports only one level deep.
void readReport(QXmlStreamReader& xml, XmlReport& r, bool top)
{
    // The elements may come in any order. Tables and columns add up when repeated, while a second
    // <sql> replaces the first.
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("table")) {
            r.tables << xml.attributes().value(QLatin1String("name")).toString();
            xml.skipCurrentElement();
        } else if (name == QLatin1String("sql")) {
            // Reads up to the closing tag; an element inside <sql> is an error for the reader.
            r.sql = xml.readElementText().trimmed();
        } else if (name == QLatin1String("columns")) {
            readColumns(xml, r.columns);
        } else if (name == QLatin1String("subreport") && top) {
            auto sub = std::make_unique<XmlReport>();
            // The attributes must be read before the nested readReport call, which moves the
            // reader on to the child elements.
            sub->title = xml.attributes().value(QLatin1String("name")).toString();
            sub->link = xml.attributes().value(QLatin1String("link")).toString();
            if (sub->title.isEmpty() || sub->link.isEmpty())
                xml.raiseError(QStringLiteral("a subreport needs its name and link"));
            // A subreport is reached by its name: a second of the same name
            // could never be logged on, and the report would fail as if the
            // log-on had.
            for (const auto& other : r.subreports)
                if (other->title == sub->title)
                    xml.raiseError(QStringLiteral("two subreports are named ") + sub->title);
            // With `top` false a <subreport> inside this one falls through to the
            // unexpected-element error, which limits the depth to one.
            readReport(xml, *sub, false);
            r.subreports.push_back(std::move(sub));
        } else {
            xml.raiseError(QStringLiteral("unexpected element ") + name.toString());
        }
        if (xml.hasError())
            return;
    }
    // Both final checks are skipped after an earlier error, so that its message is not replaced by
    // a less useful one.
    if (!xml.hasError() && r.sql.isEmpty())
        xml.raiseError(QStringLiteral("a report needs its SQL"));
    if (!xml.hasError() && r.columns.isEmpty())
        xml.raiseError(QStringLiteral("a report needs its columns"));
    // Done once all tables are known. The new entries have `given` false, so each table must be
    // logged on before Render.
    r.tableLogOns.resize(size_t(r.tables.size()));
}

} // namespace

// Reads the whole file into memory, parses it and hands the finished report to the caller, who
// owns it. Every failure leaves as a FixedReportError; null is never returned. The second argument
// is not used.
std::unique_ptr<FixedReport> XmlReportEngine::OpenReport(const QString& path, int)
{
    // Failures name the file as this machine names it.
    const QString local = platform::localPath(path);
    QFile file(local);
    if (!QFileInfo(local).isFile() || !file.open(QIODevice::ReadOnly))
        fail(kFileNotFound, QStringLiteral("File not found: ") + local);
    // A report file is small; anything far larger is not one of ours.
    if (file.size() > 4 * 1024 * 1024)
        fail(kBadFile, QStringLiteral("Not a report file: ") + local);
    QXmlStreamReader xml(file.readAll());
    auto report = std::make_unique<XmlReport>();
    if (xml.readNextStartElement() && xml.name() == QLatin1String("report")) {
        // The title may be missing; PrintOut then names the document "Report".
        report->title = xml.attributes().value(QLatin1String("title")).toString();
        readReport(xml, *report, true);
    } else if (!xml.hasError()) {
        // Only for well-formed XML with another root element. If the reader already has an error,
        // its own message is kept.
        xml.raiseError(QStringLiteral("not a report file"));
    }
    // Syntax errors and the errors raised while reading the elements meet here and are reported
    // alike, with the reader's text and the file's path.
    if (xml.hasError())
        fail(kBadFile, QStringLiteral("Not a report file (") + xml.errorString() + QStringLiteral("): ") + local);
    return report;
}
