#pragma once
// The print-and-preview surface: a document of pages built page by page, each
// page a list of drawn items (text runs, table cells, lines, pictures, bar-code
// bars) measured in twips (1440 to the inch). The pages stay in memory, so
// callers and tests can read what was laid out without rendering it; one
// renderer (RenderPage) paints a page on any QPainter: the preview, a printer,
// a PDF file.
//
// Building a document:
//     s.StartDoc();              // page 1 begins with the first drawing
//     s.FontName = "Arial"; s.FontSize = 9;
//     s.Paragraph("Title");
//     s.Table("<2000|<8000;Label:|Value;");
//     s.NewPage();
//     s.EndDoc();                // footers are written, the preview shows page 1
//     s.Action(11);              // prints on Device (a PDF file when it names no printer)
//
// The new-page event (NewPageEvent) is raised when a page begins, before
// anything is drawn on it, page 1 included; its handler writes the page heading.
// A line or a table row that does not fit above the bottom margin starts a new
// page first, except inside the handler: a heading taller than the page is
// written on its page as far as it goes (and NewPage does nothing there).

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;

struct PrintItem {
    enum class Kind { Text, Line, Box, Picture, Bars, Fill };
    Kind kind = Kind::Text;
    QRectF rect;          // twips: the text's box, a cell's frame or ground, the picture's rectangle, the bars' extent
    QLineF line;          // Kind::Line
    QString text;         // Kind::Text: the run; Kind::Bars: the encoded data
    QString fontName;     // as asked for ("Arial"), not the substitute
    double fontSize = 0;  // points
    bool fontBold = false;
    QRgb color = 0xff000000;  // Kind::Text: the text's colour; Kind::Fill: the ground's
    int align = 0;        // Qt::AlignmentFlag of the run inside rect
    int column = -1;      // table column (from 0) of a cell's text, -1 elsewhere
    QImage picture;       // Kind::Picture
    QList<QRectF> bars;   // Kind::Bars: the dark bars, in twips
};

// Its members move by a plain copy of their bytes: pages grow without
// moving items one by one.
Q_DECLARE_TYPEINFO(PrintItem, Q_RELOCATABLE_TYPE);

struct PrintPage {
    QList<PrintItem> items;
    // The text runs in the order they were written.
    QStringList texts() const;
};

// One column of a table format: an alignment mark, optional "+"/"~" flags
// and a width in twips. "+" changes nothing; in a "~" column a single word
// wider than the column is cut at its edge rather than broken over lines.
struct PrintTableColumn {
    int align = 1;        // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight
    int width = 1440;
    bool plus = false;
    bool tilde = false;
};

class PrintSurface : public QObject {
    Q_OBJECT
public:
    explicit PrintSurface(QObject* parent = nullptr);
    ~PrintSurface() override;

    // --- document ------------------------------------------------------------
    QString Device;                  // printer name, set before StartDoc
    QString DocName = QStringLiteral("Document"); // names the PDF file
    void StartDoc();
    void EndDoc();
    void NewPage();
    int Orientation() const { return m_orientation; }
    void setOrientation(int orientation); // 0 portrait, 1 landscape
    int PageBorder = 0;              // 0 none, else a frame at the margins
    bool IsDocOpen() const { return m_docOpen; }
    // Begins the pending first page (its new-page event runs), so that a
    // caller can read the position of the page's content.
    void EnsurePage();

    // --- footer ----------------------------------------------------------------
    QString HdrFont = QStringLiteral("Arial");
    double HdrFontSize = 8;
    QString Footer;                  // "left|centre|right", "%d" the page number

    // --- geometry (twips) --------------------------------------------------------
    int MarginLeft = 1440;
    int MarginRight = 1440;
    int MarginTop = 1440;
    int MarginBottom = 1440;
    int PageWidth() const;
    int PageHeight() const;
    int CurrentX = 1440;
    int CurrentY = 1440;

