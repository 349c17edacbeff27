// The printed document of an ARCHIBUS view.

#include "reports/ViewReport.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "platform/folders.h"
#include "platform/regional.h"
#include "platform/ui.h"
#include "widgets/PrintSurface.h"

#include <QHash>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");
// Put before the title, page and date lines of the heading, which have the logo at their left.
const QString k19 = QString(19, QLatin1Char(' '));

// Throws the error that PrintRows catches and shows. A caller of PrintColumnLayout on its own has
// to catch it itself. A number missing from the table gives an empty text.
[[noreturn]] void layoutFails(int number)
{
    static const QHash<int, QString> texts = {
        {6, QStringLiteral("Overflow")},
        {9, QStringLiteral("Subscript out of range")},
        {11, QStringLiteral("Division by zero")},
    };
    throw ViewReportError{number, texts.value(number)};
}

// Made once: every numeric cell is written by it.
const QLocale& usLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// "##,##0.00" and "##,##0.0": thousands grouped, at least one whole digit.
QString grouped(double v, int decimals)
{
    // With 2 decimals 1234567.891 becomes "1,234,567.89"; with 1 decimal 0.5 stays "0.5". The
    // fixed US locale keeps the output independent of the machine's settings.
    return usLocale().toString(v, 'f', decimals);
}

// A group's row of the result row in hand. sRow and sMemo are the table
// texts that decide what is repeated; the cells are what is written, so that
// a value holding "|" or ";" stays one cell.
struct GroupRow {
    QString sRow;
    // "Table" or "Column". It stays empty for a group that no record filled, and PrintRows then
    // writes only a blank paragraph for it.
    QString sRowKind;
    QString sMemo;
    // "T" when a table row is to be written, "F" when it repeats group 1's row of the record
    // before. Column groups do not use it.
    QString sMark;
    QStringList cells;              // a table group's cells
    QList<QStringList> pairLines;   // a label/value group's lines
    QString pairFormat;
    QStringList memoCells;
    QString memoFormat;
};

// A table format without its closing ";".
QString openFormat(const QString& format)
{
    return format.endsWith(QLatin1Char(';')) ? format.chopped(1) : format;
}

// One row of cells in `format`; nothing when there is no format, as a
// table text without one writes nothing.
void writeRow(PrintSurface& s, const QString& format, const QStringList& cells)
{
    if (!format.isEmpty())
        s.TableRow(openFormat(format), cells);
}

} // namespace

// --- rows of the shared connection -----------------------------------------------------

DbViewRows::DbViewRows(const QString& sql, const QStringList& keep) : m_query(std::make_unique<clsDBINST>())
{
    // An empty list means no restriction, not "no columns": the query then runs without a list of
    // names.
    if (keep.isEmpty())
        m_query->sSqlPassThru(sql);
    else
        m_query->sSqlPassThru(sql, keep);
}

// Defined here because clsDBINST is only declared in the header, and unique_ptr needs the complete
// type to delete it.
DbViewRows::~DbViewRows() = default;

bool DbViewRows::AtRow() const
{
    return goDB().SnapshotOK(m_query->inst);
}

QString DbViewRows::Value(const QString& column) const
{
    return goDB().GetField(column, m_query->inst);
}

void DbViewRows::Next()
{
    goDB().MoveNext(m_query->inst);
}

int DbViewRows::Place(const QString& column) const
{
    return goDB().FieldIndex(column, m_query->inst);
}

QString DbViewRows::ValueAt(int place) const
{
    // The name is left empty and the column is picked by its place, so `place` has to be one that
    // Place found, not -1. fieldValue checks this before it calls.
    return goDB().GetField(QString(), m_query->inst, place);
}

// --- the report ------------------------------------------------------------------------

ViewReport::ViewReport(PrintSurface* surface, QObject* parent)
    : QObject(parent), vsP(surface), dictionary(std::make_unique<DbViewDictionary>()),
      today(QDate::currentDate()), Picture1(BuiltInLogo())
{
    // The heading and the cell colours are driven by the surface's events, so both run in the
    // middle of whichever call starts a page or draws a cell. `this` as the context ends the
    // connections with the report, and the surface may outlive it.
    connect(vsP, &PrintSurface::NewPageEvent, this, [this] { PageHeading(); });
    connect(vsP, &PrintSurface::BeforeTableCell, this, [this](int, int column) { TableCell(column); });
}

