#pragma once
// A child window of the main window that shows one image file linked to a
// work request: zoom in and out, fit (Extents), pan, zoom to a dragged
// rectangle, print what shows on one page, and preview the request's
// printout with its attached images. The caption "Linked Image <link code>
// for Work Request: <wr_id>" is the window's identity: opening the same link
// again brings this window forward. It keeps no placement or zoom.

#include "core/ChildForm.h"

#include <QRect>
#include <QSize>
#include <QString>

class ImageView;
class QPrinter;
class ToolBarHost;

class frmDocumentImage : public ChildForm {
    Q_OBJECT
public:
    explicit frmDocumentImage(QWidget* parent = nullptr);
    ~frmDocumentImage() override;

    // Set before the window is shown.
    QString sKey;       // the wr_id of the request the file is linked to
    QString sImage;     // the image file's full path
    QString sLinkCode;  // the link code of the file within the request

    ImageView* leadMain = nullptr;
    ToolBarHost* atbImage = nullptr;

    // The caption (and identity) of the window of one linked file.
    static QString CaptionFor(const QString& sKey, const QString& sLinkCode);
    // Brings forward the window of the file's link when one is open,
    // otherwise opens one. Returns the window (nullptr without a main window).
    static frmDocumentImage* LoadImageDoc(const QString& sKey, const QString& sImage,
                                          const QString& sLinkCode);

    void Form_Load() override;
    void Form_Activate() override;

    // Loads sImage into the viewer; true when loading failed (after the message).
    bool LoadData();
    void ZoomIn();
    void ZoomOut();
    void ZoomExtents();
    // Prints what the view shows, leaving the view as it was.
    void PrintView();
    // Prints the viewer's shown picture fitted and centred on one page of
    // the printer named gsPrinterDevice (a PDF file when it names no
    // installed printer), at 300 dpi in giPrintOrientation.
    void PrintZoom();
    // Sizes the window around the viewer (not while maximized or minimized).
    void FitWindow();
    // Previews the current document's printout without its work-order pages.
    void PrintAttachedReport();
    void atbImage_ToolClick(const QString& sToolId);

    // The print steps on a given printer (tests print to a PDF file); true
    // when the page was drawn.
    bool PrintZoomOn(QPrinter& printer);

private:
    void showPopup(const QPoint& globalPos);

    bool bFirstActivate = true;
    bool bFitting = false;
};
