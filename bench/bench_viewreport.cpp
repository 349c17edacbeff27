// A printed view of 10,000 work requests built in memory (the view file read,
// its field records from the dictionary, the query run through the query
// layer, every row laid out on the pages; no rendering), against a layout
// program that a competent hand would write for the same view: the same
// query fetched by plain ODBC (bench::FairOdbc, only the seven printed
// columns bound and read), each value formatted (dates, currency), each cell measured in
// the report's font and wrapped into its column, and the rows broken into
// pages, every page with its heading (logo, title, page number, date, the
// blue column titles and their underline) and its footer. Before timing, the
// pages of both are compared text by text, place by place. On SQLite and,
// when the test script's private server runs, PostgreSQL. Interleaved pairs
// (TAVRIN_BENCH_PAIRS, at least 5); the figure is our time over the layout
// program's per pair, min, median and max (target: at most 1.2). Beside it,
// for comparison, our time over the plain fetch alone and the query layer
// alone over the plain fetch. Exits non-zero when the median is above the
// target. With TAVRIN_BENCH_PROFILE set it stops after the comparison, for a
// profiler to see one build and one run of the layout program. Not part of
// the test run.
#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "reports/ViewReport.h"
#include "tests/support/FixtureDb.h"
#include "widgets/PrintSurface.h"

#include <QDate>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>

#include <array>
#include <vector>

