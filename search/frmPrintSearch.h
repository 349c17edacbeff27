#pragma once
// "Ludrane Search Results": the print preview of the search window's result
// list, in the program's one preview window. The rows are taken from the
// result grid when the preview opens and laid out on the print surface page
// by page: the title and the column headings over every page, the page
// number, the product name and the date at its foot, row colours by status
// only when asked. Print goes the one print path (the configured printer,
// else a PDF file in the PDF folder, Letter paper); Page Setup chooses the
// list's orientation, landscape at first.

#include "reports/PrintPreviewDialog.h"

#include <QColor>
#include <QList>
#include <QStringList>

class QPushButton;
class ResultGrid;

class frmPrintSearch : public PrintPreviewDialog {
    Q_OBJECT
public:
    // What one print of the list shows.
    struct Job {
        QString title;          // over every page
        QString product;        // at the foot, in the middle
        QString date;           // at the foot, on the right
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
    // Lays the job out on the surface (0 portrait, 1 landscape): the grid's
    // column widths, narrowed all alike when they are wider than the page,
    // the type with them (9 points at most, 6 at least); the headings wrap in
    // their columns, a row's cells are cut to theirs, as the grid shows them.
    // Ends the document.
    static void BuildDocument(PrintSurface& surface, const Job& job, int orientation);

    // Takes the job and shows its first page.
    void SetJob(const Job& job);
    const Job& job() const { return m_job; }

    int iOrientation = 1;               // of the list: 0 portrait, 1 landscape
    QPushButton* cmdSetup = nullptr;    // "Page Set&up..." (the control bar's)
    QPushButton* cmdPrint = nullptr;    // "&Print..."
    QPushButton* cmdClose = nullptr;    // "&Close"

    void cmdSetup_Click();
    void cmdPrint_Click();

private:
    void rebuild();
    Job m_job;
};