ViewReport::~ViewReport() = default;

bool ViewReport::ReadView(QString path)
{
    // Fills `model`, on which the query, the layouts and the heading all work, so it has to come
    // before BuildDocument.
    return model.ParseReport(path);
}

void ViewReport::PDConstruct()
{
    vsP->StartDoc();
    vsP->setZoom(65);
    // 1 is landscape to the print surface, whereas the print dialog shows a giPrintOrientation of
    // 1 as Portrait.
    vsP->setOrientation(1);
    vsP->PageBorder = 0;
}

void ViewReport::PDFooter()
{
    vsP->HdrFont = QStringLiteral("Arial");
    // Size 9 holds only while the footer is set; the last line puts back size 10, in which the
    // rows are written.
    vsP->FontSize = 9;
    vsP->FontName = QStringLiteral("Arial");
    vsP->HdrFontSize = 9;
    vsP->Footer = QStringLiteral("TAVRIN");
    vsP->FontSize = 10;
}

void ViewReport::Destruct()
{
    vsP->EndDoc();
}

QString ViewReport::ViewQuery()
{
    // `today` is also the date the heading prints, so one value fixes both the query and the
    // paper.
    return model.BuildQuery(*dictionary, today);
}

void ViewReport::BuildDocument()
{
    // The field metadata has to be in the model before the query is built and the values are
    // formatted. A layout failure is caught inside PrintRows, so Destruct still ends the document
    // after one.
    vsP->Device = gsPrinterDevice;
    vsP->FontSize = 10;
    vsP->FontName = QStringLiteral("Arial");
    vsP->MarginRight = 400;
    vsP->MarginLeft = 400;
    model.CountFields(*dictionary);
    vsP->FontName = QStringLiteral("Arial");
    vsP->FontSize = 10;
    PDConstruct();
    PDFooter();
    // Page 1 begins here, its heading written before any row.
    vsP->EnsurePage();
    PrintReport();
    Destruct();
}

void ViewReport::PrintReport()
{
    platform::WaitCursor wait;
    platform::yield();
    const QString sql = ViewQuery();
    // Of a "select *" only the columns the fields print are held.
    const std::unique_ptr<ViewRows> rows = rowsFor ? rowsFor(sql) : std::make_unique<DbViewRows>(sql, ReadColumns());
    PrintRows(*rows);
}

QStringList ViewReport::ReadColumns() const
{
    // Goes over all of aFields, not just the first lFieldCount, because PrintColumnLayout also
    // reads memo records beyond that count. Names that differ only in case are one column and are
    // asked for once.
    QStringList out;
    for (const ViewField& f : model.aFields)
        if (!f.sName.isEmpty() && !out.contains(model.ValueColumn(f), Qt::CaseInsensitive))
            out << model.ValueColumn(f);
    return out;
}

QString ViewReport::fieldValue(qint32 iPos, const ViewRows& rows) const
{
    // The places are valid only for the very rows object PrintRows looked them up in. With other
    // rows, or a column without a place, the value is read by name, so the layout methods also
    // work outside PrintRows.
    const int place = &rows == m_placesOf && iPos >= 1 && size_t(iPos) <= m_places.size() ? m_places[size_t(iPos - 1)] : -1;
    return place >= 0 ? rows.ValueAt(place) : rows.Value(model.ValueColumn(model.aFields.at(iPos - 1)));
}

