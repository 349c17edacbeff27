/*
 * Lays out a table of search results on a print surface for preview and printing. JobFromGrid
 * copies captions, widths, alignments, texts and row colours out of the grid, so the layout works
 * from the job alone. SetJob keeps that job and rebuild passes it to BuildDocument, which fits the
 * columns to the page and writes the rows. A change in the page setup runs rebuild again on the
 * kept job, while printing sends the document already laid out.
 */
#include "search/frmPrintSearch.h"

#include "core/modTavrinOptions.h"
#include "platform/printers.h"
#include "reports/PrintControlBar.h"
#include "widgets/PrintSurface.h"
#include "widgets/ResultGrid.h"
#include "core/HelpPages.h"

#include <QPushButton>

namespace {

constexpr int kMargin = 720;  // half an inch on every side
constexpr double kSize = 9;   // the rows' type, in points, when the columns fit the page
// Reached when the columns are narrowed to two thirds (9 * 2/3 = 6). Beyond that the columns go on
// shrinking but the type does not.
constexpr double kSmallestSize = 6;
const QString kFont = QStringLiteral("Arial");

// The table format of the columns: each column's alignment and width.
QString tableFormat(const QList<Qt::Alignment>& alignments, const QList<int>& widths)
{
    // Two columns of 1000 and 2000, the second right-aligned, give "<1000|>2000". A column without
    // an alignment is taken as left-aligned.
    QStringList cols;
    for (int c = 0; c < widths.size(); ++c) {
        const Qt::Alignment a = c < alignments.size() ? alignments.at(c) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
        const QChar mark = a & Qt::AlignRight ? QLatin1Char('>') : a & Qt::AlignHCenter ? QLatin1Char('^')
                                                                                        : QLatin1Char('<');
        cols << mark + QString::number(widths.at(c));
    }
    return cols.join(QLatin1Char('|'));
}

} // namespace

frmPrintSearch::frmPrintSearch(QWidget* parent) : PrintPreviewDialog(parent, true)
{
    HelpPages::SetPage(this, QStringLiteral("printing.html"));
    setObjectName(QStringLiteral("frmPrintSearch"));
    setWindowTitle(QStringLiteral("Ludrane Search Results"));
    vsP->DocName = QStringLiteral("Search Results");
    picPrinterControlBar->SetCaptions(QStringLiteral("&Print..."), QStringLiteral("&Close"),
                                      QStringLiteral("Page Set&up..."));
    // These point to the control bar's own buttons; no new ones are made.
    cmdSetup = picPrinterControlBar->cmdSetup;
    cmdPrint = picPrinterControlBar->cmdPrint;
    cmdClose = picPrinterControlBar->cmdClose;
    cmdSetup->setObjectName(QStringLiteral("cmdSetup"));
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(picPrinterControlBar, &PrintControlBar::SetupClicked, this, [this] { cmdSetup_Click(); });
    connect(picPrinterControlBar, &PrintControlBar::PrintClicked, this, [this] { cmdPrint_Click(); });
    connect(picPrinterControlBar, &PrintControlBar::CloseClicked, this, [this] { accept(); });
}

frmPrintSearch::~frmPrintSearch() = default;

void frmPrintSearch::SetJob(const Job& job)
{
    m_job = job;
    // An empty title leaves the document name as it was, at first the "Search Results" set in the
    // constructor.
    if (!job.title.isEmpty())
        vsP->DocName = job.title;
    rebuild();
}

void frmPrintSearch::rebuild()
{
    BuildDocument(*vsP, m_job, iOrientation);
    UpdateControlBar();
}

void frmPrintSearch::cmdSetup_Click()
{
    // iOrientation is 0 or 1, while the page setup works with 1 and 2, hence the conversion here
    // and back below. When the dialog returns false, orientation and layout stay as they are.
    int orientation = iOrientation == 1 ? 2 : 1;
    if (!platform::printers::pageSetup(this, QStringLiteral("Page Setup"), orientation))
        return;
    iOrientation = orientation == 2 ? 1 : 0;
    rebuild();
}

void frmPrintSearch::cmdPrint_Click()
{
    // Set again, since gsPrinterDevice may have changed after BuildDocument took it over.
    vsP->Device = gsPrinterDevice;
    PrintDocument(*vsP);
}

