/*
 * Shows one linked image of a work request in a child window, with zooming, panning and printing.
 * LoadImageDoc finds an open window by its caption or makes a new one, filling in its key, image
 * and link code before Show; the first activation then loads the picture into the viewer. The tool
 * bar and the popup menu share their tool ids, so atbImage_ToolClick serves both. Printing draws
 * the shown part of the picture on one page, sent to the chosen printer or, when that is not
 * installed, to a PDF file.
 */
#include "workorder/frmDocumentImage.h"

#include "core/MainWindowLink.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "platform/printers.h"
#include "platform/ui.h"
#include "reports/modMenusPrint.h"
#include "widgets/ImageView.h"
#include "widgets/ToolBarHost.h"
#include "core/HelpPages.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

int tw(int twips) { return modZTQ::TwipsToPixels(twips); }

// Serves as the id of the tool bar and of the popup menu, and as the menu's caption.
const QString kBand = QStringLiteral("Image");

struct ImageTool {
    const char* id;
    const char* caption;
    // An empty tip means that no tooltip is set for the tool.
    const char* tip;
    // True for a tool that stays pressed, such as Pan; its state is set in code through SetState.
    bool twoState;
};

// The tools of the band "Image", in band order.
const ImageTool kTools[] = {
    {"mnuPrint", "Print", "Print Zoomed Area", false},
    {"mnuZoomIn", "Zoom In", "Zoom In", false},
    {"mnuZoomOut", "Zoom Out", "Zoom Out", false},
    {"mnuZoomExtents", "Extents", "Zoom Extents", false},
    {"mnuPan", "Pan", "", true},
    {"mnuZoomWindow", "Zoom Window", "", false},
    {"mnuPrintPreviewAttach", "Preview Attachments...", "Print Preview / Print Image as an Attachment", false},
};

} // namespace

