// The printed work order of 200 selected requests with their resources,
// built and written to a PDF file, against the drawing floor: a program that
// reads the same data set-wise (one query per table for the whole
// selection, keyed by request) and draws the same pages with QPdfWriter.
// Before timing, every value the floor draws is looked for on the program's
// page of that request. On SQLite and, when the test script's private
// server runs (TAVRIN_TEST_PGHOST/PORT/USER), PostgreSQL. Interleaved pairs
// (TAVRIN_BENCH_PAIRS, 7 by default, at least 5); each figure is our time
// over the baseline's (above 1 slower), min, median and max (target: the
// whole print at most 1.5). Beside it, the document built in memory against
// the floor's reads alone. Not part of the test run.
#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "platform/regional.h"
#include "reports/frmPrintWO.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/PrintSurface.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The fixture rows, the key list and the printed summary depend on this count. fixtureSql and
// idList each derive the ids as 10000 + i, so 200 gives 10001 to 10200, and both have to change
// together.
constexpr int kRequests = 200;
// Read once during static initialization, so the variable must be set before the program starts. A
// setting of 3 still gives 5 pairs.
const int kPairs = std::max(5, bench::envInt("TAVRIN_BENCH_PAIRS", 7));

// The fixture: 200 requests in 20 work orders, every one with a row of each
// resource kind, every second one with equipment and a PM procedure.
QString fixtureSql()
{
    QStringList s;
    // The code tables come first with one row each. The readers join the resource rows to most of
    // them with inner joins, so a resource whose code has no row here would vanish from the
    // floor's table.
    s << "insert into tr (tr_id, description) values ('PLUMB', 'Plumbing')"
      << "insert into tl (tool_id, tool_type) values ('WRENCH-1', 'WRENCH')"
      << "insert into tt (tool_type, description) values ('WRENCH', 'Pipe wrench')"
      << "insert into pt (part_id, description) values ('VALVE-12', 'Gate valve')"
      << "insert into cf (cf_id, name) values ('SMITH', 'Pat Smith')"
      << "insert into eq (eq_id, eq_std, num_serial, use1) values ('AHU-1', 'AHU', 'SN-1', 'Cooling')"
      << "insert into pmp (pmp_id, description) values ('PM-AHU', 'Quarterly service')"
      << "insert into em (em_id, phone) values ('JONES', '555-0142')"
      << "insert into dp (dv_id, dp_id, name) values ('OPS', 'FAC', 'Facilities')";
    for (int i = 1; i <= kRequests; ++i) {
        const QString id = QString::number(10000 + i);
        const bool eq = i % 2 == 0;
        // The quotes travel inside the arguments because null has to reach the SQL unquoted. The
        // integer division groups requests under work orders: i = 1 to 9 get 20000, 10 to 19 get
        // 20001, and 200 gets 20020. The description carries the request id, so text printed on
        // the wrong request's page does not match.
        s << QStringLiteral("insert into wr (wr_id, wo_id, status, requestor, priority, pmp_id, eq_id, bl_id, dp_id, "
                            "description, tvn_notes, cf_notes, date_requested, time_requested) values (%1, %2, 'AA', "
                            "'JONES', 2, %3, %4, 'HQ', 'FAC', 'Leaking valve in room %1', 'Key at desk', 'Shut water', "
                            "'2026-03-04', '14:05:09')")
                 .arg(id, QString::number(20000 + i / 10), eq ? "'PM-AHU'" : "null", eq ? "'AHU-1'" : "null");
        // Six resource rows per request, one for each kind readPrintData knows. The tvn_wrpt row
        // reuses the request id as its own key and sets no date or time; its 'NI' type is what the
        // reader filters on.
        s << QStringLiteral("insert into wrtr (wr_id, tr_id, date_assigned, time_assigned, hours_est) values (%1, 'PLUMB', '2026-03-05', '08:30:00', 2)").arg(id)
          << QStringLiteral("insert into wrtl (wr_id, tool_id, date_assigned, time_assigned, hours_est) values (%1, 'WRENCH-1', '2026-03-05', '09:00:00', 1)").arg(id)
          << QStringLiteral("insert into wrpt (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_running_reserved) values (%1, 'VALVE-12', '2026-03-05', '10:00:00', 2, 1)").arg(id)
          << QStringLiteral("insert into tvn_wrpt (wrpt_id, wr_id, tvn_type, ni_type, part_code, qty_estimated, comments) values (%1, %1, 'NI', 'RENT', 'LIFT', 1, 'Lift')").arg(id)
          << QStringLiteral("insert into wrcf (wr_id, cf_id, date_assigned, time_assigned, hours_est, comments) values (%1, 'SMITH', '2026-03-05', '13:15:00', 3, 'Seized')").arg(id)
          << QStringLiteral("insert into wrtt (wr_id, tool_type, date_assigned, time_assigned, hours_est) values (%1, 'WRENCH', '2026-03-05', '11:00:00', 1)").arg(id);
    }
    // The statements become one script, because db.exec receives the whole fixture in a single
    // call.
    return s.join(";\n") + ";";
}

