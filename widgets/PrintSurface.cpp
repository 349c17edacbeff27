/*
 * Records a document as lists of drawing items, one list per page, and replays them for the
 * preview, a printer or a PDF. Writing works only between StartDoc and EndDoc: each call lays out
 * its content at CurrentX and CurrentY with cached font measures. The first page starts with the
 * first content, and ensureRoom starts another when a line or row does not fit. The page and cell
 * events are raised in the middle of layout, so the code settles measures and positions around
 * them. EndDoc adds the footers and announces the preview; RenderPage then only reads the lists.
 */
#include "widgets/PrintSurface.h"

#include "platform/printers.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>

#include <zint.h>

#include <memory>

namespace {

// Lengths on a page are in 1/1440 inch, twenty to a point: 8.5 * 1440 = 12240.
constexpr double kLetterWidth = 12240;   // 8.5 in
constexpr double kLetterHeight = 15840;  // 11 in
constexpr double kCellPad = 40;          // left and right inside a cell
constexpr double kBorderPad = 20;        // above and below a framed cell's text

// The Liberation fonts stand for the Windows core fonts; they are registered
// with the program when the font configuration in force does not list them.
void registerSubstituteFonts()
{
    static bool done = false;
    // Without an application object nothing is marked as done, so a later call tries again.
    if (done || !QGuiApplication::instance())
        return;
    done = true;
    if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        return;
    const QDir dir(QStringLiteral("/usr/share/fonts/truetype/liberation2"));
    for (const QString& f : dir.entryList({QStringLiteral("LiberationSans*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(f));
}

// Matches without regard to case or outer blanks. An empty name gets the Arial substitute, and an
// unknown name is returned unchanged.
QString substituteFamily(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    if (upper == QLatin1String("ARIAL") || upper == QLatin1String("HELVETICA") || upper.isEmpty())
        return QStringLiteral("Liberation Sans");
    if (upper == QLatin1String("SMALL FONTS"))
        return QStringLiteral("DejaVu Sans");
    if (upper == QLatin1String("TIMES NEW ROMAN"))
        return QStringLiteral("Liberation Serif");
    if (upper == QLatin1String("COURIER NEW") || upper == QLatin1String("COURIER"))
        return QStringLiteral("Liberation Mono");
    return name;
}

bool isCode39Name(const QString& name)
{
    // Case and blanks are dropped before the search, so "3 of 9 Barcode" is found as "3OF9".
    QString u = name.toUpper();
    u.remove(QLatin1Char(' '));
    return u.contains(QLatin1String("CODE39")) || u.contains(QLatin1String("3OF9"));
}

bool familyInstalled(const QString& name)
{
    if (!QGuiApplication::instance())
        return false;
    for (const QString& f : QFontDatabase::families())
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Splits at CR LF, CR or LF.
QStringList splitLines(const QString& text)
{
    QString t = text;
    // The pair is replaced first; otherwise "A\r\nB" would give an empty line between A and B.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// The length of the longest start of `word` (at least its first character)
// no wider than `width`, counted in whole characters: a character outside the
// Basic Multilingual Plane is never split between its two UTF-16 units.
template <class Measure>
qsizetype fittingStart(const QString& word, const Measure& advance, double width)
{
    // The index just after the character that starts at i, two units on for a surrogate pair.
    const auto next = [&word](qsizetype i) {
        return i + 1 < word.size() && word[i].isHighSurrogate() && word[i + 1].isLowSurrogate() ? i + 2 : i + 1;
    };
    // The first character is taken unmeasured, so the result is at least 1 and wrapLine's cutting
    // loop always moves on. The word must not be empty.
    qsizetype n = next(0);
    while (n < word.size() && advance(word.left(next(n))) <= width)
        n = next(n);
    return n;
}

// One line of text broken into lines no wider than `width` at blanks; a word
// wider than the whole width is broken between characters.
template <class Measure>
QStringList wrapLine(const QString& line, const Measure& advance, double width)
{
    QStringList out;
    // A width of zero or less means no wrapping: the line stays whole instead of falling apart
    // into single characters.
    if (width <= 0 || advance(line) <= width) {
        out << line;
        return out;
    }
    QString current;
    const QStringList words = line.split(QLatin1Char(' '));
    // Fills each line with as many words as fit. With characters 10 wide and a width of 50, "aa bb
    // cccccc" gives "aa bb", then "ccccc", then "c". Blanks at the start of a line that has to be
    // broken are lost, because an empty current takes the next word without one.
    for (int i = 0; i < words.size(); ++i) {
        QString word = words[i];
        const QString trial = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (advance(trial) <= width) {
            current = trial;
            continue;
        }
        if (!current.isEmpty())
            out << current;
        current.clear();
        while (advance(word) > width && word.size() > 1) {
            const qsizetype n = fittingStart(word, advance, width);
            // A single character made of two units can be too wide and still cannot be cut; it is
            // kept whole.
            if (n >= word.size())
                break;
            out << word.left(n);
            word = word.mid(n);
        }
        // The rest of a cut word opens the next line, so the following word can still join it.
        current = word;
    }
    // The result has at least one line, even for a text of blanks alone.
    if (!current.isEmpty() || out.isEmpty())
        out << current;
    return out;
}

// True for a text without blanks and line breaks.
bool oneWord(const QString& text)
{
    for (const QChar ch : text)
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            return false;
    return true;
}

// Line breaks in the text hold, and each line between them is wrapped by itself. An empty line
// stays in the list, so callers give it its height.
template <class Measure>
QStringList wrapText(const QString& text, const Measure& advance, double width)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return wrapLine(text, advance, width);
    QStringList out;
    for (const QString& line : splitLines(text))
        out << wrapLine(line, advance, width);
    return out;
}

// The bars of a bar-code cell: the narrow bar is a twelfth of the font size,
// the bars as high as the font size.
double barModule(double fontSize) { return fontSize * 20.0 / 12.0; }
// A font size of 12 gives a narrow bar of 20 and a height of 240.
double barHeight(double fontSize) { return fontSize * 20.0; }

// Fonts and their metrics by name, size and weight: a document asks for the
// same few again and again.
struct FontInfo {
    QFont font;
    QFontMetricsF metrics;
    bool bars;
    // Widths of the texts measured in this font (labels recur on every page).
    mutable QHash<QString, double> widths;
    double width(const QString& text) const
    {
        auto it = widths.constFind(text);
        if (it != widths.constEnd())
            return *it;
        // The whole cache is dropped at the limit, which bounds memory for texts that do not
        // recur. Widths are returned by value, so no caller holds on to an entry.
        if (widths.size() > 20000)
            widths.clear();
        const double w = metrics.horizontalAdvance(text);
        widths.insert(text, w);
        return w;
    }
    // The first line wrapLine gives for one word (a text without blanks)
    // in `room`. A word that must be cut is cut once: the underline row of
    // a page heading comes again on every page.
    mutable QHash<std::pair<QString, double>, QString> cuts;
    QString firstLine(const QString& word, double room) const
    {
        // The same limits as in wrapLine and its cutting loop; the two must agree, or a column
        // would show another first line than wrapping gives.
        if (room <= 0 || word.size() <= 1 || width(word) <= room)
            return word;
        // The room is part of the key because columns of different widths cut the same word at
        // different places.
        const std::pair<QString, double> key{word, room};
        const auto known = cuts.constFind(key);
        if (known != cuts.constEnd())
            return *known;
        const qsizetype n = fittingStart(word, [this](const QString& t) { return width(t); }, room);
        // Emptied before the insert, so the entry returned below is still there.
        if (cuts.size() > 1000)
            cuts.clear();
        return *cuts.insert(key, word.left(n));
    }
};

// The entries live on the heap and are not removed, so a returned reference stays valid while
// other fonts are added. The caches have no lock, so calls must come from one thread.
const FontInfo& fontInfo(const QString& name, double size, bool bold)
{
    static QHash<QString, FontInfo*> cache;
    // Text after text asks for the font of the one before.
    static struct {
        QString name;
        double size = -1;
        bool bold = false;
        const FontInfo* info = nullptr;
    } last;
    if (last.info && last.size == size && last.bold == bold && last.name == name)
        return *last.info;
    // Arial at 10 gives "Arial|10|", and bold "Arial|10|b".
    const QString key = name + QLatin1Char('|') + QString::number(size) + (bold ? QLatin1String("|b") : QLatin1String("|"));
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        const QFont f = PrintSurface::ResolveFont(name, size, bold);
        // Whether the font is drawn as bars is settled here, once for each entry, from the
        // families known at its first use.
        it = cache.insert(key, new FontInfo{f, QFontMetricsF(f), PrintSurface::DrawsAsBars(name), {}, {}});
    }
    last.name = name;
    last.size = size;
    last.bold = bold;
    last.info = *it;
    return **it;
}

// Takes one star off each end, since the encoder adds the start and stop characters itself:
// "*AB12*" becomes "AB12".
QString barData(const QString& text)
{
    QString data = text.trimmed();
    if (data.startsWith(QLatin1Char('*')))
        data.remove(0, 1);
    if (data.endsWith(QLatin1Char('*')))
        data.chop(1);
    return data;
}

} // namespace

// The texts in the order they were added, footers last. The data of bar codes is left out.
QStringList PrintPage::texts() const
{
    QStringList out;
    for (const PrintItem& it : items)
        if (it.kind == PrintItem::Kind::Text)
            out << it.text;
    return out;
}

PrintSurface::PrintSurface(QObject* parent) : QObject(parent) {}
PrintSurface::~PrintSurface() = default;

int PrintSurface::PageWidth() const
{
    return int(m_orientation == 1 ? kLetterHeight : kLetterWidth);
}

int PrintSurface::PageHeight() const
{
    return int(m_orientation == 1 ? kLetterWidth : kLetterHeight);
}

void PrintSurface::setOrientation(int orientation)
{
    // Values other than 1 count as portrait.
    m_orientation = orientation == 1 ? 1 : 0;
}

QFont PrintSurface::ResolveFont(const QString& name, double size, bool bold)
{
    registerSubstituteFonts();
    QFont f(substituteFamily(name));
    // The pixel size is in page units, so size 10 gives 200; painters are scaled to these units
    // before drawing. The lower bound of 1 is there because Qt refuses a pixel size of zero.
    f.setPixelSize(qMax(1, qRound(size * 20.0)));
    f.setBold(bold);
    // Without hinting and kerning the advances scale evenly, so lines broken once at layout fit at
    // every zoom and printer resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double PrintSurface::TextWidth(const QString& text) const
{
    return fontInfo(FontName, FontSize, FontBold).width(text);
}

// A bar-code font that is installed is used as ordinary text; bars are drawn only in its absence.
bool PrintSurface::DrawsAsBars(const QString& fontName)
{
    return isCode39Name(fontName) && !familyInstalled(fontName);
}

// Returns the bars relative to a top left corner at 0, 0. Empty data or a failed encoding gives an
// empty list and a width of 0.
QList<QRectF> PrintSurface::Code39Bars(const QString& data, double module, double height, double* width)
{
    QList<QRectF> bars;
    if (width)
        *width = 0;
    // Plain Code 39 has capital letters only.
    const QByteArray bytes = data.toUpper().toLatin1();
    if (bytes.isEmpty())
        return bars;
    // One symbol serves every bar code: creating one clears a large block of
    // memory, and a document has one or two bar codes on every page.
    static thread_local std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym)
        return bars;
    // Drops the output of the bar code before; without it the new one would be added to the old
    // symbol.
    ZBarcode_Clear(sym.get());
    sym->symbology = BARCODE_CODE39;
    sym->show_hrt = 0;
    sym->output_options = BARCODE_QUIET_ZONES;
    // Codes below ZINT_ERROR are warnings, and the symbol can still be used.
    if (ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                          int(bytes.size()), 0) >= ZINT_ERROR || !sym->vector)
        return bars;
    // The narrowest bar is one module wide.
    double unit = 0;
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
        if (unit == 0 || r->width < unit)
            unit = r->width;
    if (unit <= 0)
        return bars;
    // Across, the scale follows the narrowest bar: if that is 2 units and the module 20, a bar of
    // 4 units becomes 40 wide. Down, the symbol is stretched to the height asked for, whatever its
    // own proportions.
    const double sx = module / unit;
    const double sy = height / qMax(1.0f, sym->vector->height);
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
        bars << QRectF(r->x * sx, r->y * sy, r->width * sx, r->height * sy);
    if (width)
        *width = sym->vector->width * sx;
    return bars;
}

QList<PrintTableColumn> PrintSurface::ParseTableFormat(const QString& format)
{
    QList<PrintTableColumn> cols;
    // "<2000|^1500|>~900" gives three columns: left, centred, and right with the "~" mark. Marks
    // may stand before or after the number, and the last alignment wins. An empty format still
    // gives one column with the default values.
    for (const QString& spec : format.split(QLatin1Char('|'))) {
        PrintTableColumn c;
        QString digits;
        for (const QChar ch : spec) {
            switch (ch.unicode()) {
            case '<': c.align = Qt::AlignLeft; break;
            case '^': c.align = Qt::AlignHCenter; break;
            case '>': c.align = Qt::AlignRight; break;
            case '+': c.plus = true; break;
            case '~': c.tilde = true; break;
            default:
                if (ch.isDigit())
                    digits += ch;
            }
        }
        // Without digits the default width stays; a number too large for int gives 0.
        if (!digits.isEmpty())
            c.width = digits.toInt();
        cols << c;
    }
    return cols;
}

// --- document -----------------------------------------------------------------

void PrintSurface::StartDoc()
{
    m_pages.clear();
    m_docOpen = true;
    // The page itself waits for the first content, so margins and border set after StartDoc still
    // count for page one.
    m_pagePending = true;
    m_previewPage = 0;
    CurrentX = MarginLeft;
    CurrentY = MarginTop;
}

void PrintSurface::EnsurePage()
{
    if (m_docOpen)
        beginPageIfPending();
}

void PrintSurface::beginPageIfPending()
{
    if (!m_pagePending)
        return;
    // Cleared before the page starts, because a heading written from the page event comes through
    // here again and would otherwise start another page.
    m_pagePending = false;
    startPage();
}

void PrintSurface::startPage()
{
    m_pages.append(PrintPage());
    CurrentX = MarginLeft;
    CurrentY = MarginTop;
    // The border is the first item of its page, so everything else is painted over it.
    if (PageBorder != 0) {
        PrintItem frame;
        frame.kind = PrintItem::Kind::Box;
        frame.rect = QRectF(MarginLeft, MarginTop, PageWidth() - MarginLeft - MarginRight,
                            PageHeight() - MarginTop - MarginBottom);
        m_pages.last().items.append(frame);
    }
    // What the handler writes (a page heading) stays on this page, also when
    // it runs below the bottom margin: a new page started from here would
    // raise the event again, without end when the heading is taller than a
    // page.
    m_inPageEvent = true;
    // The destructor clears the flag even when a handler leaves by an exception; left set, it
    // would block all later page breaks.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_inPageEvent};
    Q_EMIT NewPageEvent(int(m_pages.size()));
}

void PrintSurface::NewPage()
{
    if (!m_docOpen || m_inPageEvent)
        return;
    // A page still pending is made first, so NewPage right after StartDoc leaves an empty first
    // page and writing goes on with the second.
    beginPageIfPending();
    startPage();
}

void PrintSurface::EndDoc()
{
    if (!m_docOpen)
        return;
    // A document without content still gets one page, with its page event and footer.
    beginPageIfPending();
    writeFooters();
    m_docOpen = false;
    m_previewPage = m_pages.isEmpty() ? 0 : 1;
    Q_EMIT PreviewChange();
}

void PrintSurface::ensureRoom(double height)
{
    beginPageIfPending();
    // A page with nothing below its top margin takes the content as it is,
    // so that an oversized row cannot start page after page.
    if (CurrentY + height > PageHeight() - MarginBottom && CurrentY > MarginTop && !m_inPageEvent)
        NewPage();
}

void PrintSurface::addItem(PrintItem item)
{
    // There must be a page before last() is used. Callers have checked that the document is open.
    beginPageIfPending();
    m_pages.last().items.append(std::move(item));
}

// Copies the present font and colour into the item, so later changes to the surface do not alter
// text already written.
PrintItem PrintSurface::textItem(const QString& text, const QRectF& rect, int align) const
{
    PrintItem it;
    it.kind = PrintItem::Kind::Text;
    it.text = text;
    it.rect = rect;
    it.fontName = FontName;
    it.fontSize = FontSize;
    it.fontBold = FontBold;
    it.color = TextColor.rgba();
    it.align = align;
    return it;
}

void PrintSurface::writeFooters()
{
    if (Footer.isEmpty())
        return;
    const QStringList parts = Footer.split(QLatin1Char('|'));
    const double h = fontInfo(HdrFont, HdrFontSize, false).metrics.lineSpacing();
    // Centres the line in the bottom margin: with a height of 15840, a margin of 1440 and a line
    // of 240, top is 14400 + 600 = 15000.
    const double top = PageHeight() - MarginBottom + (MarginBottom - h) / 2.0;
    const QRectF band(MarginLeft, top, PageWidth() - MarginLeft - MarginRight, h);
    const int aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int p = 0; p < m_pages.size(); ++p) {
        // The parts are left, centre and right; further ones are ignored. "|Page %d" leaves the
        // left empty and centres "Page 3" on the third page.
        for (int i = 0; i < qMin(3, int(parts.size())); ++i) {
            if (parts[i].isEmpty())
                continue;
            PrintItem it;
            it.kind = PrintItem::Kind::Text;
            it.text = QString(parts[i]).replace(QLatin1String("%d"), QString::number(p + 1));
            it.rect = band;
            it.fontName = HdrFont;
            it.fontSize = HdrFontSize;
            it.align = aligns[i];
            m_pages[p].items.append(it);
        }
    }
}

// --- drawing ----------------------------------------------------------------------

void PrintSurface::Text(const QString& text)
{
    if (!m_docOpen)
        return;
    const QFontMetricsF& fm = fontInfo(FontName, FontSize, FontBold).metrics;
    const double h = fm.lineSpacing();
    const QStringList lines = splitLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& run = lines[i];
        // Even a blank piece starts a pending page. Otherwise the move down below would be lost
        // when the page start resets CurrentY.
        beginPageIfPending();
        // A bare line break moves down without starting a page; the next
        // content that does not fit starts it.
        if (!run.trimmed().isEmpty()) {
            ensureRoom(h);
            // Measured after ensureRoom, since a page handler may have changed the font that
            // textItem is about to record.
            const double w = fontInfo(FontName, FontSize, FontBold).width(run);
            addItem(textItem(run, QRectF(CurrentX, CurrentY, w, h), Qt::AlignLeft));
            // The next call goes on behind this text on the same line. There is no wrapping at the
            // right margin here.
            CurrentX += int(qRound(w));
        }
        if (i + 1 < lines.size()) {
            CurrentY += int(qRound(h));
            CurrentX = MarginLeft;
        }
    }
}

void PrintSurface::Paragraph(const QString& text)
{
    if (!m_docOpen)
        return;
    const FontInfo& info = fontInfo(FontName, FontSize, FontBold);
    const double h = info.metrics.lineSpacing();
    const auto advance = [&info](const QString& t) { return info.width(t); };
    // Only one break is taken off, so "A\n\n" still gives A and one blank line.
    QString body = text;
    // The paragraph's own end: a final line break ends its last line.
    if (body.endsWith(QLatin1String("\r\n")))
        body.chop(2);
    else if (body.endsWith(QLatin1Char('\r')) || body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    const double left = MarginLeft;
    const double width = PageWidth() - MarginLeft - MarginRight;
    // The alignment works because each item's rectangle spans the full width between the margins.
    const int align = TextAlign == 7 ? Qt::AlignHCenter : Qt::AlignLeft;
    for (const QString& line : wrapText(body, advance, width)) {
        // Room is asked for line by line, so a paragraph may run on over a page break.
        ensureRoom(h);
        if (!line.isEmpty())
            addItem(textItem(line, QRectF(left, CurrentY, width, h), align));
        CurrentY += int(qRound(h));
    }
    CurrentX = MarginLeft;
}

// Callers keep a copy of the list. A later insert can move the entries, and a handler that writes
// a table of its own in the middle of a row may cause one.
const QList<PrintTableColumn>& PrintSurface::tableFormat(const QString& format)
{
    static QHash<QString, QList<PrintTableColumn>> formats;
    auto known = formats.constFind(format);
    if (known == formats.constEnd())
        known = formats.insert(format, ParseTableFormat(format));
    return *known;
}

void PrintSurface::Table(const QString& text)
{
    if (!m_docOpen)
        return;
    // "<2000|>1000;Bolt|5;Nut|3;" is a format of two columns followed by two rows. The semicolon
    // at the end adds no empty row.
    const int sep = text.indexOf(QLatin1Char(';'));
    const QList<PrintTableColumn> cols = tableFormat(sep < 0 ? text : text.left(sep));
    QList<QStringView> rows = sep < 0 ? QList<QStringView>() : QStringView(text).mid(sep + 1).split(QLatin1Char(';'));
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    beginPageIfPending();
    // Read only once the page exists, because starting a page sets CurrentX back to the margin.
    // Each row gets this value, so the table keeps its left edge over page breaks.
    const double left = CurrentX;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (const QStringView cell : rows[r].split(QLatin1Char('|')))
            cells << cell.toString();
        writeTableRow(cols, cells, r, left);
    }
    CurrentX = int(left);
}

void PrintSurface::TableRow(const QString& format, const QStringList& cells)
{
    if (!m_docOpen)
        return;
    // The cells come ready split, so they may contain "|" and ";". The cell event reports row 0
    // for each such call.
    const QList<PrintTableColumn> cols = tableFormat(format);
    beginPageIfPending();
    const double left = CurrentX;
    writeTableRow(cols, cells, 0, left);
    CurrentX = int(left);
}

// Breaks all cells into lines first, then makes room for the tallest, then adds the items. A row
// is therefore not split between pages.
void PrintSurface::writeTableRow(const QList<PrintTableColumn>& cols, const QStringList& given, int r, double left)
{
    const FontInfo& info = fontInfo(FontName, FontSize, FontBold);
    const bool bars = info.bars;
    const auto advance = [&info](const QString& t) { return info.width(t); };
    const double lineH = bars ? barHeight(FontSize) : info.metrics.lineSpacing();
    const bool framed = TableBorder == 7;
    const double vpad = framed ? kBorderPad : 0;

    // Cells beyond the format's columns are not written.
    const QStringList& cells = given;
    // A row with fewer cells than columns still gets the ground and frame of the remaining ones.
    const int count = int(qMin(given.size(), cols.size()));
    QList<QStringList> lines;
    lines.reserve(count);
    // Starting at 1 keeps a row without cells one line high.
    int most = 1;
    for (int c = 0; c < count; ++c) {
        // A width of 2000 leaves 1920 for the text. At 80 or less there is no room, and wrapping
        // then leaves lines unbroken.
        const double room = cols[c].width - 2 * kCellPad;
        QStringList l;
        if (bars)
            l << cells[c];
        else if (TableElide)
            l << info.metrics.elidedText(QString(cells[c]).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight, room);
        else if (cols[c].tilde && oneWord(cells[c]))
            // A "~" column cuts one word wider than itself at its edge (a row
            // of underscores stays one line) instead of breaking it over
            // lines: only its first line is needed.
            l << info.firstLine(cells[c], room);
        else
            l = wrapText(cells[c], advance, room);
        most = qMax(most, int(l.size()));
        lines << std::move(l);
    }
    // Three lines of 240 in a framed row make 3 * 240 + 2 * 20 = 760.
    const double rowH = most * lineH + 2 * vpad;
    // Must come before the first cell is placed, since a new page changes CurrentY.
    ensureRoom(rowH);
    double x = left;
    for (int c = 0; c < cols.size(); ++c) {
        const QRectF cell(x, CurrentY, cols[c].width, rowH);
        // Ground, frame and text are added in this order because items are painted in the order of
        // the list; a ground added later would cover the text.
        if (TableBackColor.isValid()) {
            PrintItem ground;
            ground.kind = PrintItem::Kind::Fill;
            ground.rect = cell;
            ground.color = TableBackColor.rgba();
            addItem(std::move(ground));
        }
        if (framed) {
            PrintItem frame;
            frame.kind = PrintItem::Kind::Box;
            frame.rect = cell;
            addItem(std::move(frame));
        }
        if (c < count) {
            // A handler can still change the font and colour that this cell's text records. Line
            // breaks and row height are already fixed, and a new ground colour shows from the next
            // cell on.
            Q_EMIT BeforeTableCell(r, c);
            const QRectF inner = cell.adjusted(kCellPad, vpad, -kCellPad, -vpad);
            if (bars) {
                const QString data = barData(cells[c]);
                double w = 0;
                QList<QRectF> b = Code39Bars(data, barModule(FontSize), barHeight(FontSize), &w);
                // Data that cannot be encoded leaves the cell without bars.
                if (!b.isEmpty()) {
                    PrintItem it;
                    it.kind = PrintItem::Kind::Bars;
                    it.text = data;
                    it.column = c;
                    it.fontName = FontName;
                    it.fontSize = FontSize;
                    // The bar code starts at the left inside the padding and keeps its own width,
                    // whatever the column's alignment.
                    it.rect = QRectF(inner.left(), inner.top(), w, barHeight(FontSize));
                    for (QRectF& bar : b)
                        bar.translate(inner.left(), inner.top());
                    it.bars = std::move(b);
                    addItem(std::move(it));
                }
            } else {
                double y = inner.top();
                for (const QString& line : lines[c]) {
                    // An empty line adds no item but still takes its height.
                    if (!line.isEmpty()) {
                        PrintItem it = textItem(line, QRectF(inner.left(), y, inner.width(), lineH), cols[c].align);
                        it.column = c;
                        addItem(std::move(it));
                    }
                    y += lineH;
                }
            }
        }
        x += cols[c].width;
    }
    CurrentY += int(qRound(rowH));
}

void PrintSurface::DrawLine(int ax, int ay, int bx, int by)
{
    if (!m_docOpen)
        return;
    PrintItem it;
    it.kind = PrintItem::Kind::Line;
    it.line = QLineF(ax, ay, bx, by);
    // Normalized, so a line drawn leftwards or upwards also has a rectangle of positive size.
    it.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
    addItem(it);
}

void PrintSurface::Picture(const QImage& image)
{
    if (!m_docOpen || image.isNull())
        return;
    PrintItem it;
    it.kind = PrintItem::Kind::Picture;
    // The two corners may be given in either order. The position for the next text does not move.
    it.rect = QRectF(QPointF(x1, Y1), QPointF(x2, Y2)).normalized();
    it.picture = image;
    addItem(it);
}

// --- preview and printing -----------------------------------------------------------------

void PrintSurface::setPreviewPage(int page)
{
    // Page numbers start at 1, and 0 stands for no pages. A request outside the range goes to the
    // nearest page.
    const int p = m_pages.isEmpty() ? 0 : qBound(1, page, int(m_pages.size()));
    // No signal without a change, so a listener that sets the same page again causes no endless
    // round.
    if (p == m_previewPage)
        return;
    m_previewPage = p;
    Q_EMIT PreviewChange();
}

void PrintSurface::setZoom(int zoom)
{
    const int z = qBound(ZoomMin, zoom, ZoomMax);
    if (z == m_zoom)
        return;
    m_zoom = z;
    Q_EMIT PreviewChange();
}

void PrintSurface::Action(int code)
{
    if (code == 11)
        PrintDoc();
}

namespace {

bool renderAll(const PrintSurface& s, QPrinter& printer)
{
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(s.Orientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The items already include the margins, so the origin has to be the corner of the sheet and
    // not of the printable area.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setDocName(s.DocName);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // At 1200 dots per inch the scale is 0.833, so a width of 12240 covers 10200 dots.
    const double scale = printer.resolution() / 1440.0;
    for (int i = 0; i < s.PageCount(); ++i) {
        // begin() has already opened the first page.
        if (i > 0)
            printer.newPage();
        // Saved and restored around each page; otherwise the scale would multiply from page to
        // page.
        p.save();
        p.scale(scale, scale);
        s.RenderPage(p, i);
        p.restore();
    }
    return p.end();
}

} // namespace

bool PrintSurface::PrintToPdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return renderAll(*this, printer);
}

bool PrintSurface::PrintDoc(QString* file)
{
    // The name stays empty when an installed printer takes the document, which tells the caller
    // that no file was made.
    if (file)
        file->clear();
    if (platform::printers::isInstalled(Device)) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(Device);
        return renderAll(*this, printer);
    }
    const QString path = platform::printers::newPdfFile(DocName);
    if (file)
        *file = path;
    if (!PrintToPdf(path)) {
        QFile::remove(path);  // made empty for this print
        return false;
    }
    // Recorded only after a complete write, so a failed print does not replace the last file.
    platform::printers::setLastPdfFile(path);
    return true;
}

