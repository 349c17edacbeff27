/*
 * Builds the work order report on the preview's print surface and shows it in a window. The first
 * show event starts the build: ProcessReport opens the document, PrintWO selects the requests and
 * has writeRequestPage lay out each one, and PrintImages adds the linked pictures on pages of
 * their own. PrintWO must run before PrintImages, because it collects in sPrintedWRs the request
 * ids that the pictures are looked up by. When request pages are printed, readSelection first
 * reads the resource rows and looked-up texts of all the selected requests into m_selection.
 * BuildResourceRows and lookup take their data from there while it is held, and query row by row
 * otherwise. Fonts, borders and the current position are state of the one shared surface, so each
 * step sets what it depends on.
 */
#include "reports/frmPrintWO.h"

#include "core/HelpPages.h"
#include "core/ResourceKinds.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/LinkTable.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"
#include "reports/PrintControlBar.h"
#include "widgets/PrintPreview.h"
#include "widgets/PrintSurface.h"

#include <QDateTime>
#include <QHash>
#include <QImageReader>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <functional>

namespace {

const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");
// The text given to Table is a format part, closed by ";", followed by rows in the form row()
// makes. This one has four columns of 2000 twips each; F2 has a narrow label column and a wide one
// for longer texts.
const QString F4 = QStringLiteral("<+2000|<+2000|<+2000|<+2000;");
const QString F2 = QStringLiteral("<2000|<8000;");
// What a cell needs beside its text: the surface's padding on both sides, and
// a little room for rounding.
constexpr int kCellRoom = 2 * 40 + 20;

QString field(const char* name, qint16 inst)
{
    return goDB().GetField(QString::fromLatin1(name), inst);
}

// A table row: the cells joined by "|", ended by ";".
QString row(const QStringList& cells)
{
    return cells.join(QLatin1Char('|')) + QLatin1Char(';');
}

// The time of day of a time column as read, in `format`; the text as it is
// when it holds no time.
QString timeText(const QString& value, const QString& format)
{
    // A date in front of the time is cut off only when the first colon comes after the last blank.
    // "1899-12-30 08:05:00" becomes "08:05:00", while "08:05 AM" keeps its tail, matches none of
    // the forms below and is returned unchanged.
    QString t = value.trimmed();
    if (t.isEmpty())
        return QString();
    const int blank = t.lastIndexOf(QLatin1Char(' '));
    if (blank >= 0 && t.indexOf(QLatin1Char(':')) > blank)
        t = t.mid(blank + 1);
    // "hh:mm:ss" read by hand: the usual form, met on every resource row.
    auto digits = [&t](int at) {
        // Gives -1 for anything but two digits, which makes the QTime invalid and hands the text
        // on to the slower parsers. It reads two characters without a range check, so it may be
        // called only after the length has been found to be 8.
        const QChar a = t.at(at), b = t.at(at + 1);
        return a.isDigit() && b.isDigit() ? a.digitValue() * 10 + b.digitValue() : -1;
    };
    QTime time;
    if (t.size() == 8 && t.at(2) == QLatin1Char(':') && t.at(5) == QLatin1Char(':'))
        time = QTime(digits(0), digits(3), digits(6));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    // The first eight characters alone, so that a fraction of a second does not spoil the reading:
    // "08:05:00.000" is read as "08:05:00".
    if (!time.isValid())
        time = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("HH:mm"));
    if (!time.isValid())
        return value;
    // The two forms the page prints, written by hand (they are met on every
    // row); any other through the locale.
    const auto two = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    if (format == QLatin1String("HH:mm:ss"))
        return two(time.hour()) + QLatin1Char(':') + two(time.minute()) + QLatin1Char(':') + two(time.second());
    if (format == QLatin1String("hh:mm AP")) {
        // Hour 0 and hour 12 both show as 12 on the twelve-hour clock: 00:05 gives "12:05 AM", and
        // 13:30 gives "01:30 PM".
        const int h = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        return two(h) + QLatin1Char(':') + two(time.minute())
            + (time.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
    }
    return QLocale::c().toString(time, format);
}

// "#####": a whole number without leading zeros; zero gives an empty text.
QString wholeOrEmpty(const QString& value)
{
    // Text that is not a number also gives an empty text. The value is rounded before the test for
    // zero, so "12.00" gives "12", "2.5" gives "3", and "0.4" gives an empty text.
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok)
        return QString();
    const qint64 n = qRound64(v);
    return n == 0 ? QString() : QString::number(n);
}