// Comma-separated ids without blanks. The same string serves as the program's key list and as the
// body of the SQL "in (...)", so both sides work on one selection.
QString idList()
{
    QStringList ids;
    for (int i = 1; i <= kRequests; ++i)
        ids << QString::number(10000 + i);
    return ids.join(',');
}

// The data of the print, read set-wise: every table once for the whole
// selection, its rows filed by request (or by code for the lookups).
struct PrintData {
    // Rows in wr_id order, from "select *". drawFloor turns each row into a page and finds its
    // cells through the positions columnOf gives.
    bench::Table wr;
    QHash<QString, QList<QStringList>> resources;  // wr_id -> cells of the resource table
    // Each is keyed by its own code: pm by pmp_id, phone by em_id, dept by dp_id, and the last
    // three by eq_id. A code without a row yields an empty string through value().
    QHash<QString, QString> pm, phone, dept, serial, use, std;
    // Kept as a row count; drawFloor does not use it, but its query counts in the floor's reading
    // time.
    qint64 links = 0;
};

// Taking the last eight characters lets a bare time and a timestamp ending in one give the same
// result: "14:05:09" becomes "02:05 PM". Text that does not parse, empty text included, comes back
// unchanged.
QString hhmm(const QString& raw)
{
    const QTime t = QTime::fromString(raw.right(8), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("hh:mm AP")) : raw;
}