namespace {

constexpr int kRows = 10000;

// The rows: 10,000 open requests with the fields the view prints.
QString fixtureSql(testsupport::DbEngine engine)
{
    const QString select =
        "select 100000 + n, 'A', 'HQ-' || (n % 7), 'HVAC', '2026-03-04', (n % 500) * 1.25, 'Leaking valve in room ' || n";
    const QString cols = "insert into wr (wr_id, status, bl_id, prob_type, date_requested, cost_est_total, description) ";
    if (engine == testsupport::DbEngine::PostgreSQL)
        return cols + select + " from generate_series(1, " + QString::number(kRows) + ") as n;";
    return "with recursive s(n) as (select 1 union all select n + 1 from s where n < " + QString::number(kRows) +
           ") " + cols + select + " from s;";
}

// --- the layout program ------------------------------------------------------------

// The view's columns as the layout program prints them: the field, the
// width in twips, right-aligned or not, how the value is written, the title.
enum class Format { Plain, Date, Currency };
struct PrintedColumn {
    const char* field;
    int width;
    bool right;
    Format format;
    const char* title;
};
constexpr std::array<PrintedColumn, 7> kColumns = {{
    {"wr_id", 1140, false, Format::Plain, "Work Request\r\nCode"},
    {"status", 1140, false, Format::Plain, "Work Request\r\nStatus"},
    {"bl_id", 1520, false, Format::Plain, "Building\r\nCode"},
    {"prob_type", 1900, false, Format::Plain, "Problem\r\nType"},
    {"date_requested", 1500, false, Format::Date, "Date\r\nRequested"},
    {"cost_est_total", 1800, true, Format::Currency, "Est. Total\r\nCost"},
    {"description", 3610, false, Format::Plain, "\nDescription"},
}};

QStringList printedFields()
{
    QStringList out;
    for (const PrintedColumn& c : kColumns)
        out << QString::fromLatin1(c.field);
    return out;
}

// Landscape letter in twips, the report's margins.
constexpr int kPageWidth = 15840, kPageHeight = 12240;
constexpr int kLeft = 400, kRight = 400, kTop = 1440, kBottom = 1440;
constexpr double kPad = 40;  // inside a cell, left and right

QFont reportFont(double points, bool bold)
{
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(qRound(points * 20));  // one pixel a twip
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

class LayoutProgram {
public:
    struct Item {
        QString text;
        QRectF rect;
        QRgb colour;
    };
    struct Page {
        QRectF logo;
        std::vector<Item> items;
    };

    LayoutProgram(bench::FairOdbc& db, const QString& sql)
        : m_db(db), m_sql(sql), m_body(reportFont(10, false)), m_heading(reportFont(11, true)),
          m_footer(reportFont(9, false)), m_us(QLocale::English, QLocale::UnitedStates)
    {
    }

    // Fetches the rows and lays out the whole document.
    bool run(const QString& title, const QDate& today)
    {
        // Every document measures its own texts.
        m_pages.clear();
        m_widths.clear();
        m_title = title;
        m_date = today.toString(QStringLiteral("MM/dd/yyyy"));
        m_lineH = m_body.lineSpacing();
        m_headingH = m_heading.lineSpacing();
        for (size_t c = 0; c < kColumns.size(); ++c) {
            m_titles[c] = QString::fromLatin1(kColumns[c].title);
            m_rule[c] = cellLines(QString(70, QLatin1Char('_')), kColumns[c].width - 2 * kPad).first();
        }
        newPage();
        std::array<int, kColumns.size()> at{};
        bool first = true;
        std::array<QString, kColumns.size()> cells;
        const bool ok = m_db.read(
            m_sql,
            [&](const bench::Table& block) {
                if (first)
                    for (size_t c = 0; c < kColumns.size(); ++c)
                        at[c] = block.column(kColumns[c].field);
                first = false;
                for (qint64 r = 0; r < block.rows(); ++r) {
                    for (size_t c = 0; c < kColumns.size(); ++c)
                        cells[c] = formatted(block.at(r, at[c]), kColumns[c].format);
                    row(cells, 0xff000000);
                }
            },
            -1, printedFields());
        const double h = m_footer.lineSpacing();
        const QRectF band(kLeft, kPageHeight - kBottom + (kBottom - h) / 2.0, kPageWidth - kLeft - kRight, h);
        for (Page& p : m_pages)
            p.items.push_back({QStringLiteral("TAVRIN"), band, 0xff000000});
        return ok;
    }

    const std::vector<Page>& pages() const { return m_pages; }

private:
    QString formatted(std::string_view value, Format format) const
    {
        while (!value.empty() && value.back() == ' ')
            value.remove_suffix(1);
        const QString text = QString::fromUtf8(value.data(), qsizetype(value.size()));
        switch (format) {
        case Format::Plain:
            return text;
        case Format::Date: {
            const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
            return d.isValid() ? d.toString(QStringLiteral("M/d/yyyy")) : text;
        }
        case Format::Currency: {
            bool ok = false;
            const double v = text.toDouble(&ok);
            if (!ok)
                return text;
            const QString money = QLatin1Char('$') + m_us.toString(qAbs(v), 'f', 2);
            return v < 0 ? QLatin1Char('(') + money + QLatin1Char(')') : money;
        }
        }
        return text;
    }

    double width(const QString& text)
    {
        const auto known = m_widths.constFind(text);
        if (known != m_widths.constEnd())
            return *known;
        return *m_widths.insert(text, m_body.horizontalAdvance(text));
    }

    // The lines of a cell in `room` twips: each line of its text filled with
    // whole words; a word wider than the room is broken between characters,
    // and a cell of one word keeps only its first piece.
    QStringList cellLines(const QString& text, double room)
    {
        QStringList out;
        if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
            fill(text, room, !text.contains(QLatin1Char(' ')), out);
            return out;
        }
        QString lines = text;
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& line : lines.split(QLatin1Char('\n')))
            fill(line, room, false, out);
        return out;
    }