frmPrintSearch::Job frmPrintSearch::JobFromGrid(const ResultGrid& grid, const QString& title, bool colors)
{
    Job job;
    job.title = title;
    job.colors = colors;
    // The grid numbers its columns and rows from 1.
    for (int c = 1; c <= grid.ColumnCount(); ++c) {
        const ResultGrid::Column col = grid.ColumnAt(c);
        job.captions << col.caption;
        job.widths << grid.ColumnWidth(c);
        job.alignments << col.alignment;
    }
    const qint32 rows = grid.RowCount();
    job.rows.reserve(rows);
    for (qint32 r = 1; r <= rows; ++r) {
        Job::Row row;
        for (int c = 1; c <= grid.ColumnCount(); ++c)
            row.values << grid.CellText(r, c);
        const QString key = grid.RowStyleKey(r);
        // Rows without a style, or all rows when colours are off, keep the colours a new Row
        // starts with.
        if (colors && grid.HasStyle(key)) {
            row.back = grid.StyleOf(key).back;
            row.fore = grid.StyleOf(key).fore;
        }
        job.rows << row;
    }
    return job;
}

// Sets up the page, works out the column widths, then writes the rows. Orientation and margins
// come first because the usable width is computed from them.
void frmPrintSearch::BuildDocument(PrintSurface& s, const Job& job, int orientation)
{
    s.Device = gsPrinterDevice;
    s.setOrientation(orientation);
    s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = kMargin;
    s.HdrFont = kFont;
    s.HdrFontSize = 8;
    s.Footer = QStringLiteral("Page %d|") + job.product + QLatin1Char('|') + job.date;

    // The grid's widths, narrowed alike to the page's width, and the type
    // with them down to its smallest size, so that the columns keep the
    // proportions of the grid.
    const int area = s.PageWidth() - s.MarginLeft - s.MarginRight;
    QList<int> widths;
    double total = 0;
    for (int w : job.widths) {
        widths << (w > 0 ? w : ResultGrid::kDefaultWidthTwips);
        total += widths.last();
    }
    // With 12000 of columns on 9000 of page the factor is 0.75: a column of 1500 becomes 1125 and
    // the type 6.75 points. At 0.5 the type would be 4.5 and is held at 6. Widths are cut to whole
    // numbers, so rounding cannot push the table past the page.
    const double narrow = total > area ? area / total : 1.0;
    for (int& w : widths)
        w = int(w * narrow);
    const double size = qMax(kSmallestSize, kSize * narrow);
    const QString format = tableFormat(job.alignments, widths);
    int tableWidth = 0;
    for (int w : widths)
        tableWidth += w;

    // Every page begins with the title and the column headings.
    const auto heading = [&s, &job, &format, tableWidth, size](int) {
        // A page can begin while a coloured row is being written, so that row's colours are saved,
        // replaced for the heading and put back at the end.
        const QColor color = s.TextColor;
        const QColor back = s.TableBackColor;
        s.TextColor = Qt::black;
        s.TableBackColor = QColor();
        s.FontName = kFont;
        s.FontSize = 12;
        s.FontBold = true;
        s.Paragraph(job.title);
        s.CurrentY += 120;
        // The row size is set here for the column headings and left in force, so the rows that
        // follow continue with it.
        s.FontSize = size;
        s.TableElide = false;
        s.TableRow(format, job.captions);
        s.DrawLine(s.MarginLeft, s.CurrentY, s.MarginLeft + tableWidth, s.CurrentY);
        s.CurrentY += 40;
        s.FontBold = false;
        s.TableElide = true;
        s.TextColor = color;
        s.TableBackColor = back;
    };
    // Connected before StartDoc, so that the first page gets its heading too.
    const QMetaObject::Connection onNewPage = QObject::connect(&s, &PrintSurface::NewPageEvent, heading);
    s.StartDoc();
    s.FontName = kFont;
    s.FontSize = size;
    s.FontBold = false;
    // Called before the loop, so the page does not depend on there being a row to write.
    s.EnsurePage();
    for (const Job::Row& row : job.rows) {
        s.TextColor = row.fore.isValid() ? row.fore : QColor(Qt::black);
        s.TableBackColor = row.back;
        s.TableRow(format, row.values);
    }
    s.TextColor = Qt::black;
    s.TableBackColor = QColor();
    s.TableElide = false;
    s.EndDoc();
    // The heading refers to local variables of this call, so it must not stay connected after the
    // return. A leftover connection would also add a second heading at the next rebuild.
    QObject::disconnect(onNewPage);
    // Each rebuild, also one after a page setup, returns the view to this zoom.
    s.setZoom(80);
}