// The whole-number ids of a comma-separated list; anything else is dropped,
// so that no caller text reaches the SQL.
QList<qint64> idList(const QString& list)
{
    // "12,abc, 7," gives 12 and 7: blanks around an id are allowed, and the empty piece after a
    // trailing comma is dropped like any other non-number. An id listed twice stays twice, and a
    // list without a number gives an empty result, which callers test before they build a
    // condition.
    QList<qint64> ids;
    for (const QString& item : list.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = item.trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// `format` with its column widths scaled down alike, so that the table is no
// wider than `width` twips; a table that fits stays as it is.
QString fittedFormatOf(const QString& format, int width)
{
    // Each run of digits in the format is taken for a column width, so the format must hold no
    // other numbers, and no header texts or rows may be passed in with it.
    static const QRegularExpression number(QStringLiteral("\\d+"));
    qint64 total = 0;
    for (const QRegularExpressionMatch& m : number.globalMatch(format))
        total += m.captured().toLongLong();
    if (total <= width || total <= 0)
        return format;
    QString out;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : number.globalMatch(format)) {
        out += format.mid(at, m.capturedStart() - at);
        // Multiplied before dividing, and rounded down, so the scaled widths together never exceed
        // the target. With 9800 in all and 9000 to fill, 800 becomes 734 and 2500 becomes 2295.
        // The signs between the numbers are copied as they stand.
        out += QString::number(m.captured().toLongLong() * width / total);
        at = m.capturedEnd();
    }
    return out + format.mid(at);
}

// The same, worked out once for each format and width: every request page
// asks for the same two.
QString fittedFormat(const QString& format, int width)
{
    // The width is part of the key, so a change of orientation or margins gets an entry of its
    // own. The cache lives as long as the program and is emptied when a new pair arrives while
    // more than 64 are held; the cost is only that the formats are worked out again.
    static QHash<std::pair<QString, int>, QString> known;
    const std::pair<QString, int> key{format, width};
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    if (known.size() > 64)
        known.clear();
    return *known.insert(key, fittedFormatOf(format, width));
}

// The bar code font setting doubles as the switch: one particular text in it, compared without
// regard to case, turns the bar codes off. An empty setting counts as on, and writeRequestPage
// then fills in a default font name.
bool barcodesOn()
{
    return gsBarcodeFont.toUpper() != QStringLiteral("**Turn off BarCodes**").toUpper();
}

} // namespace

// Only wires up the window. The report is built when the window is first shown, so the print
// settings and the selected keys are read then and not here. The NewPageEvent connection has to
// exist before the build starts, or the pages would come out without their heading.
frmPrintWO::frmPrintWO(QWidget* parent) : PrintPreviewDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintWO"));
    HelpPages::SetPage(this, QStringLiteral("printing.html"));
    setWindowTitle(QStringLiteral("Print Work Order"));
    vsP->DocName = QStringLiteral("Work Order");
    connect(vsP, &PrintSurface::NewPageEvent, this, [this] { vsP_NewPage(); });
    connect(picPrinterControlBar, &PrintControlBar::PrintClicked, this, [this] { cmdPrint_Click(); });
    connect(picPrinterControlBar, &PrintControlBar::CloseClicked, this, [this] { cmdClose_Click(); });
    OpenMaximised();
}

// What has been read for a set of requests, keyed so that a page can pick out its own part.
// PrintWO holds one for the whole selection while it runs; BuildResourceRows fills a short-lived
// one for a single request when there is none.
struct frmPrintWO::SelectionData {
    QHash<QString, QString> resourceRows;  // wr_id -> the resource table's rows
    QHash<QString, QString> cfNotes;       // wr_id -> its labour rows' notes
    // "TABLE|key field|field" -> key value -> value (the first row of a key)
    QHash<QString, QHash<QString, QString>> lookups;
};

// Defined here and not in the class, because the pointer m_selection can delete a SelectionData
// only where that type is complete.
frmPrintWO::~frmPrintWO() = default;

// --- preview window ---------------------------------------------------------------

void frmPrintWO::showEvent(QShowEvent* event)
{
    PrintPreviewDialog::showEvent(event);
    // The report is built once; showing the window again only refreshes the control bar. The flag
    // is cleared before the build, so that a show event arriving during it takes the other branch
    // instead of starting a second build.
    if (m_firstActivation) {
        m_firstActivation = false;
        Form_Activate();
    } else {
        UpdateControlBar();
    }
}

// The preview stays hidden until the document is complete. The zoom is set after ProcessReport
// because PDConstruct sets it to 100 while the document is being built. bBuilt is set last and so
// marks a finished build.
void frmPrintWO::Form_Activate()
{
    preview->hide();
    platform::yield();
    ProcessReport();
    vsP->setZoom(80);
    preview->show();
    UpdateControlBar();
    bBuilt = true;
}

void frmPrintWO::cmdPrint_Click()
{
    // The whole document goes to gsPrinterDevice (else a PDF file); the preview stays open.
    PrintDocument(*vsP);
}

void frmPrintWO::cmdClose_Click()
{
    reject();
}

// --- the document -------------------------------------------------------------------

QString frmPrintWO::FooterText(const QDateTime& when)
{
    // The English (United States) locale is named so that the month does not follow the language
    // of the machine. The bars divide the footer into parts, with the time in the first and "%d"
    // in the third.
    return QStringLiteral("Generated: ") +
           QLocale(QLocale::English, QLocale::UnitedStates).toString(when, QStringLiteral("MMMM d, yyyy  HH:mm:ss")) +
           QStringLiteral("||%d");
}