    void fill(const QString& text, double room, bool oneWord, QStringList& out)
    {
        if (width(text) <= room) {
            out << text;
            return;
        }
        QString line;
        const qsizetype before = out.size();
        for (QString word : text.split(QLatin1Char(' '))) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (width(longer) <= room) {
                line = longer;
                continue;
            }
            if (!line.isEmpty())
                out << line;
            while (word.size() > 1 && width(word) > room) {
                qsizetype fits = 1;
                while (fits < word.size() && width(word.left(fits + 1)) <= room)
                    ++fits;
                out << word.left(fits);
                if (oneWord)
                    return;
                word = word.mid(fits);
            }
            line = word;
        }
        if (!line.isEmpty() || out.size() == before)
            out << line;
    }

    // One row of cells at the current height; a row that does not fit goes on a new page.
    void row(const std::array<QString, kColumns.size()>& cells, QRgb colour)
    {
        std::array<QStringList, kColumns.size()> lines;
        qsizetype most = 1;
        for (size_t c = 0; c < kColumns.size(); ++c) {
            lines[c] = cellLines(cells[c], kColumns[c].width - 2 * kPad);
            most = qMax(most, lines[c].size());
        }
        const double h = double(most) * m_lineH;
        if (m_y + h > kPageHeight - kBottom && m_y > kTop)
            newPage();
        std::vector<Item>& items = m_pages.back().items;
        double x = kLeft;
        for (size_t c = 0; c < kColumns.size(); ++c) {
            double y = m_y;
            for (const QString& line : lines[c]) {
                if (!line.isEmpty())
                    items.push_back({line, QRectF(x + kPad, y, kColumns[c].width - 2 * kPad, m_lineH), colour});
                y += m_lineH;
            }
            x += kColumns[c].width;
        }
        m_y += qRound(h);
    }

    // A new page with its heading: the logo, the title, the page number and
    // the date, two empty lines, the column titles in blue and their
    // underline (blue under the first page's titles, black on later pages).
    void newPage()
    {
        m_pages.emplace_back();
        Page& page = m_pages.back();
        page.items.reserve(300);
        page.logo = QRectF(kLeft, kTop - 650, 1100, 1100);
        m_y = kTop - 600;
        const QRgb headingColour = qRgb(2, 2, 16), blue = qRgb(0, 0, 255);
        const QString indent(19, QLatin1Char(' '));
        for (const QString& text : {m_title, QStringLiteral("Page ") + QString::number(m_pages.size()), m_date}) {
            page.items.push_back({indent + text, QRectF(kLeft, m_y, kPageWidth - kLeft - kRight, m_headingH), headingColour});
            m_y += qRound(m_headingH);
        }
        m_y += 2 * qRound(m_headingH);
        if (m_pages.size() == 1) {
            // Under the first heading an empty line, then the titles.
            m_y += qRound(m_lineH) - 180;
            row(m_titles, blue);
            row(m_rule, blue);
        } else {
            row(m_titles, blue);
            m_y -= 180;
            row(m_rule, 0xff000000);
        }
    }

    bench::FairOdbc& m_db;
    QString m_sql;
    QFontMetricsF m_body, m_heading, m_footer;
    QLocale m_us;
    QHash<QString, double> m_widths;
    QString m_title, m_date;
    std::array<QString, kColumns.size()> m_titles, m_rule;
    double m_lineH = 0, m_headingH = 0;
    int m_y = 0;
    std::vector<Page> m_pages;
};

// --- the pages compared ----------------------------------------------------------------

QString placed(const QString& text, const QRectF& r, QRgb colour)
{
    return QStringLiteral("%1 @%2,%3 %4x%5 #%6")
        .arg(text)
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1)
        .arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}

QList<QStringList> pagesOf(const PrintSurface& surface)
{
    QList<QStringList> out;
    for (const PrintPage& p : surface.Pages()) {
        QStringList page;
        for (const PrintItem& it : p.items)
            if (it.kind == PrintItem::Kind::Picture)
                page << placed(QStringLiteral("(logo)"), it.rect, 0);
            else if (it.kind == PrintItem::Kind::Text)
                page << placed(it.text, it.rect, it.color);
        out << page;
    }
    return out;
}