// The painter must already be scaled to page units. An index outside the document draws nothing.
void PrintSurface::RenderPage(QPainter& p, int index) const
{
    if (index < 0 || index >= m_pages.size())
        return;
    p.save();
    // Keeps the edges of bars and frames hard.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPen pen(Qt::black);
    pen.setWidthF(10); // half a point
    for (const PrintItem& it : m_pages[index].items) {
        switch (it.kind) {
        case PrintItem::Kind::Text: {
            p.setFont(fontInfo(it.fontName, it.fontSize, it.fontBold).font);
            p.setPen(QColor::fromRgba(it.color));
            // Text wider than its rectangle is drawn in full, such as a line left unbroken for
            // want of room.
            p.drawText(it.rect, it.align | Qt::AlignTop | Qt::TextDontClip, it.text);
            break;
        }
        case PrintItem::Kind::Line:
            p.setPen(pen);
            p.drawLine(it.line);
            break;
        case PrintItem::Kind::Fill:
            p.fillRect(it.rect, QColor::fromRgba(it.color));
            break;
        case PrintItem::Kind::Box:
            p.setPen(pen);
            // Needed after a bar code, whose black brush would fill the box.
            p.setBrush(Qt::NoBrush);
            p.drawRect(it.rect);
            break;
        case PrintItem::Kind::Picture:
            if (it.rect.width() > 0 && it.rect.height() > 0)
                p.drawImage(it.rect, it.picture);
            break;
        case PrintItem::Kind::Bars:
            // An outline would widen each bar and spoil the proportions a scanner reads.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (const QRectF& bar : it.bars)
                p.drawRect(bar);
            break;
        }
    }
    p.restore();
}