// The document is opened at one of two points. With giPrintWO at 1 it must be open before PrintWO
// writes its pages; with 0 PrintWO only collects the request ids, and the document is opened
// afterwards for the pictures. The control bar is hidden meanwhile, so Print and Close cannot be
// clicked on a half-built document.
void frmPrintWO::ProcessReport()
{
    platform::setWaitCursor(true);
    picPrinterControlBar->hide();
    platform::yield();
    if (giPrintWO == 1) {
        PDConstruct(*this);
        PDFooter(*this);
    }
    PrintWO(*this);
    if (giPrintWO == 0) {
        PDConstruct(*this);
        PDFooter(*this);
    }
    if (giPrintAttach == 1)
        PrintImages(*this);
    Destruct(*this);
    picPrinterControlBar->show();
    platform::setWaitCursor(false);
}

void frmPrintWO::PDConstruct(frmPrintWO& frm)
{
    PrintSurface& s = *frm.vsP;
    s.Device = gsPrinterDevice;
    s.StartDoc();
    s.setZoom(100);
    s.MarginLeft = 1200;
    // The orientation setting counts from 1 and the surface from 0: code 1 is passed as 0, and
    // code 2 as 1.
    s.setOrientation(giPrintOrientation - 1);
    s.PageBorder = 0;
    s.HdrFont = QStringLiteral("Arial");
    s.HdrFontSize = 8;
}

// The time is taken once, when the footer text is set, so the pages of a document all carry the
// same time however long the build takes.
void frmPrintWO::PDFooter(frmPrintWO& frm)
{
    PrintSurface& s = *frm.vsP;
    s.FontName = QStringLiteral("Arial");
    s.FontBold = false;
    s.FontSize = 6;
    s.Footer = FooterText(QDateTime::currentDateTime());
}

void frmPrintWO::Destruct(frmPrintWO& frm)
{
    frm.vsP->EndDoc();
}

// Puts the heading on a page whenever the surface reports a new one, including a page begun in the
// middle of a request. It changes the surface's own font and ends with regular Arial at 9 points,
// the font of the request page's body text.
void frmPrintWO::vsP_NewPage()
{
    PrintSurface& s = *vsP;
    s.FontName = QStringLiteral("ARIAL");
    s.FontBold = true;
    s.FontSize = 12;
    s.TextAlign = 7;
    s.Paragraph(QStringLiteral("MAINTENANCE WORK ORDER") + kCR);
    s.FontBold = false;
    s.Paragraph(kCR);
    s.Paragraph(kCR);
    s.FontName = QStringLiteral("ARIAL");
    s.FontSize = 9;
}

// Turns the selection into one condition on WR, then walks its rows. A key list takes precedence
// over the single key in gsPrintKey. When neither yields a usable key the condition stays empty
// and nothing is read, so a bad selection prints no requests rather than all of them.
void frmPrintWO::PrintWO(frmPrintWO& frm)
{
    platform::setWaitCursor(true);
    platform::yield();
    QString where;  // the printed requests, as a condition on WR
    if (!frm.sKeyListSelected.isEmpty()) {
        // The list starts with a two-letter type and one separating character; the ids begin at
        // the fourth. A list of type "WO" followed by "12,15" selects the rows whose wo_id is 12
        // or 15. Any type other than "WO" selects by wr_id.
        const QList<qint64> ids = idList(frm.sKeyListSelected.mid(3));
        const QString column = frm.sKeyListSelected.left(2) == QLatin1String("WO") ? QStringLiteral("wo_id")
                                                                                 : QStringLiteral("wr_id");
        if (!ids.isEmpty())
            where = column + QStringLiteral(" in (") + modZTQ::SqlLongList(ids) + QLatin1Char(')');
    } else {
        const QString key = modZTQ::SqlKeyFromText(gsPrintKey);
        const QString column = gsPrintType == QLatin1String("WO") ? QStringLiteral("wo_id") : QStringLiteral("wr_id");
        if (!key.isEmpty())
            where = column + QStringLiteral(" = ") + key;
    }
    if (!where.isEmpty()) {
        // Reading ahead pays only when pages are written; a run for attachments alone needs no
        // more than the request ids.
        if (giPrintWO == 1)
            frm.readSelection(where);
        clsDBINST q;
        q.sSql(QStringLiteral("select * FROM WR where ") + where);
        bool first = true;
        while (goDB().SnapshotOK(q.inst)) {
            // Collected whether or not the page is printed, because PrintImages finds its links by
            // these ids in both cases.
            frm.sPrintedWRs += field("wr_id", q.inst) + QLatin1Char(',');
            if (giPrintWO == 1) {
                // A page break goes between requests only, so the document does not begin with an
                // empty page.
                if (!first)
                    frm.vsP->NewPage();
                first = false;
                frm.writeRequestPage(q.inst);
            }
            goDB().MoveNext(q.inst);
            platform::yield();
        }
    }
    // The texts read ahead belong to this selection alone. Once they are released, lookup and
    // BuildResourceRows go back to querying for themselves.
    frm.m_selection.reset();
    // Takes off the last comma: "12,15," becomes "12,15". With no request found the text is empty
    // and stays so.
    if (frm.sPrintedWRs.size() > 1)
        frm.sPrintedWRs.chop(1);
    platform::setWaitCursor(false);
}

