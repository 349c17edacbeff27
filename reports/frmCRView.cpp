/*
 * Previews a fixed-format report in a modal window. The caller gives CRViewer1 a report, has it
 * rendered onto the window's print surface and sets a zoom level. Level 1 is no percentage: its
 * zoom is worked out when the window is shown, so the report has to be rendered before that.
 */
#include "reports/frmCRView.h"

#include "reports/FixedReportEngine.h"
#include "reports/PrintControlBar.h"
#include "widgets/PrintPreview.h"
#include "widgets/PrintSurface.h"
#include "core/HelpPages.h"

#include <QScrollBar>

frmCRView::frmCRView(QWidget* parent) : PrintPreviewDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("reports.html"));
    setObjectName(QStringLiteral("frmCRView"));
    setWindowTitle(QStringLiteral("Fixed Format Report Preview"));
    CRViewer1.owner = this;
    vsP->DocName = QStringLiteral("Report");
    connect(picPrinterControlBar, &PrintControlBar::PrintClicked, this, [this] { PrintDocument(*vsP); });
    connect(picPrinterControlBar, &PrintControlBar::CloseClicked, this, [this] { reject(); });
    OpenMaximised();
}

frmCRView::~frmCRView() = default;

void frmCRView::Viewer::ViewReport()
{
    if (!report)
        return;
    PrintSurface& s = *owner->vsP;
    report->Render(s);
    owner->UpdateControlBar();
}

void frmCRView::Viewer::Zoom(int level)
{
    owner->m_zoomLevel = level;
    if (level != 1)
        owner->vsP->setZoom(level);
    owner->UpdateControlBar();
}

void frmCRView::showEvent(QShowEvent* event)
{
    PrintPreviewDialog::showEvent(event);
    // Level 1: as wide as the window lets the page be.
    if (m_zoomLevel == 1 && vsP->PageCount() > 0) {
        // Scales the page's width back to zoom 100: 620 pixels at zoom 65 give 953. With 700
        // pixels of room the zoom becomes 73; it never goes above 100.
        const int pageAt100 = qMax(1, preview->pageSizeOnScreen().width() * 100 / qMax(1, vsP->Zoom()));
        const int room = preview->viewport()->width() - 2 * preview->verticalScrollBar()->sizeHint().width();
        vsP->setZoom(qBound(PrintSurface::ZoomMin, room * 100 / pageAt100, 100));
        UpdateControlBar();
    }
}