// Handles each record in two passes: the field loop gathers one GroupRow per group, then the
// second loop writes them in group order. Take group 1 with two fields and group 2 with one: the
// records X, Y, 1 and X, Y, 2 print the row X|Y once, followed by the rows 1 and 2.
void ViewReport::PrintRows(ViewRows& rows)
{
    PrintSurface& s = *vsP;
    ViewModel& m = model;
    QList<GroupRow> groups;   // by group, from 0
    QString sPrevFirstRow;
    bool bDetailTitlesPrinted = false;
    // Makes room up to group g. The pointer is good only until the list grows again, so it is used
    // at once and not kept across another call.
    auto sizeFor = [&groups](int g) {
        while (groups.size() <= g)
            groups.append(GroupRow());
        return &groups[g];
    };
    // Leaves the text colour at kTitleColour; both callers set it back to black before the row is
    // written.
    auto titles = [&](int v) {
        s.TextColor = kTitleColour;
        s.Paragraph(kCRLF);
        s.Table(QString());
        s.Table(m.asTableFormat.value(v) + m.asTableTitles.value(v));
        s.Table(m.asTableFormat.value(v) + m.asTableRule.value(v));
    };
    bTitlesPrinted = false;
    // Each field's column is looked up once, not in every row.
    m_places.assign(size_t(qMax(0, m.lFieldCount)), -1);
    for (qint32 i = 1; i <= m.lFieldCount; ++i)
        if (!m.aFields.at(i - 1).sName.isEmpty())
            m_places[size_t(i - 1)] = rows.Place(m.ValueColumn(m.aFields.at(i - 1)));
    m_placesOf = &rows;
    // Clears m_placesOf on every way out, including the return in the catch below. Otherwise a
    // later rows object at the same address would be read with the places of this one.
    struct Forget {
        const ViewRows*& rows;
        ~Forget() { rows = nullptr; }
    } forget{m_placesOf};
    try {
        while (rows.AtRow()) {
            QString row;
            QStringList cells;
            // The group last laid out as label/value pairs in this record. PrintColumnLayout
            // handles a whole group at once, so the group's further fields find its number here
            // and do not lay it out again.
            qint16 iPairsGroup = 0;
            QString memo;
            // The table group whose row is being built. Its texts and mark
            // go into it once its run of records ends (before the row being
            // built is started anew or replaced, and after the last record),
            // as they stand after its last record.
            int building = -1;
            QString mark;
            const auto store = [&] {
                if (building < 0)
                    return;
                GroupRow& g = groups[building];
                g.sRow = row;
                g.cells = cells;
                g.sRowKind = QStringLiteral("Table");
                g.sMark = mark;
                building = -1;
            };
            for (qint32 i = 1; i <= m.lFieldCount; ++i) {
                const ViewField& f = m.aFields.at(i - 1);
                m.SetLayoutNo(f.iLayout);
                if (f.iLayout > 0 && f.iGroup != iPairsGroup) {
                    store();
                    memo.clear();
                    QList<QStringList> lines;
                    QStringList memoCells;
                    row = PrintColumnLayout(m.sLayoutNo, rows, f.iGroup, memo, &lines, &memoCells);
                    if (!f.sName.isEmpty()) {
                        GroupRow* g = sizeFor(f.iGroup);
                        g->sRow = row;
                        g->sRowKind = QStringLiteral("Column");
                        g->sMemo = memo;
                        g->pairLines = lines;
                        g->pairFormat = PairsFormat(f.iLayout);
                        g->memoCells = memoCells;
                        // The memo text starts with its format, so everything up to the first ";"
                        // is the format: "<~600|<5000;Notes|text;" gives "<~600|<5000;".
                        g->memoFormat = memo.isEmpty() ? QString() : memo.left(memo.indexOf(QLatin1Char(';')) + 1);
                        iPairsGroup = f.iGroup;
                    }
                }
                if (f.iLayout != 0 || f.sName.isEmpty())
                    continue;
                if (building != f.iGroup)
                    store();  // the row of another group was being built
                // A group's row begins where the record before belongs to another group. If a
                // group's records are not adjacent, its second run starts anew and replaces the
                // row of the first, so records of one group have to stand together.
                if (i == 1 || m.aFields.at(i - 2).iGroup != f.iGroup) {
                    store();
                    row = QString();
                    row.reserve(128);
                    cells = QStringList();
                    cells.reserve(m.lFieldCount);
                }
                const QString value = tableValue(i, rows);
                row += value;
                row += QLatin1Char('|');
                cells << value;
                sizeFor(f.iGroup);
                // sizeFor has just made the slot, so store() can index groups[building] without a
                // check.
                building = f.iGroup;
                if (row != sPrevFirstRow && row.size() == sPrevFirstRow.size())
                    bDetailTitlesPrinted = false;
                // Set anew at each field, so the value after the group's last field counts.
                // Because of i > 1, a first group with a single field gets "T" even when it
                // repeats, and is written for every record.
                mark = row == sPrevFirstRow && i > 1 ? QStringLiteral("F") : QStringLiteral("T");
            }
            store();
            // Group 1 is read even when no record filled it.
            if (groups.size() < 2)
                layoutFails(9);
            sPrevFirstRow = groups.at(1).sRow;
            // Groups are numbered from 1; entry 0 only pads the list.
            for (int v = 1; v < groups.size(); ++v) {
                const GroupRow& g = groups.at(v);
                if (g.sRowKind != QLatin1String("Table")) {
                    s.TextAlign = 0;
                    s.TableBorder = 0;
                    for (const QStringList& line : g.pairLines)
                        writeRow(s, g.pairFormat, line);
                    s.Paragraph(kCRLF);
                    if (!g.sMemo.isEmpty()) {
                        writeRow(s, g.memoFormat, g.memoCells);
                        s.Paragraph(kCRLF);
                    }
                    continue;
                }
                s.TableBorder = 0;
                if (g.sMark == QLatin1String("T") && v == 1 && !bTitlesPrinted) {
                    bTitlesPrinted = true;
                    titles(1);
                    // From here on a new page takes its column titles from group 1.
                    iHeadingGroup = 1;
                    s.TextColor = Qt::black;
                }
                if (g.sMark == QLatin1String("T") && v >= 2 && !bDetailTitlesPrinted) {
                    titles(v);
                    s.TextColor = Qt::black;
                    bDetailTitlesPrinted = true;
                }
                if (g.sMark == QLatin1String("T"))
                    writeRow(s, m.asTableFormat.value(v), g.cells);
            }
            rows.Next();
            platform::yield();
        }
    } catch (const ViewReportError& e) {
        // A layout failure ends the printing at this record: what is already on the pages stays,
        // and the "No Records" line below is skipped.
        modZTQ::ShowAppError(QStringLiteral("Report not suported."), QStringLiteral("PrintReport"), e.text,
                             QString::number(e.number), 0);
        return;
    }
    // A table cell counts as printed even when its value is empty, a label/value pair only when
    // its value is not.
    if (!bAnyValuePrinted)
        s.Paragraph(QStringLiteral("   No Records In View"));
}