// Replaces the queries that each page would otherwise make with a few for the whole selection. The
// tables are narrowed by a subselect on the same condition that PrintWO uses, so both see the same
// requests.
void frmPrintWO::readSelection(const QString& requestWhere)
{
    auto data = std::make_unique<SelectionData>();
    // For the condition "wo_id = 12" this is "in (select wr_id from WR where wo_id = 12)", the
    // right-hand side of a comparison, as readResources expects it.
    const QString requests = QStringLiteral("in (select wr_id from WR where ") + requestWhere + QLatin1Char(')');
    readResources(requests, *data);
    // The looked-up texts, each table once for the codes the requests name.
    struct Lookup {
        const char* table;
        const char* key;       // its key field
        const char* wrColumn;  // the request's column holding the key
        QStringList fields;
    };
    QStringList equipment{QStringLiteral("num_serial"), QStringLiteral("eq_std")};
    QList<Lookup> lookups = {
        {"PMP", "pmp_id", "pmp_id", {QStringLiteral("description")}},
        {"EM", "em_id", "requestor", {QStringLiteral("phone")}},
        {"DP", "dp_id", "dp_id", {QStringLiteral("dp_id")}},
        {"EQ", "eq_id", "eq_id", equipment},
    };
    clsDB& db = goDB();
    for (const Lookup& l : lookups) {
        const QString table = QString::fromLatin1(l.table), key = QString::fromLatin1(l.key);
        clsDBINST q;
        // Every column of EQ: the equipment-use field is a setting, read by
        // name from the row rather than placed into the SQL.
        const QString columns = table == QLatin1String("EQ") ? QStringLiteral("*") : key + QStringLiteral(", ") + l.fields.join(QStringLiteral(", "));
        q.sSql(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" where ") + key
               + QStringLiteral(" in (select ") + QLatin1String(l.wrColumn) + QStringLiteral(" from WR where ")
               + requestWhere + QLatin1Char(')'));
        QStringList fields = l.fields;
        if (table == QLatin1String("EQ") && !gsEqUseField.isEmpty()) {
            bool present = false;
            // Field names are compared without regard to case, and the loop ends at the first
            // match.
            for (qint16 i = 0; i < qint16(db.FieldCount(q.inst)) && !present; ++i)
                present = db.FieldName(q.inst, i).compare(gsEqUseField, Qt::CaseInsensitive) == 0;
            // A field EQ lacks is left to the one-row lookup, which reports it.
            if (present)
                fields << gsEqUseField;
        }
        QList<QHash<QString, QString>*> into;
        for (const QString& f : fields)
            into << &data->lookups[table + QLatin1Char('|') + key + QLatin1Char('|') + f.toLower()];
        while (db.SnapshotOK(q.inst)) {
            const QString code = db.GetField(key, q.inst);
            for (qsizetype i = 0; i < fields.size(); ++i)
                if (!into[i]->contains(code))
                    into[i]->insert(code, db.GetField(fields[i], q.inst));
            db.MoveNext(q.inst);
        }
    }
    m_selection = std::move(data);
}

// Answers from the texts read ahead when that table and field were read, and by a query otherwise.
// A code missing from them gives an empty text without a further query, since the subselects
// already covered the codes the requests name. An empty value goes straight to the query function.
QString frmPrintWO::lookup(const QString& table, const QString& keyField, const QString& field, const QString& value) const
{
    if (m_selection && !value.isEmpty()) {
        // The field name is lowered here as it was when the entry was stored, so that the
        // equipment-use setting is found whatever its spelling in capitals.
        const auto values = m_selection->lookups.constFind(table + QLatin1Char('|') + keyField + QLatin1Char('|') + field.toLower());
        if (values != m_selection->lookups.constEnd())
            return values->value(value);
    }
    return modTavrin::LookupFieldValue(table, keyField, field, value, QStringLiteral("T"));
}