// Refills d in full, since the timed runs call it repeatedly with the same object. The resource
// rows are read kind by kind and filed under their request, then the code tables are read for the
// codes those requests use.
void readPrintData(bench::FairOdbc& db, PrintData& d)
{
    const QString in = QStringLiteral(" in (") + idList() + QStringLiteral(")");
    // Rows are appended per request further down, so without this clearing a second call would
    // double every resource table.
    d.resources.clear();
    db.read(QStringLiteral("select * FROM WR where wr_id") + in + QStringLiteral(" order by wr_id"), d.wr);
    // One resource kind: its label, its query, and a function that turns a result row into the
    // seven cells after the label.
    struct Kind {
        const char* type;
        QString sql;
        std::function<QStringList(const bench::Table&, qint64)> cells;
    };
    const QString na = QStringLiteral("n/a");
    // Rounds a quantity to a whole number and leaves zero blank: "1.00" gives "1", while "0",
    // empty or non-numeric text gives an empty cell.
    auto whole = [](const QString& v) {
        const qint64 n = qRound64(v.toDouble());
        return n == 0 ? QString() : QString::number(n);
    };
    // Each query must select wr_id as column 0, because the rows are filed by it. Each cells
    // function returns item, date, time, estimated, reserved, actual and description in that
    // order. Kinds measured in hours put "n/a" under reserved and actual; OTHER joins two codes
    // into its item, as in "RENT-LIFT". The functions hold references to na and whole, so they
    // must not outlive this call.
    const QList<Kind> kinds = {
        {"TRADE", "select WRTR.wr_id, WRTR.tr_id, WRTR.date_assigned, WRTR.time_assigned, WRTR.hours_est, TR.description "
                  "FROM WRTR INNER JOIN TR ON WRTR.tr_id = TR.tr_id where wr_id" + in + " order by wr_id",
         [&](const bench::Table& t, qint64 r) { return QStringList{t.text(r, 1), t.text(r, 2), hhmm(t.text(r, 3)), t.text(r, 4), na, na, t.text(r, 5)}; }},
        {"TOOLS", "select WRTL.wr_id, TL.tool_id, WRTL.date_assigned, WRTL.time_assigned, WRTL.hours_est, TL.tool_type "
                  "FROM WRTL INNER JOIN TL ON WRTL.tool_id = TL.tool_id where WRTL.wr_id" + in + " order by WRTL.wr_id",
         [&](const bench::Table& t, qint64 r) { return QStringList{t.text(r, 1), t.text(r, 2), hhmm(t.text(r, 3)), t.text(r, 4), na, na, t.text(r, 5)}; }},
        {"PARTS", "select WRPT.wr_id, WRPT.part_id, WRPT.date_assigned, WRPT.time_assigned, WRPT.qty_estimated, "
                  "WRPT.qty_running_reserved, WRPT.qty_actual, PT.description FROM WRPT INNER JOIN PT ON WRPT.part_id = "
                  "PT.part_id where wr_id" + in + " order by wr_id",
         [&](const bench::Table& t, qint64 r) { return QStringList{t.text(r, 1), t.text(r, 2), hhmm(t.text(r, 3)), t.text(r, 4), whole(t.text(r, 5)), t.text(r, 6), t.text(r, 7)}; }},
        {"OTHER", "select wr_id, ni_type, part_code, date_assigned, time_assigned, qty_estimated, qty_running_reserved, "
                  "qty_actual, comments FROM TVN_WRPT where wr_id" + in + " and tvn_type = 'NI' order by wr_id",
         [&](const bench::Table& t, qint64 r) { return QStringList{t.text(r, 1) + QLatin1Char('-') + t.text(r, 2), t.text(r, 3), hhmm(t.text(r, 4)), t.text(r, 5), whole(t.text(r, 6)), t.text(r, 7), t.text(r, 8)}; }},
        {"LABOR", "select WRCF.wr_id, WRCF.cf_id, WRCF.date_assigned, WRCF.time_assigned, WRCF.hours_est, CF.name "
                  "FROM WRCF INNER JOIN CF ON WRCF.cf_id = CF.cf_id where wr_id" + in + " order by wr_id",
         [&](const bench::Table& t, qint64 r) { return QStringList{t.text(r, 1), t.text(r, 2), hhmm(t.text(r, 3)), t.text(r, 4), na, na, t.text(r, 5)}; }},
        {"T-TYPE", "select WRTT.wr_id, WRTT.tool_type, WRTT.date_assigned, WRTT.time_assigned, WRTT.hours_est, "
                   "TT.description FROM WRTT INNER JOIN TT ON WRTT.tool_type = TT.tool_type where wr_id" + in + " order by wr_id",
         [&](const bench::Table& t, qint64 r) { return QStringList{t.text(r, 1), t.text(r, 2), hhmm(t.text(r, 3)), t.text(r, 4), na, na, t.text(r, 5)}; }},
    };
    // The kinds are read in list order, which is therefore the order of the rows in each request's
    // table. With the label in front a row has eight cells, matching the eight column widths in
    // drawFloor.
    for (const Kind& k : kinds) {
        const bench::Table t = db.read(k.sql);
        for (qint64 r = 0; r < t.rows(); ++r)
            d.resources[t.text(r, 0)] << (QStringList{QString::fromLatin1(k.type)} + k.cells(t, r));
    }
    // Files a two-column result as code to value. The map is emptied first so nothing from an
    // earlier run stays, and a repeated code keeps the last value read.
    auto lookup = [&](const QString& sql, QHash<QString, QString>& into) {
        into.clear();
        const bench::Table t = db.read(sql);
        for (qint64 r = 0; r < t.rows(); ++r)
            into.insert(t.text(r, 0), t.text(r, 1));
    };
    // The %1 survives the concatenation and is filled per lookup with the WR column that holds the
    // code, so each code table is read just for codes the selected requests mention.
    const QString sel = QStringLiteral(" in (select %1 from WR where wr_id") + in + QStringLiteral(")");
    lookup(QStringLiteral("select pmp_id, description from PMP where pmp_id") + sel.arg("pmp_id"), d.pm);
    lookup(QStringLiteral("select em_id, phone from EM where em_id") + sel.arg("requestor"), d.phone);
    // Maps the department code to itself: the result is the code when the department has a row,
    // and empty when it has none.
    lookup(QStringLiteral("select dp_id, dp_id from DP where dp_id") + sel.arg("dp_id"), d.dept);
    // lookup files one value column per query, so EQ is read once for each of its three columns.
    lookup(QStringLiteral("select eq_id, num_serial from EQ where eq_id") + sel.arg("eq_id"), d.serial);
    lookup(QStringLiteral("select eq_id, use1 from EQ where eq_id") + sel.arg("eq_id"), d.use);
    lookup(QStringLiteral("select eq_id, eq_std from EQ where eq_id") + sel.arg("eq_id"), d.std);
    d.links = db.read(QStringLiteral("select * FROM TVN_LINKS where wr_id") + in + QStringLiteral(" and to_attach = 1")).rows();
}