// --- layouts ------------------------------------------------------------------------------

QString ViewReport::FormatValue(const QString& value, const ViewField& f)
{
    // Only data type "2" with 1 or 2 decimals is reformatted; other values, and text that does not
    // parse as a number, come back unchanged. "1234.5" gives "1,234.50" with 2 decimals and
    // "1,234.5" with 1. iNumFormat chooses currency only when there are 2 decimals.
    if (f.sDataType != QLatin1String("2") || value.isEmpty())
        return value;
    if (f.iDecimals != 1 && f.iDecimals != 2)
        return value;
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok)
        return value;
    if (f.iDecimals == 2)
        return f.iNumFormat == 1 || f.iNumFormat == 2 ? platform::formatCurrency(v) : grouped(v, 2);
    return grouped(v, 1);
}

QString ViewReport::PrintTableLayout(qint32 iPos, const ViewRows& rows)
{
    if (model.aFields.at(iPos - 1).sName.isEmpty())
        return QString();
    return tableValue(iPos, rows) + QLatin1Char('|');
}

QString ViewReport::tableValue(qint32 iPos, const ViewRows& rows)
{
    bAnyValuePrinted = true;
    return FormatValue(fieldValue(iPos, rows), model.aFields.at(iPos - 1));
}

qint32 ViewReport::BreakCount(int layout, qint32 fieldCount)
{
    // Layout 2 with 5 records gives 2.5, rounded to 2; with 7 records 3.5 becomes 4. Layout 3 with
    // 10 records gives 3.3, so 3. Few records in a wide layout give 0 (layout 5 with 2 records:
    // 0.4), which PrintColumnLayout reports as a division by zero.
    static const float fractions[6] = {0.0f, 1.0f, 0.5f, 0.33f, 0.25f, 0.2f};
    if (layout < 1 || layout > 5)
        return 0;
    // The single-precision fraction as it stands (0.33, not a third), the
    // product rounded half to even.
    return qint32(std::nearbyint(double(fractions[layout]) * double(fieldCount)));
}

QString ViewReport::PairsFormat(int layout)
{
    static const int widths[6] = {0, 2800, 2500, 2000, 1700, 1500};
    // Only layouts 1 to 5 have pairs; any other number (the view file may
    // give up to 32767) lays out nothing, as PrintColumnLayout does.
    if (layout < 1 || layout > 5)
        return QString();
    // Each pair takes two columns of equal width: layout 2 gives "<~2500|<~2500|<~2500|<~2500;".
    QStringList cols;
    for (int c = 0; c < 2 * layout; ++c)
        cols << QStringLiteral("<~") + QString::number(widths[layout]);
    return cols.join(QLatin1Char('|')) + QLatin1Char(';');
}