// Writes one request from top to bottom at the surface's current position, so the order of the
// steps is the layout of the page. inst must stand on the request's row. BuildResourceRows comes
// first because the craftsperson notes and the resource table print the two members it fills for
// this request.
void frmPrintWO::writeRequestPage(qint16 inst)
{
    PrintSurface& s = *vsP;
    const QString wrId = field("wr_id", inst);
    const QString woId = field("wo_id", inst);
    // The line is drawn at the current height, which has a meaning only on an open page; hence
    // EnsurePage before the position is read.
    auto rule = [&s] {
        s.EnsurePage();
        s.DrawLine(s.MarginLeft, s.CurrentY, s.PageWidth() - s.MarginRight, s.CurrentY); };
    auto brk = [&s] { s.Text(kCR); };
    auto table = [&s](const QString& format, const QStringList& cells) { s.Table(format + row(cells)); };

    // 1
    BuildResourceRows(wrId);
    // 2
    s.TextAlign = 0;
    rule();
    brk();
    // 3
    s.FontName = QStringLiteral("ARIAL");
    s.FontSize = 16;
    s.FontBold = true;
    s.TableBorder = 0;
    table(QStringLiteral("<+3470|<+3500;"), {QStringLiteral("Work Order Code:"), woId});
    // 4: the bar codes; an empty font name takes the default for the run.
    const bool bars = barcodesOn();
    if (bars && gsBarcodeFont.isEmpty())
        gsBarcodeFont = QStringLiteral("Bar Code 39 f").toUpper();
    if (bars) {
        s.FontName = gsBarcodeFont;
        s.FontSize = 18;
        s.FontBold = false;
        // The asterisks are the start and stop characters of Code 39; a scanner does not recognise
        // the bars without them. The same holds for the request code below.
        table(QStringLiteral("<+3470|<+3500;"), {QString(), QLatin1Char('*') + woId + QLatin1Char('*')});
    }
    // 5
    brk();
    rule();
    brk();
    brk();
    // 6
    s.FontName = QStringLiteral("ARIAL");
    s.FontSize = 9;
    s.FontBold = false;
    s.TableBorder = 0;
    table(F4, {QStringLiteral("Work Request Code:"), wrId, QString(), QString()});
    // 7
    if (bars) {
        s.FontName = gsBarcodeFont;
        s.FontSize = 16;
        table(QStringLiteral("<+1970|<+3500;"), {QString(), QLatin1Char('*') + wrId + QLatin1Char('*'), QString(), QString()});
    }
    // 8
    s.FontName = QStringLiteral("ARIAL");
    s.FontSize = 9;
    brk();
    // 9
    const QString pmpId = field("pmp_id", inst);
    if (!pmpId.isEmpty()) {
        table(F2, {QStringLiteral("Preventive Maintenance: "),
                   lookup(QStringLiteral("PMP"), QStringLiteral("pmp_id"), QStringLiteral("description"), pmpId)});
        brk();
    }
    // 10 to 14
    table(F4, {QString(), QString(), QStringLiteral("Site Code:"), field("site_id", inst)});
    table(F4, {QString(), QString(), QStringLiteral("Building Code:"), field("bl_id", inst)});
    table(F4, {QStringLiteral("Date of Request:"), field("date_requested", inst), QStringLiteral("Floor Code:"),
               field("fl_id", inst)});
    table(F4, {QStringLiteral("Time of Request:"), timeText(field("time_requested", inst), QStringLiteral("HH:mm:ss")),
               QStringLiteral("Room Code:"), field("rm_id", inst)});
    table(F4, {QString(), QString(), QStringLiteral("Location Information:"), field("location", inst)});
    // 15
    const QString priority = field("priority", inst);
    QString priorityCell = priority;
    // Without a loaded lookup the code is printed alone.
    if (goPriorityLookup && goPriorityLookup->iCnt >= 0)
        priorityCell = priority + QStringLiteral("     ") + goPriorityLookup->FindDescription(priority);
    {
        // The cell takes the width of its text from the two empty cells after
        // it, up to the ruled width, and stays on one line (cut when even that
        // is too narrow): a long description never wraps under the code.
        const int ruled = s.PageWidth() - s.MarginRight - s.MarginLeft;
        const int text = int(std::ceil(s.TextWidth(priorityCell))) + kCellRoom;
        // With 9000 between the rules and a text needing 3500, the cell gets 3500 and the two
        // empty cells 1250 each, so the row keeps the 8000 of the others. A text needing 6600
        // leaves them 0 and widens the row to 8600. The inner maximum keeps the upper bound from
        // falling below 2000, as qBound requires.
        const int cell = qBound(2000, text, qMax(2000, ruled - 2000));
        const int rest = qMax(0, 6000 - cell) / 2;
        // Switched on for this one table and off again right after, so that the later texts, such
        // as the descriptions, are not cut to one line.
        s.TableElide = true;
        table(QStringLiteral("<+2000|<+%1|<+%2|<+%2;").arg(cell).arg(rest),
              {QStringLiteral("Priority:"), priorityCell, QString(), QString()});
        s.TableElide = false;
    }
    brk();
    // 16
    const QString requestor = field("requestor", inst);
    QString phone = field("phone", inst);
    // The phone stored with the request wins; the requestor's record is consulted only when it is
    // empty.
    if (phone.isEmpty())
        phone = lookup(QStringLiteral("EM"), QStringLiteral("em_id"), QStringLiteral("phone"), requestor);
    table(F4, {QStringLiteral("Requestor:"), requestor, phone, QString()});
    // 17
    table(F2, {QStringLiteral("Alt Requestor:"), field("tvn_requestor_alt", inst)});
    // 18: the department code as DP holds it (empty when DP lacks it).
    const QString dpId = field("dp_id", inst);
    table(F4, {QStringLiteral("Department:"), dpId,
               lookup(QStringLiteral("DP"), QStringLiteral("dp_id"), QStringLiteral("dp_id"), dpId),
               QString()});
    brk();
    // 19
    const QString status = modTavrin::NormalizeStatusCode(field("status", inst));
    table(F4, {QStringLiteral("Work Request Status:"), goStatusLookup ? goStatusLookup->FindDescription(status) : QString(),
               QString(), QString()});
    brk();
    // 20
    const QString eqId = field("eq_id", inst);
    if (!eqId.isEmpty()) {
        auto eq = [&](const QString& column) { return lookup(QStringLiteral("EQ"), QStringLiteral("eq_id"), column, eqId); };
        table(F4, {QStringLiteral("Equipment:"), eqId, QStringLiteral("Serial No:"), eq(QStringLiteral("num_serial"))});
        table(F4, {QString(), QString(), QStringLiteral("Equip Use:"), gsEqUseField.isEmpty() ? QString() : eq(gsEqUseField)});
        table(F4, {QString(), QString(), QStringLiteral("Equip Std:"), eq(QStringLiteral("eq_std"))});
        brk();
    }
    // 21
    table(F2, {QStringLiteral("Work Description:"), modZTQ::StripSemicolons(field("description", inst))});
    brk();
    // 22
    if (giOptPrintNotes == 1) {
        table(F2, {QStringLiteral("Notes:"), modZTQ::StripSemicolons(field("tvn_notes", inst))});
        brk();
    }
    // 23
    if (giOptPrintCFNotes == 1) {
        // The request's own notes go in front of the labour notes that BuildResourceRows has
        // gathered. That call clears sCFNotes for each request, so nothing carries over from the
        // page before.
        const QString cfNotes = field("cf_notes", inst);
        if (!cfNotes.isEmpty())
            sCFNotes = modZTQ::StripSemicolons(cfNotes) + kCRLF + sCFNotes;
        table(F2, {QStringLiteral("Craftsperson Notes:"), sCFNotes});
    }
    // 24
    rule();
    // 25
    if (!sResourceRows.isEmpty()) {
        s.FontName = QStringLiteral("ARIAL");
        s.FontSize = 9;
        s.TextAlign = 0;
        s.TableBorder = 7;
        s.FontBold = true;
        // The columns fitted to the ruled width: the table stays inside the rules.
        const int ruled = s.PageWidth() - s.MarginRight - s.MarginLeft;
        // Heading and rows are two tables, since they differ in weight and alignment. Their column
        // widths are the same, 9800 in all, and are scaled by the same rule, so the columns line
        // up. A width changed in one format must be changed in the other.
        s.Table(fittedFormat(QStringLiteral("+^800|+<2500|+^1200|+^1000|+^600|+^600|+^600|+<2500;"), ruled) +
                QStringLiteral("Type|Item|Date|Time|Est|Rsv|Act|Description;"));
        s.FontBold = false;
        s.Table(fittedFormat(QStringLiteral("<+800|<+2500|<+1200|<+1000|>600|>600|>600|<+2500;"), ruled) +
                sResourceRows);
    }
    // 26
    rule();
    // 27 to 29
    auto signature = [&](const QString& text, bool leadingBreaks) {
        // Both an empty setting and the text "0" mean that the signature line is not wanted.
        if (text == QLatin1String("0") || text.isEmpty())
            return;
        if (leadingBreaks) {
            brk();
            brk();
        }
        // The resource table leaves its border switched on, so it is cleared before each signature
        // line.
        s.TableBorder = 0;
        table(QStringLiteral("<+10000;"), {text});
        brk();
    };
    signature(gsOptSig1, true);
    signature(gsOptSig2, false);
    signature(gsOptSig3, false);
}