    // --- text ------------------------------------------------------------------------
    QString FontName = QStringLiteral("Arial");
    double FontSize = 10;
    bool FontBold = false;
    QColor TextColor = Qt::black;
    int TextAlign = 0;               // 0 left, 7 centred; others left
    // Writes at the current position; a carriage return (or CR LF) ends the line.
    void Text(const QString& text);
    // Writes a paragraph: its lines between the margins by TextAlign, wrapped
    // at the right margin; a line break alone gives an empty line.
    void Paragraph(const QString& text);
    // A format, ";", then rows: cells separated by "|", each row ended by ";".
    void Table(const QString& text);
    // One row of a table in `format` from cells given as they are, so that a
    // cell may hold "|" and ";".
    void TableRow(const QString& format, const QStringList& cells);
    int TableBorder = 0;             // 7 every cell line, other values none
    QColor TableBackColor;           // the ground of the table cells written next; invalid: none
    bool TableElide = false;         // cells on one line, cut with "..." to their column; else wrapped
    void DrawLine(int x1, int y1, int x2, int y2);
    // The picture rectangle and the picture drawn stretched into it.
    int x1 = 0, Y1 = 0, x2 = 0, Y2 = 0;
    void Picture(const QImage& image);

    // --- preview -----------------------------------------------------------------------
    int PageCount() const { return int(m_pages.size()); }
    int PreviewPage() const { return m_previewPage; }
    void setPreviewPage(int page);   // limited to 1..PageCount
    int Zoom() const { return m_zoom; }
    void setZoom(int zoom);          // limited to ZoomMin..ZoomMax
    static constexpr int ZoomMin = 10;
    static constexpr int ZoomMax = 400;
    int ZoomStep = 10;
    // The print action: 11 prints the built document on Device. Other codes do nothing.
    void Action(int code);
    // Prints every page on Device, or into a new PDF file when Device names
    // no installed printer; `file` gets that file's name, also when it could
    // not be written. False when the output could not be opened.
    bool PrintDoc(QString* file = nullptr);
    // Writes every page into the PDF file `path`.
    bool PrintToPdf(const QString& path);

    // --- the pages ----------------------------------------------------------------------
    const QList<PrintPage>& Pages() const { return m_pages; }
    // Paints page `index` (from 0) on a painter whose units are twips.
    void RenderPage(QPainter& painter, int index) const;

    // --- helpers, public for the layouts and their tests ---------------------------------
    static QList<PrintTableColumn> ParseTableFormat(const QString& format);
    // The font the surface draws for a name and size ("Arial" is Liberation
    // Sans), sized in twips.
    static QFont ResolveFont(const QString& name, double size, bool bold);
    // The width in twips of `text` in the font in force (FontName, FontSize,
    // FontBold), measured as the surface measures its cells.
    double TextWidth(const QString& text) const;
    // True when the name asks for a Code 39 bar-code font that is not
    // installed, so that its text is drawn as bars.
    static bool DrawsAsBars(const QString& fontName);
    // The bars of the Code 39 symbol of `data` (without its "*" start and stop
    // characters), quiet zones included, with the narrow bar `module` twips
    // wide and `height` high, starting at (0, 0). Empty when it cannot be encoded.
    static QList<QRectF> Code39Bars(const QString& data, double module, double height, double* width = nullptr);

Q_SIGNALS:
    void NewPageEvent(int page);
    void PreviewChange();
    void BeforeTableCell(int row, int column);

private:
    void beginPageIfPending();
    void startPage();
    // Starts a new page when `height` does not fit below CurrentY.
    void ensureRoom(double height);
    void addItem(PrintItem item);
    void writeFooters();
    void writeTableRow(const QList<PrintTableColumn>& cols, const QStringList& cells, int row, double left);
    static const QList<PrintTableColumn>& tableFormat(const QString& format);
    PrintItem textItem(const QString& text, const QRectF& rect, int align) const;

    QList<PrintPage> m_pages;
    bool m_docOpen = false;
    bool m_pagePending = false;
    bool m_inPageEvent = false;   // the new-page handler is running
    int m_orientation = 0;
    int m_previewPage = 0;
    int m_zoom = 100;
};