// Gives the zero-based position of a column within "select *", or -1 when the table lacks it, so
// the floor can address cells by number.
int columnOf(bench::FairOdbc& db, const char* table, const char* name)
{
    SQLHSTMT st = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_STMT, db.dbc(), &st);
    // The condition that is never true yields the column descriptions without fetching rows.
    const QByteArray q = QByteArray("select * from ") + table + " where 1 = 0";
    SQLExecDirect(st, (SQLCHAR*)q.constData(), SQL_NTS);
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    int found = -1;
    // ODBC numbers columns from 1 and bench::Table from 0, hence the c - 1 below. The loop stops
    // at the first match.
    for (SQLSMALLINT c = 1; c <= cols && found < 0; ++c) {
        SQLCHAR n[256];
        SQLSMALLINT len = 0, type = 0, dec = 0, nul = 0;
        SQLULEN size = 0;
        SQLDescribeCol(st, SQLUSMALLINT(c), n, sizeof(n), &len, &type, &size, &dec, &nul);
        // Compared without regard to case, since the case in which a database reports column names
        // can differ from the one asked for.
        if (qstricmp(reinterpret_cast<const char*>(n), name) == 0)
            found = c - 1;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return found;
}

// The floor's drawing: one page per request with the same texts, lines,
// bar codes and resource table, in twips on a Letter page. Gives, per
// request, the values it drew.
QHash<QString, QStringList> drawFloor(const PrintData& d, const QHash<QString, int>& col, const QString& path)
{
    QHash<QString, QStringList> drawn;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 1440 dots per inch with no margins one unit is one twip, which makes the Letter page
    // 12240 by 15840 units, the numbers used below.
    writer.setResolution(1440);
    QPainter p(&writer);
    const QFont title(QStringLiteral("Liberation Sans"), 12, QFont::Bold);
    const QFont big(QStringLiteral("Liberation Sans"), 16, QFont::Bold);
    const QFont body(QStringLiteral("Liberation Sans"), 9);
    const QFont bold(QStringLiteral("Liberation Sans"), 9, QFont::Bold);
    const QFont foot(QStringLiteral("Liberation Sans"), 6);
    // The text area runs from 1200 to 10800; a line is 230 twips, or 11.5 points, enough for the
    // 9-point body font.
    const int left = 1200, right = 12240 - 1440, line = 230;
    const QString generated = QStringLiteral("Generated: ")
        + QLocale(QLocale::English, QLocale::UnitedStates).toString(QDateTime::currentDateTime(), QStringLiteral("MMMM d, yyyy  HH:mm:ss"));
    for (qint64 r = 0; r < d.wr.rows(); ++r) {
        // The writer already stands on its first page, so a new one is started just between
        // requests.
        if (r > 0)
            writer.newPage();
        // Every name used here must be in runEngine's column list. For an unlisted name
        // QHash::value returns 0, which would silently read the first column.
        auto v = [&](const char* name) { return d.wr.text(r, col.value(QString::fromLatin1(name))); };
        const QString wr = v("wr_id"), wo = v("wo_id");
        // This reference stays valid through the loop body because nothing else is inserted into
        // drawn before the next request.
        QStringList& values = drawn[wr];
        int y = 1440;
        // Draws at the current y without moving it, so several texts can share a line; the caller
        // advances y.
        auto text = [&](int x, const QString& t) {
            p.drawText(QRectF(x, y, right - x, line * 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t);
        };
        // Draws label, value, label, value on one line and moves down. The second and fourth
        // arguments are recorded as values to look for; a value passed third is drawn but not
        // recorded.
        auto pair4 = [&](const QString& a, const QString& b, const QString& c, const QString& e) {
            text(left, a);
            text(left + 2000, b);
            text(left + 4000, c);
            text(left + 6000, e);
            for (const QString& x : {b, e})
                if (!x.isEmpty())
                    values << x;
            y += line;
        };
        // The bar rectangles start at the origin, so the painter is shifted to the current
        // position, and save and restore keep that shift from adding up. Then y moves past the
        // bars plus a gap of 60: a height of 500 advances it by 560.
        auto bars = [&](const QString& data, int x, double module, double height) {
            p.save();
            p.translate(x, y);
            for (const QRectF& bar : PrintSurface::Code39Bars(data, module, height))
                p.fillRect(bar, Qt::black);
            p.restore();
            y += int(height) + 60;
        };
        p.setFont(title);
        p.drawText(QRectF(left, y, right - left, line * 2), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("MAINTENANCE WORK ORDER"));
        y += 3 * line;
        p.drawLine(left, y, right, y);
        y += line;
        p.setFont(big);
        text(left, QStringLiteral("Work Order Code:"));
        text(left + 3470, wo);
        // The work order code is drawn with text, which records nothing, so it is added by hand.
        values << wo;
        y += 2 * line;
        bars(wo, left + 3470, 20, 500);
        p.drawLine(left, y, right, y);
        y += 2 * line;
        p.setFont(body);
        pair4(QStringLiteral("Work Request Code:"), wr, QString(), QString());
        bars(wr, left + 1970, 16, 400);
        // The heading and its gap appear just for requests with a procedure, in the fixture those
        // with an even i.
        if (!v("pmp_id").isEmpty()) {
            pair4(QStringLiteral("Preventive Maintenance: "), d.pm.value(v("pmp_id")), QString(), QString());
            y += line;
        }
        pair4(QString(), QString(), QStringLiteral("Site Code:"), v("site_id"));
        pair4(QString(), QString(), QStringLiteral("Building Code:"), v("bl_id"));
        pair4(QStringLiteral("Date of Request:"), v("date_requested"), QStringLiteral("Floor Code:"), v("fl_id"));
        // Keeps the 24-hour form and cuts off a leading date if there is one, unlike the resource
        // times, which go through hhmm.
        pair4(QStringLiteral("Time of Request:"), v("time_requested").right(8), QStringLiteral("Room Code:"), v("rm_id"));
        pair4(QString(), QString(), QStringLiteral("Location Information:"), v("location"));
        // The five blanks do not disturb the comparison, because missingValue collapses runs of
        // white space on both sides.
        pair4(QStringLiteral("Priority:"), v("priority") + QStringLiteral("     ") + (goPriorityLookup ? goPriorityLookup->FindDescription(v("priority")) : QString()), QString(), QString());
        y += line;
        // A phone on the request itself wins over the requestor's own. The fixture sets none on
        // the requests, so for JONES the lookup should supply 555-0142.
        const QString phone = v("phone").isEmpty() ? d.phone.value(v("requestor")) : v("phone");
        pair4(QStringLiteral("Requestor:"), v("requestor"), phone, QString());
        // The phone went into pair4's third place, which is not recorded, so it is added here.
        values << phone;
        pair4(QStringLiteral("Alt Requestor:"), v("tvn_requestor_alt"), QString(), QString());
        pair4(QStringLiteral("Department:"), v("dp_id"), d.dept.value(v("dp_id")), QString());
        y += line;
        // The code is normalized before the lookup, and the description alone is drawn, not the
        // code.
        pair4(QStringLiteral("Work Request Status:"),
              goStatusLookup ? goStatusLookup->FindDescription(modTavrin::NormalizeStatusCode(v("status"))) : QString(), QString(), QString());
        y += line;
        if (!v("eq_id").isEmpty()) {
            pair4(QStringLiteral("Equipment:"), v("eq_id"), QStringLiteral("Serial No:"), d.serial.value(v("eq_id")));
            pair4(QString(), QString(), QStringLiteral("Equip Use:"), d.use.value(v("eq_id")));
            pair4(QString(), QString(), QStringLiteral("Equip Std:"), d.std.value(v("eq_id")));
            y += line;
        }
        pair4(QStringLiteral("Work Description:"), v("description"), QString(), QString());
        y += line;
        pair4(QStringLiteral("Notes:"), v("tvn_notes"), QString(), QString());
        y += line;
        pair4(QStringLiteral("Craftsperson Notes:"), v("cf_notes"), QString(), QString());
        p.drawLine(left, y, right, y);
        // The resource table, every cell framed.
        static const int widths[] = {800, 2500, 1200, 1000, 600, 600, 600, 2500};
        // Draws one framed row and moves down a line. Columns 4 to 6, the quantities, are aligned
        // right, and 30 twips are kept free on either side of a cell. cells.value(c) gives an
        // empty string for a short list, so a row with fewer than eight cells still gets all its
        // frames.
        auto tableRow = [&](const QStringList& cells) {
            int x = left;
            for (int c = 0; c < 8; ++c) {
                p.drawRect(QRectF(x, y, widths[c], line));
                p.drawText(QRectF(x + 30, y, widths[c] - 60, line), (c >= 4 && c <= 6 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                           cells.value(c));
                x += widths[c];
            }
            y += line;
        };
        p.setFont(bold);
        tableRow({"Type", "Item", "Date", "Time", "Est", "Rsv", "Act", "Description"});
        p.setFont(body);
        // Non-empty cells are recorded too, including the kind label and "n/a", so the program's
        // page has to show them as well. A request without resources gives an empty list and
        // leaves the header row alone.
        for (const QStringList& cells : d.resources.value(wr)) {
            tableRow(cells);
            for (const QString& c : cells)
                if (!c.isEmpty())
                    values << c;
        }
        p.drawLine(left, y, right, y);
        y += 3 * line;
        text(left, gsOptSig1);
        p.setFont(foot);
        // The footer sits at a fixed height, 14840, whatever y has reached. Page numbers follow
        // the rows, since each request takes exactly one page here.
        p.drawText(QRectF(left, 15840 - 1000, right - left, line), Qt::AlignLeft, generated);
        p.drawText(QRectF(left, 15840 - 1000, right - left, line), Qt::AlignRight, QString::number(r + 1));
    }
    // Ending the painter completes the PDF before the function returns, so writing it falls within
    // the measured call.
    p.end();
    return drawn;
}

// Each value the floor drew for a request, looked for on the program's page
// of that request (in its text, or as a run of equal number).
QString missingValue(const PrintSurface& s, const QHash<QString, QStringList>& drawn)
{
    // Counts the pages that name a request. An empty return string means success; otherwise it
    // describes the first value not found or a difference in counts.
    int found = 0;
    for (const PrintPage& page : s.Pages()) {
        const QStringList runs = page.texts();
        // The run straight after this label is taken as the request id, so the check depends on
        // the program printing the two in that order. Pages without the label are passed over.
        const qsizetype at = runs.indexOf(QStringLiteral("Work Request Code:"));
        if (at < 0 || at + 1 >= runs.size())
            continue;
        const QString wr = runs.at(at + 1);
        ++found;
        // A long value wraps over several runs of its cell.
        const QString text = runs.join(QLatin1Char(' ')).simplified();
        for (const QString& v : drawn.value(wr)) {
            // White space is collapsed in the value as it was in the page text, so line breaks do
            // not matter. The second test accepts a number written differently, such as "2.00"
            // against "2".
            const bool there = text.contains(v.simplified()) || std::any_of(runs.begin(), runs.end(), [&](const QString& r) {
                return bench::sameValue(r, v);
            });
            if (!there)
                return QStringLiteral("request %1: \"%2\" is not on its page").arg(wr, v);
        }
    }
    // The loop never visits a request that got no page, so comparing the counts is what reveals
    // it.
    return found == drawn.size() ? QString() : QStringLiteral("%1 request pages against %2").arg(found).arg(drawn.size());
}

// Runs the whole comparison on one engine: fill the fixture, point the program's globals at it,
// check the values, then time. Any failure prints a message or simply returns, and no figures are
// reported for that engine.
void runEngine(testsupport::DbEngine engine)
{
    testsupport::FixtureDb db(engine);
    const QString name = testsupport::FixtureDb::engineName(engine);
    if (!db.isValid()) {
        std::printf("%s: fixture failed: %s\n", qPrintable(name), qPrintable(db.errorText()));
        return;
    }
    if (!db.exec(fixtureSql())) {
        std::printf("fixture rows failed\n");
        return;
    }
    // Called before the connection globals change, so the program does not go on with a connection
    // to the previous engine's database.
    ReleaseDB();
    gsDbEngine = db.engineCode();
    gsConnect = QStringLiteral("ODBC;") + db.dsn();
    gsDSN = gsConnect;
    modDbLogin::SetUserName(db.user());
    // Both lookups are dropped and loaded again from the new database. This has to follow the
    // connection settings and precede drawFloor, which reads the same two objects for its
    // descriptions.
    goStatusLookup.reset();
    goPriorityLookup.reset();
    modTavrin::LoadCodeLookups();
    // Options the print depends on, fixed so that runs are comparable. Two must agree with the
    // floor: it draws gsOptSig1 itself, and it reads the equipment use from the column use1.
    gsOptPartsMode = "S";
    giOptPrintNotes = 1;
    giOptPrintCFNotes = 1;
    gsOptSig1 = "Signed: ____________";
    gsEqUseField = "use1";
    giPrintWO = 1;
    giPrintAttach = 1;

    // The floor reads through its own ODBC connection, apart from the program's.
    bench::FairOdbc fair(db.odbcConnectString());
    if (!fair.ok())
        return;
    // Positions are resolved once, outside the timed part, so the floor is not charged for these
    // queries.
    QHash<QString, int> columns;
    for (const char* c : {"wr_id", "wo_id", "pmp_id", "site_id", "bl_id", "date_requested", "fl_id", "time_requested",
                          "rm_id", "location", "priority", "requestor", "phone", "tvn_requestor_alt", "dp_id", "status",
                          "eq_id", "description", "tvn_notes", "cf_notes"})
        columns.insert(QString::fromLatin1(c), columnOf(fair, "WR", c));
    QTemporaryDir out;
    // Shared by both sides, so each PDF gets a new name and no run overwrites an earlier file. The
    // directory and its files go when out is destroyed.
    int n = 0;
    // Builds the report in a new form each time, so no run starts from an already built document.
    // The caller gets the form and with it the document; the PDF is written on request.
    auto ours = [&](bool pdf) {
        auto f = std::make_unique<frmPrintWO>();
        f->sKeyListSelected = "WR;" + idList();
        f->ProcessReport();
        if (pdf)
            f->vsP->PrintToPdf(out.filePath(QStringLiteral("wo%1.pdf").arg(++n)));
        return f;
    };
    PrintData data;
    // Reads and draws, so its time covers both. It refills the shared data object instead of
    // making a new one.
    auto floor = [&] {
        readPrintData(fair, data);
        return drawFloor(data, columns, out.filePath(QStringLiteral("floor%1.pdf").arg(++n)));
    };

    // The same values first.
    {
        // Held in a variable because missingValue reads the surface that belongs to this form. A
        // missing value ends the run before any timing, since figures for different contents would
        // not be comparable.
        const auto built = ours(false);
        const QString missing = missingValue(*built->vsP, floor());
        if (!missing.isEmpty()) {
            std::printf("%s: the printed work order lacks what the floor draws: %s\n", qPrintable(name), qPrintable(missing));
            ReleaseDB();
            return;
        }
        std::printf("%s: %d requests, %d pages, every value the floor draws found on its page\n", qPrintable(name),
                    kRequests, built->vsP->PageCount());
    }
    // Both sides include reading the data and writing a PDF.
    bench::report(name + QStringLiteral(" printed work order to PDF"),
                  bench::interleaved(kPairs, [] {}, [&] { ours(true); }, [&] { floor(); }),
                  QStringLiteral("set-wise reads, the same pages drawn with QPdfWriter"), QStringLiteral("<= 1.5"));
    // No PDF on either side: our reading and layout against the floor's queries, without its
    // drawing.
    bench::report(name + QStringLiteral("   the document in memory"),
                  bench::interleaved(kPairs, [] {}, [&] { ours(false); }, [&] { readPrintData(fair, data); }),
                  QStringLiteral("the set-wise reads alone"));
    ReleaseDB();
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. Offscreen
    // lets the program run without a display, while a platform already set in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::TestEnvironment env;
    bench::PrintedBoxes boxes;
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    // Dates then print as "2026-03-05", the form in which the comparison expects to find them on
    // the page.
    platform::setShortDateFormat(QStringLiteral("yyyy-MM-dd"));  // dates as the floor reads them
    runEngine(testsupport::DbEngine::SQLite);
    // PostgreSQL is left out when its server is not available, and the SQLite figures stand alone.
    if (testsupport::FixtureDb::postgresAvailable())
        runEngine(testsupport::DbEngine::PostgreSQL);
    // The exit status is 0 even when an engine's run ended early, so the outcome has to be read
    // from the printed lines.
    return 0;
}