QString ViewReport::PrintColumnLayout(const QString& sLayout, const ViewRows& rows, qint16 iCurrentGroup,
                                      QString& sDescFields, QList<QStringList>* lineCells, QStringList* memoCells)
{
    // Fills a grid downwards, one label/value pair of columns after the other, then reads it out
    // line by line. With layout 2 and 8 records of one group the break count is 4: records 1 to 4
    // go to columns 1 and 2, records 5 to 8 to columns 3 and 4, and four lines come out.
    if (lineCells)
        lineCells->clear();
    sLastPairsRow.clear();
    static const QStringList layouts = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                        QStringLiteral("4"), QStringLiteral("5")};
    // Any other layout gives an empty result and leaves sDescFields as the caller passed it.
    if (!layouts.contains(sLayout))
        return QString();
    ViewModel& m = model;
    const int L = sLayout.toInt();
    const qint32 B = BreakCount(L, m.lFieldCount);
    // Indexed from 1: 50 lines and 10 columns, enough for the five pairs of layout 5.
    QString grid[51][11];
    int line = 0;
    int column = 1;
    int longest = 0;
    for (qint32 j = 1; j <= m.lFieldCount; ++j) {
        const ViewField& f = m.aFields.at(j - 1);
        // Records with string format 40 are kept out of the pairs; they go into the memo table
        // further down.
        if (!f.sName.isEmpty() && f.iStringFormat != 40 && f.iGroup == iCurrentGroup) {
            ++line;
            // The value goes into column + 1, so a label column of 9 is the last that fits the
            // grid.
            if (line > 50 || column > 9)
                layoutFails(9);
            grid[line][column] = f.sHeading;
            const QString value = fieldValue(j, rows);
            if (!value.isEmpty())
                bAnyValuePrinted = true;
            grid[line][column + 1] = FormatValue(value, f);
        }
        // Checked before the remainder is taken, since j % 0 is undefined. It sits inside the
        // loop, so a view without field records does not fail here.
        if (B == 0)
            layoutFails(11);
        // j counts the records of all groups, so the step to the next pair depends on a record's
        // position in the whole view, not within its group.
        if (j % B == 0) {
            longest = qMax(longest, line);
            line = 0;
            column += 2;
        }
    }
    QString result;
    for (int k = 1; k <= longest; ++k) {
        QString text;
        QStringList cells;
        for (int c = 1; c <= 2 * L; ++c) {
            text += grid[k][c] + QLatin1Char('|');
            cells << grid[k][c];
        }
        if (lineCells)
            lineCells->append(cells);
        // Turns the last "|" into the ";" that ends a table row. Only the first line gets the
        // format in front, as it serves the whole text.
        text.back() = QLatin1Char(';');
        if (k == 1)
            text = PairsFormat(L) + text;
        // Ends up as the last line of the group; PageHeading writes it on a new page while a
        // label/value layout is in force.
        sLastPairsRow = text;
        result += text;
    }
    if (m.lFieldCount > 0) {
        ViewField& last = m.aFields[m.lFieldCount - 1];
        if (last.iGroup == iCurrentGroup && last.iStringFormat == 40) {
            // The label column is sized by the length of the group's title text: 50 characters
            // give 2000, 51 give 612. The limit is passed at 2731 characters (32772), which ends
            // in "Overflow".
            const qsizetype n = m.asTableTitles.value(iCurrentGroup).size();
            const qint64 w = n >= 51 ? n * 12 : n * 40;
            if (w > 32767)
                layoutFails(6);
            last.sMemoFormat = QStringLiteral("<~") + QString::number(w) + QStringLiteral("|<") +
                               QString::number(last.lWidth) + QLatin1Char(';');
        }
    }
    // Runs past lFieldCount on purpose; records beyond it have no stored place and are read by
    // name. When a group has several memo records, the last one is kept.
    for (qint32 k = 1; k <= qint32(m.aFields.size()); ++k) {
        const ViewField& f = m.aFields.at(k - 1);
        if (f.iGroup != iCurrentGroup || f.iStringFormat != 40)
            continue;
        // A ";" in the value would end the table row early, hence the replacement.
        const QString value = ViewModel::ReplaceSemiWithColon(k <= m.lFieldCount ? fieldValue(k, rows)
                                                                                 : rows.Value(m.ValueColumn(f)));
        sDescFields = f.sMemoFormat + f.sHeading + QLatin1Char('|') + value + QLatin1Char(';');
        if (memoCells)
            *memoCells = {f.sHeading, value};
    }
    return result;
}