// Fills sResourceRows and sCFNotes for one request, clearing both first so that a request without
// resources shows none of the previous one's. While m_selection is held its entries are complete,
// and an id missing there simply has no rows.
void frmPrintWO::BuildResourceRows(const QString& sWRID)
{
    sCFNotes.clear();
    sResourceRows.clear();
    if (m_selection) {
        sResourceRows = m_selection->resourceRows.value(sWRID);
        sCFNotes = m_selection->cfNotes.value(sWRID);
        return;
    }
    const QString id = modZTQ::SqlKeyFromText(sWRID);
    // An id that gives no SQL key leaves both members empty and runs no query.
    if (id.isEmpty())
        return;
    SelectionData one;
    readResources(QStringLiteral("= ") + id, one);
    sResourceRows = one.resourceRows.value(sWRID);
    sCFNotes = one.cfNotes.value(sWRID);
}

// Reads the resource lines of the requests matched by `requests`, the right-hand side of a
// condition: "= 12" for one request, or "in (...)" for a selection. The table rows come out ready
// formatted, grouped by request. Existing entries in `into` are added to and not replaced, so it
// should be passed in empty.
void frmPrintWO::readResources(const QString& requests, SelectionData& into)
{
    const QString na = QStringLiteral("n/a");
    auto time = [](qint16 inst) {
        return modZTQ::StripNullDate(timeText(goDB().GetField(QStringLiteral("time_assigned"), inst),
                                              QStringLiteral("hh:mm AP")));
    };
    // One kind of resource: its query, and how a row of it becomes the cells of the table. Each
    // function must return eight cells, in the order Type, Item, Date, Time, Est, Rsv, Act,
    // Description, to match the columns in writeRequestPage.
    struct Kind {
        QString sql;
        std::function<QStringList(qint16)> cells;
    };
    const bool single = Stock::CurrentMode() == Stock::Mode::SingleLocation;
    using ResourceKinds::Id;
    auto lines = [&requests](Id id) { return ResourceKinds::LinesQuery(ResourceKinds::Of(id), requests); };
    // The order of this list is the order in which the kinds appear under a request. The functions
    // refer to local variables of this method and so must not outlive the call.
    const QList<Kind> kinds = {
        {lines(Id::Trade),
         [&](qint16 i) {
             return QStringList{"TRADE", field("tr_id", i), field("date_assigned", i), time(i), field("hours_est", i), na, na,
                                field("description", i)};
         }},
        {lines(Id::Tool),
         [&](qint16 i) {
             return QStringList{"TOOLS", field("tl.tool_id", i), field("date_assigned", i), time(i), field("hours_est", i), na,
                                na, field("tool_type", i)};
         }},
        {lines(Id::Part),
         [&](qint16 i) {
             // With a single stock location the part number says enough; otherwise the location
             // follows it, so that the same part from two places can be told apart.
             const QString item = single ? field("part_id", i) : field("part_id", i) + QLatin1Char(' ') + field("loc_id", i);
             return QStringList{"PARTS", item, field("date_assigned", i), time(i), field("qty_estimated", i),
                                wholeOrEmpty(field("qty_running_reserved", i)), field("qty_actual", i),
                                field("description", i)};
         }},
        {lines(Id::Other),
         [&](qint16 i) {
             return QStringList{"OTHER", field("ni_type", i) + QLatin1Char('-') + field("part_code", i),
                                field("date_assigned", i), time(i), field("qty_estimated", i),
                                wholeOrEmpty(field("qty_running_reserved", i)), field("qty_actual", i), field("comments", i)};
         }},
        {lines(Id::Labor),
         [&](qint16 i) {
             const QString comments = field("comments", i);
             // Making the labour row also gathers its comment for the craftsperson notes, which
             // saves a second pass over the same rows. Each entry is the cf_id with a colon, the
             // comment on the next line, and a blank line. It is skipped when those notes are not
             // to be printed.
             if (giOptPrintCFNotes == 1 && !comments.isEmpty())
                 into.cfNotes[field("wr_id", i)] += field("cf_id", i) + QLatin1Char(':') + kCRLF + comments + kCRLF + kCRLF;
             return QStringList{"LABOR", field("cf_id", i), field("date_assigned", i), time(i), field("hours_est", i), na, na,
                                field("name", i)};
         }},
        {lines(Id::ToolType),
         [&](qint16 i) {
             return QStringList{"T-TYPE", field("tool_type", i), field("date_assigned", i), time(i), field("hours_est", i), na,
                                na, field("description", i)};
         }},
    };
    // Each kind once for all the requests; a request's rows keep the order
    // in which its kinds and rows come.
    for (const Kind& k : kinds) {
        clsDBINST q;
        q.sSql(k.sql);
        while (goDB().SnapshotOK(q.inst)) {
            // The rows may arrive with the requests mixed; the wr_id of each row decides which
            // request's text it is added to.
            into.resourceRows[field("wr_id", q.inst)] += row(k.cells(q.inst));
            goDB().MoveNext(q.inst);
        }
    }
}

