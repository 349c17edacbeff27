#pragma once
// "Ludrane Search Results": the print preview of the search window's result
// list. The rows are taken from the result grid when the preview opens and
// painted page by page: the title over every page, the product name and the
// date with the page number under it, row colours by status only when asked.

#include <QColor>
#include <QDialog>
#include <QList>
#include <QStringList>

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class ResultGrid;

class frmPrintSearch : public QDialog {
    Q_OBJECT
public:
    // What one print of the list shows.
    struct Job {
        QString title;          // first text of the header line
        QString product;        // second text of the footer line
        QString date;           // third text of the footer line
        bool colors = false;    // rows in their status colours
        QStringList captions;   // the grid's columns
        QList<int> widths;      // twips
        QList<Qt::Alignment> alignments;
        struct Row {
            QStringList values;
            QColor back, fore;  // invalid: plain
        };
        QList<Row> rows;
    };

    explicit frmPrintSearch(QWidget* parent = nullptr);
    ~frmPrintSearch() override;

    // The job of a grid's rows in their shown order.
    static Job JobFromGrid(const ResultGrid& grid, const QString& title, bool colors);
    // Paints the job on the printer's pages; the number of pages.
    static int PaintJob(QPrinter& printer, const Job& job);

    void SetJob(const Job& job);
    const Job& job() const { return m_job; }
    QPrinter& printer() { return *m_printer; }

    QWidget* grPrev = nullptr;  // the preview control with its buttons
    QPrintPreviewWidget* preview = nullptr;
    QPushButton* cmdSetup = nullptr;  // "Page Set&up..."
    QPushButton* cmdPrint = nullptr;  // "&Print..."
    QPushButton* cmdClose = nullptr;  // "&Close"

private:
    Job m_job;
    QPrinter* m_printer = nullptr;
};