QList<QStringList> pagesOf(const LayoutProgram& program)
{
    QList<QStringList> out;
    for (const LayoutProgram::Page& p : program.pages()) {
        QStringList page{placed(QStringLiteral("(logo)"), p.logo, 0)};
        for (const LayoutProgram::Item& it : p.items)
            page << placed(it.text, it.rect, it.colour);
        out << page;
    }
    return out;
}

bool runEngine(testsupport::DbEngine engine, int pairs, int)
{
    const QString name = testsupport::FixtureDb::engineName(engine);
    testsupport::FixtureDb db(engine);
    if (!db.isValid() || !db.exec(fixtureSql(engine))) {
        std::printf("%s: fixture failed: %s\n", qPrintable(name), qPrintable(db.errorText()));
        return false;
    }
    ReleaseDB();
    SetDbEngine(db.engineCode());
    gsConnect = QStringLiteral("ODBC;") + db.dsn();
    gsDSN = gsConnect;
    modDbLogin::SetUserName(db.user());
    gsEqUseField = QStringLiteral("use1");
    const QString view = QStringLiteral(TAVRIN_TEST_DATA "/../demo/views/Common/wr.avw");

    PrintSurface surface;
    int pages = 0;
    auto buildView = [&] {
        PrintSurface built;
        ViewReport report(&built);
        report.ReadView(view);
        report.BuildDocument();
        pages = built.PageCount();
    };
    // The query exactly as the view sends it, and its title.
    ViewReport probe(&surface);
    probe.ReadView(view);
    probe.BuildDocument();
    const QString sql = probe.ViewQuery();

    bench::FairOdbc plain(db.odbcConnectString());
    LayoutProgram program(plain, sql);
    auto layout = [&] { program.run(probe.model.sReportTitle, probe.today); };
    bench::Table table;
    auto fetch = [&] { plain.read(sql, table, -1, printedFields()); };

    // Before timing: the same pages, text by text and place by place, and
    // every row in them.
    if (!program.run(probe.model.sReportTitle, probe.today)) {
        std::printf("%s: the layout program's fetch failed\n", qPrintable(name));
        return false;
    }
    QString difference;
    const QList<QStringList> ours = pagesOf(surface), theirs = pagesOf(program);
    qint64 printed = 0;
    for (const QStringList& page : ours)
        for (const QString& item : page)
            printed += item.startsWith(QLatin1String("1")) && item.section(QLatin1Char(' '), 0, 0).size() == 6 &&
                               item.contains(QLatin1String("#000000"))
                           ? 1
                           : 0;
    if (printed != kRows || !bench::sameValues(ours, theirs, &difference)) {
        std::printf("%s: the view printed %lld of %d rows; against the layout program's pages: %s\n",
                    qPrintable(name), qint64(printed), kRows, qPrintable(difference.isEmpty() ? "the same" : difference));
        return false;
    }
    if (qEnvironmentVariableIsSet("TAVRIN_BENCH_PROFILE"))
        return true;
    const bench::PairResult document = bench::interleaved(pairs, [] {}, buildView, layout);
    const bench::PairResult againstFetch = bench::interleaved(pairs, [] {}, buildView, fetch);
    const bench::PairResult query = bench::interleaved(
        pairs, [] {},
        [&] {
            DbViewRows rows(sql, probe.ReadColumns());
            qint64 n = 0;
            while (rows.AtRow()) {
                ++n;
                rows.Next();
            }
        },
        fetch);
    std::printf("%s: %d rows, %d pages\n", qPrintable(name), kRows, pages);
    const double median = bench::report(
        name + QStringLiteral(" view built in memory"), document,
        "a layout program: plain ODBC, the seven printed columns, formatted, measured, wrapped, paged", "<= 1.2");
    bench::report(name + QStringLiteral("   the same, over the fetch alone"), againstFetch,
                  "plain ODBC fetch of the seven printed columns");
    bench::report(name + QStringLiteral("   the query layer alone"), query, "plain ODBC fetch of the seven printed columns");
    ReleaseDB();
    return median <= 1.2;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}