// --- heading and colours -------------------------------------------------------------------

void ViewReport::PageHeading()
{
    // Called through NewPageEvent, possibly in the middle of a table.
    PrintSurface& s = *vsP;
    // A row that a page break interrupts goes on in its own colour.
    const QColor colour = s.TextColor;
    // The destructor also covers the early return for label/value layouts. Font and alignment are
    // not restored; they are left at settings made here.
    struct Restore {
        PrintSurface& s;
        QColor colour;
        ~Restore() { s.TextColor = colour; }
    } restore{s, colour};
    ++iPageNo;
    s.FontName = QStringLiteral("Arial");
    s.FontBold = true;
    s.FontSize = 11;
    s.TextAlign = 0;
    s.TextColor = kHeadingColour;
    // The logo's box: 1100 by 1100, at the left margin, its top 650 above the top margin.
    s.x1 = s.MarginLeft;
    s.Y1 = s.MarginTop - 650;
    s.x2 = s.x1 + 1100;
    s.Y2 = s.Y1 + 1100;
    if (!gsAfmLogoFile.isEmpty()) {
        // "Bin\" is appended directly, so gsAfmPath has to end with a separator.
        const QString path = gsAfmPath + QStringLiteral("Bin\\") + gsAfmLogoFile;
        // Read once per document: a logo that does not load leaves the picture as it is.
        if (path != m_logoTried) {
            // Noted before reading, so a file that fails is not tried again on every page; a
            // different path is.
            m_logoTried = path;
            QImageReader reader(platform::localPath(path));
            const QImage logo = reader.read();
            if (!logo.isNull())
                Picture1 = logo;
        }
    }
    s.Picture(Picture1);
    // Moves back up so that the three text lines stand beside the logo and not below it.
    s.CurrentY -= 600;
    s.Paragraph(k19 + model.sReportTitle + kCR);
    s.Paragraph(k19 + QStringLiteral("Page ") + QString::number(iPageNo) + kCR);
    s.Paragraph(k19 + today.toString(QStringLiteral("MM/dd/yyyy")) + kCR);
    s.TextColor = Qt::black;
    s.Paragraph(kCR);
    s.Paragraph(kCR);
    s.FontSize = 10;
    s.FontBold = false;
    s.MarginLeft = 400;
    s.MarginRight = 400;
    // Label/value layouts have no column titles to repeat, so the page goes on with the last line
    // of pairs instead.
    if (model.iLayoutNo > 0) {
        s.Table(sLastPairsRow);
        return;
    }
    s.TextAlign = 3;
    s.TableBorder = 0;
    s.TextColor = kTitleColour;
    s.Table(QString());
    s.Table(model.asTableFormat.value(iHeadingGroup) + model.asTableTitles.value(iHeadingGroup));
    s.TextColor = Qt::black;
    // Draws the rule up close under the titles.
    s.CurrentY -= 180;
    s.Table(model.asTableFormat.value(iHeadingGroup) + model.asTableRule.value(iHeadingGroup));
    s.TextAlign = 0;
    s.TextColor = Qt::black;
}

void ViewReport::TableCell(int column)
{
    // Label columns (1, 3, 5, 7, 9) blue, value columns black.
    if (model.iLayoutNo <= 0 || column > 9)
        return;
    vsP->TextColor = column % 2 == 0 ? kTitleColour : QColor(Qt::black);
}

QImage ViewReport::BuiltInLogo()
{
    // A blue square with a white roof and columns: a building, drawn here so
    // that the program carries no picture file of its own.
    QImage img(128, 128, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 60, 140));
    p.drawRoundedRect(QRectF(2, 2, 124, 124), 14, 14);
    p.setBrush(Qt::white);
    QPainterPath roof;
    roof.moveTo(18, 52);
    roof.lineTo(64, 18);
    roof.lineTo(110, 52);
    roof.closeSubpath();
    p.drawPath(roof);
    // The four columns start at x = 26, 47, 68 and 89, so the last ends at 101, within the roof's
    // span of 18 to 110.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(26 + i * 21, 58, 12, 40));
    p.drawRect(QRectF(18, 102, 92, 10));
    return img;
}
