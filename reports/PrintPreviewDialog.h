#pragma once
// The one preview window of the program's printed documents: the print
// surface vsP, built by the window that derives from this one, shown page by
// page over the window's width and height, with the control bar along the
// bottom (pages, zoom, Print, Close and Escape, optionally Setup). The
// printed work order and the search window's result list both preview here.
//
// PrintDocument is the one print path: every page of a surface goes to the
// printer its Device names when that printer is installed, else into a new
// PDF file in the PDF folder, on Letter paper. The main window's status bar
// says where the pages went; a print that could not be written is reported.

#include <QDialog>

class PrintControlBar;
class PrintPreview;
class PrintSurface;

class PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintPreviewDialog(QWidget* parent = nullptr, bool withSetup = false);
    ~PrintPreviewDialog() override;

    PrintSurface* vsP = nullptr;
    PrintPreview* preview = nullptr;          // shows vsP
    PrintControlBar* picPrinterControlBar = nullptr;

    // The control bar's labels and buttons from the surface.
    void UpdateControlBar();
    // Opens maximised; the screen's size also where no window manager maximises.
    void OpenMaximised();

    // Prints every page of `surface` (see above). False, after telling the
    // user why, when the pages could not be written.
    static bool PrintDocument(PrintSurface& surface);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