// Finds the largest whole factor, up to 1000, at which the picture fits between the current
// position and the right and bottom margins. From 1200 with the right limit at 11000, a picture
// 3000 wide reaches 10200 at factor 3 and 13200 at factor 4, so the width allows 3. The result is
// 0 when even factor 1 is too large. It also sets x1 and Y1 to the current position, which the
// caller uses, and leaves x2 and Y2 at the last factor tried.
int frmPrintWO::FitPictureZoom(PrintSurface& s, const QSize& picture)
{
    s.x1 = s.CurrentX;
    s.Y1 = s.CurrentY;
    const qint64 right = s.PageWidth() - s.MarginRight;
    const qint64 bottom = s.PageHeight() - s.MarginBottom;
    for (int factor = 1; factor <= 1000; ++factor) {
        s.x2 = int(qint64(factor) * picture.width() + s.x1);
        s.Y2 = int(qint64(factor) * picture.height() + s.Y1);
        if (s.Y2 > bottom || s.x2 > right)
            return factor - 1;
    }
    // Still fitting at the largest scale: that scale.
    return 1000;
}

// Prints one page for each link marked to be attached to the requests in sPrintedWRs. The document
// must already be open, and PrintWO must have run.
void frmPrintWO::PrintImages(frmPrintWO& frm)
{
    PrintSurface& s = *frm.vsP;
    platform::setWaitCursor(true);
    // After request pages the first picture needs a new page; when only attachments are printed it
    // goes on the first page of the document. Every later picture starts a new page.
    bool newPage = giPrintWO != 0;
    // A selection without requests has nothing to attach.
    const QList<qint64> ids = idList(frm.sPrintedWRs);
    if (ids.isEmpty()) {
        platform::setWaitCursor(false);
        return;
    }
    clsDBINST q;
    q.sSql(QStringLiteral("select * FROM TVN_LINKS where wr_id in ( ") + modZTQ::SqlLongList(ids) +
           QStringLiteral(") and to_attach = 1"));
    while (goDB().SnapshotOK(q.inst)) {
        // 1: the stored path as this machine names the file: <HOME> as the
        // program folder, "/" between the folders, the names in their own case.
        const QString path = modLinks::OpenPath(field("filename", q.inst));
        // 2: the picture; a file Qt cannot read (missing, damaged, WMF/EMF) is reported.
        QImageReader reader(path);
        // Turns the picture as its metadata asks. This must be set before read(), so that the size
        // used for the fit below is that of the turned picture.
        reader.setAutoTransform(true);
        QImage image = reader.read();
        // An unreadable file does not end the run: its page is still printed with the link's
        // details, but without a picture.
        if (image.isNull()) {
            modZTQ::ShowAppError(QStringLiteral("Cannot find ") + path, QStringLiteral("Print IMAGES"),
                                 reader.errorString(), QString::number(int(reader.error())), 0);
        } else {
            frm.Picture1 = image;
        }
        // 3, 4
        if (newPage)
            s.NewPage();
        newPage = true;
        s.TableBorder = 0;
        s.Text(QStringLiteral(" ") + kCR);
        s.EnsurePage();
        s.DrawLine(s.MarginLeft, s.CurrentY, s.PageWidth() - s.MarginRight, s.CurrentY);
        // 5
        s.Table(F2 + row({QStringLiteral("Work Request:"), field("wr_id", q.inst)}));
        s.Table(F2 + row({QStringLiteral("FileName:"), path}));
        s.Table(F2 + row({QStringLiteral("Image ID:"), field("link_code", q.inst) + QStringLiteral("     (") +
                                                          field("link_type", q.inst) + QLatin1Char(')')}));
        s.Table(F2 + row({QStringLiteral("Date/Time:"), field("date_link", q.inst) + QLatin1Char(' ') +
                                                           timeText(field("time_link", q.inst), QStringLiteral("HH:mm:ss"))}));
        s.Table(F2 + row({QStringLiteral("Description:"), field("description", q.inst)}));
        // 6 to 8: placed by the link's zoom method.
        if (!image.isNull()) {
            const QString method = field("zoom_method", q.inst).toUpper();
            const float zoomFactor = field("zoom_factor", q.inst).toFloat();
            const QSize size = image.size();
            // Called after the detail lines are written, so the fit is measured on the space left
            // below them.
            const int fit = FitPictureZoom(s, size);
            if (method == QLatin1String("FACT")) {
                s.x1 = s.CurrentX;
                s.Y1 = s.CurrentY;
                // The stored factor may be a fraction and is used as it is up to the largest fit:
                // with a fit of 3, 1.5 stays 1.5 and 5 becomes 3. Both sides take the same factor,
                // which keeps the picture's proportions.
                const double factor = zoomFactor > fit ? double(fit) : double(zoomFactor);
                s.x2 = int(s.x1 + size.width() * factor);
                s.Y2 = int(s.Y1 + size.height() * factor);
            } else if (method == QLatin1String("ACT") || method.isEmpty()) {
                // One surface unit for each pixel of the picture; a link that names no method is
                // treated the same way.
                s.x2 = s.x1 + size.width();
                s.Y2 = s.Y1 + size.height();
                if (s.x2 > s.PageWidth() - s.MarginRight - s.MarginLeft)
                    s.x2 = s.PageWidth() - s.MarginRight - s.MarginLeft;
                if (s.Y2 > s.PageHeight() - s.MarginBottom - s.MarginTop)
                    s.Y2 = s.PageHeight() - s.MarginBottom - s.MarginTop;
            } else if (method == QLatin1String("PAGE")) {
                // The largest whole multiple of the picture that fits in the space left, again
                // with the same factor for both sides.
                s.x2 = s.x1 + size.width() * fit;
                s.Y2 = s.Y1 + size.height() * fit;
            }
            s.Picture(frm.Picture1);
        }
        goDB().MoveNext(q.inst);
        platform::yield();
    }
    platform::setWaitCursor(false);
}