frmDocumentImage::frmDocumentImage(QWidget* parent) : ChildForm(QStringLiteral("DocumentImage"), parent)
{
    HelpPages::SetPage(this, QStringLiteral("linked-files.html"));
    setObjectName(QStringLiteral("frmDocumentImage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // The tool bar "Image" above the viewer.
    atbImage = new ToolBarHost(this);
    atbImage->AddToolBar(kBand, this);
    // The same tools as a popup menu, shown on the right button's release.
    atbImage->AddTool(kBand, ToolBarHost::ToolType::Menu, kBand);
    // One pass puts every tool on both the bar and the menu, so a new row in kTools appears in
    // both; it also needs a branch in atbImage_ToolClick.
    for (const ImageTool& t : kTools) {
        const QString id = QString::fromLatin1(t.id);
        atbImage->AddTool(id, t.twoState ? ToolBarHost::ToolType::StateButton : ToolBarHost::ToolType::Button,
                          QString::fromLatin1(t.caption));
        if (*t.tip)
            atbImage->SetToolTip(id, QString::fromLatin1(t.tip));
        atbImage->BarAppend(kBand, id);
        atbImage->MenuAppend(kBand, id);
    }
    connect(atbImage, &ToolBarHost::ToolClick, this, &frmDocumentImage::atbImage_ToolClick);

    leadMain = new ImageView(this);
    leadMain->setObjectName(QStringLiteral("leadMain"));
    leadMain->setMinimumSize(tw(1500), tw(1000));
    outer->addWidget(leadMain, 1);
    connect(leadMain, &ImageView::RightButtonReleased, this, &frmDocumentImage::showPopup);
    resize(tw(9600), tw(7200));
}

frmDocumentImage::~frmDocumentImage() = default;

// The caption is also the window's identity: LoadImageDoc searches by it, so any change of wording
// must stay in this one place. Key 1234 with link code A gives "Linked Image A for Work Request:
// 1234". The image path is not part of it.
QString frmDocumentImage::CaptionFor(const QString& sKey, const QString& sLinkCode)
{
    return QStringLiteral("Linked Image ") + sLinkCode + QStringLiteral(" for Work Request: ") + sKey;
}

frmDocumentImage* frmDocumentImage::LoadImageDoc(const QString& sKey, const QString& sImage,
                                                 const QString& sLinkCode)
{
    // The cast turns down a window of another kind that happens to bear the same caption.
    if (auto* open = qobject_cast<frmDocumentImage*>(modTavrin::FindFormByCaption(CaptionFor(sKey, sLinkCode)))) {
        if (!open->IsUnloading()) {
            modTavrin::BringForward(open);
            return open;
        }
    }
    // Without a document area there is nothing to hold the window, so none is made.
    if (!MainLink::MdiArea())
        return nullptr;
    auto* frm = new frmDocumentImage;
    // Set before Show, because Form_Load builds the caption from the key and link code and the
    // first activation loads sImage.
    frm->sKey = sKey;
    frm->sImage = sImage;
    frm->sLinkCode = sLinkCode;
    if (!frm->Show())
        return nullptr;
    return frm;
}

void frmDocumentImage::Form_Load()
{
    bFirstActivate = true;
    // Found again by its caption from the moment it is loaded.
    setWindowTitle(CaptionFor(sKey, sLinkCode));
}

void frmDocumentImage::Form_Activate()
{
    // The flag is cleared before any further work and its old value kept here. LoadData can show a
    // message, and an activation caused by closing it must not load the picture again.
    const bool first = bFirstActivate;
    if (first) {
        bFirstActivate = false;
        setWindowTitle(CaptionFor(sKey, sLinkCode));
        // 200 twips from the top left of the document area.
        if (SubWindow())
            SubWindow()->move(tw(200), tw(200));
    }
    ChildForm::Form_Activate();   // the window list: added first, checked later
    if (first)
        LoadData();
    // Every activation ends pan mode; the button is reset with it so that the two agree.
    leadMain->SetPanMode(false);
    atbImage->SetState(QStringLiteral("mnuPan"), false);
    FitWindow();
}

bool frmDocumentImage::LoadData()
{
    if (sImage.isEmpty())
        return false;
    bool failed = false;
    {
        // The inner block ends the wait cursor before the message is shown.
        platform::WaitCursor wait;
        failed = !leadMain->Load(sImage);
    }
    if (failed)
        modZTQ::ShowMessage(QStringLiteral("The image ") + sImage + QStringLiteral(" cannot be found."),
                            QStringLiteral("Check the image file name associated with this work request."), 0);
    return failed;
}

// Adds 10 to the factor on each call; no upper limit is applied here.
void frmDocumentImage::ZoomIn()
{
    leadMain->SetZoomFactor(leadMain->ZoomFactor() + 10);
}

void frmDocumentImage::ZoomOut()
{
    const int factor = leadMain->ZoomFactor();
    // Keeps the factor above zero: 20 becomes 10 and 15 becomes 5, while 10 or less stays as it
    // is.
    leadMain->SetZoomFactor(factor > 10 ? factor - 10 : factor);
}

void frmDocumentImage::ZoomExtents()
{
    leadMain->ZoomExtents();
}

void frmDocumentImage::PrintView()
{
    // The view itself is not touched: the shown part is copied for the print.
    platform::WaitCursor wait;
    PrintZoom();
}

// Prints on a printer that the caller has already directed to a device or a file. The resolution,
// orientation and full-page mode are set before the painter begins, since the page rectangle below
// depends on them.
bool frmDocumentImage::PrintZoomOn(QPrinter& printer)
{
    printer.setResolution(300);
    // The value 2 means landscape; any other value prints upright.
    printer.setPageOrientation(giPrintOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Puts the origin at the corner of the paper instead of the margin, matching the full page
    // rectangle used below.
    printer.setFullPage(true);
    printer.setDocName(windowTitle());
    const QImage picture = leadMain->ShownPicture();
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // In pixels at 300 per inch, so an 8.5 by 11 inch page measures 2550 by 3300.
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    const QRect target = ImageView::FitCentred(page.size(), picture.size());
    // With an empty target nothing is drawn, but the job is still ended and its result returned.
    if (!target.isEmpty())
        p.drawImage(target, picture);
    return p.end();
}

void frmDocumentImage::PrintZoom()
{
    QPrinter printer(QPrinter::HighResolution);
    // Stays empty when a real printer is used, which is how the end of the method tells the two
    // cases apart.
    QString pdf;
    if (platform::printers::isInstalled(gsPrinterDevice)) {
        printer.setPrinterName(gsPrinterDevice);
    } else {
        // No such printer here: the page goes to a PDF file.
        pdf = platform::printers::newPdfFile(windowTitle());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    // The PDF is recorded as the last one only after the page was printed without failure.
    if (PrintZoomOn(printer) && !pdf.isEmpty())
        platform::printers::setLastPdfFile(pdf);
}

void frmDocumentImage::FitWindow()
{
    QMdiSubWindow* sub = SubWindow();
    // A maximized or minimized window keeps its size; a fit already running
    // (its yield can activate the window again) is not started twice.
    if (!sub || sub->isMaximized() || sub->isMinimized() || bFitting)
        return;
    bFitting = true;
    const QSize around = sub->size() - leadMain->size();
    sub->resize(leadMain->size() + around);
    platform::yield();
    // Released after the yield, so that activations handled during it still find the fit running.
    bFitting = false;
}

void frmDocumentImage::PrintAttachedReport()
{
    // Comes first, as the print call below is given no order of its own.
    modMenusPrint::SetPrintContextFromCurrent();
    // Preview, no print dialog, no key list; giPrintWO off for this call only.
    modMenusPrint::mpPrintAttachments(false, false, QString());
}

void frmDocumentImage::showPopup(const QPoint& globalPos)
{
    atbImage->PopupMenu(kBand, globalPos);
}

void frmDocumentImage::atbImage_ToolClick(const QString& sToolId)
{
    if (sToolId == QLatin1String("mnuPrint"))
        PrintView();
    else if (sToolId == QLatin1String("mnuZoomIn"))
        ZoomIn();
    else if (sToolId == QLatin1String("mnuZoomOut"))
        ZoomOut();
    else if (sToolId == QLatin1String("mnuZoomExtents"))
        ZoomExtents();
    else if (sToolId == QLatin1String("mnuPan")) {
        // The viewer's own mode is switched and then copied to the button, so a click on the bar
        // and one in the popup menu give the same result.
        leadMain->SetPanMode(!leadMain->PanMode());
        atbImage->SetState(sToolId, leadMain->PanMode());
    } else if (sToolId == QLatin1String("mnuZoomWindow")) {
        // Leaves pan mode and releases the Pan button, which would otherwise stay pressed.
        leadMain->SetPanMode(false);
        atbImage->SetState(QStringLiteral("mnuPan"), false);
    } else if (sToolId == QLatin1String("mnuPrintPreviewAttach"))
        PrintAttachedReport();
}
