#include "reports/frmReportView.h"

#include "core/modTavrin.h"
#include "platform/printers.h"
#include "platform/ui.h"
#include "reports/PrintControlBar.h"
#include "reports/ViewReport.h"
#include "widgets/PrintPreview.h"
#include "widgets/PrintSurface.h"
#include "core/HelpPages.h"

#include <QEvent>
#include <QTimer>

frmReportView::frmReportView(QWidget* parent) : PrintPreviewDialog(parent, true)
{
    HelpPages::SetPage(this, QStringLiteral("reports.html"));
    setObjectName(QStringLiteral("frmReportView"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowFlags((windowFlags() & ~Qt::WindowMinimizeButtonHint) | Qt::WindowMaximizeButtonHint);
    report = new ViewReport(vsP, this);
    vsP->DocName = QStringLiteral("Report");
    PrintControlBar::Places places;
    places.pageLabel = 600;
    places.page = {1080, 1320, 1920, 2160};
    places.pageNumber = 1560;
    places.pageNumberWidth = 435;
    places.print = 4620;
    places.setup = 5280;
    places.close = 6360;
    picPrinterControlBar->SetPlaces(places);
    connect(picPrinterControlBar, &PrintControlBar::PrintClicked, this, [this] { cmdPrint_Click(); });
    connect(picPrinterControlBar, &PrintControlBar::SetupClicked, this, [this] { cmdSetup_Click(); });
    connect(picPrinterControlBar, &PrintControlBar::CloseClicked, this, [this] { cmdClose_Click(); });
    // Load: the surface out of sight until the document is built.
    preview->hide();
    OpenMaximised();
}

frmReportView::~frmReportView() = default;

void frmReportView::showEvent(QShowEvent* e)
{
    PrintPreviewDialog::showEvent(e);
    // The first activation builds once the window's own loop runs, so that
    // a view file it refuses can close the window.
    if (m_firstActivation)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

bool frmReportView::event(QEvent* e)
{
    const bool handled = PrintPreviewDialog::event(e);
    if (e->type() == QEvent::WindowActivate && !m_firstActivation && !bClosedByReport)
        Form_Activate();
    return handled;
}

void frmReportView::Form_Activate()
{
    if (m_activating)
        return;
    m_activating = true;
    preview->hide();
    platform::yield();
    if (m_firstActivation) {
        m_firstActivation = false;
        ProcessReport();
    }
    if (!bClosedByReport) {
        vsP->setZoom(100);
        preview->show();
        UpdateControlBar();
    }
    m_activating = false;
}

bool frmReportView::ProcessReport()
{
    platform::WaitCursor wait;
    picPrinterControlBar->hide();
    platform::yield();
    QString path = gsAfmPath + QStringLiteral("Schema\\Common\\") + sViewPath + QStringLiteral(".avw");
    if (!report->ReadView(path)) {
        bClosedByReport = true;
        reject();
        return false;
    }
    report->BuildDocument();
    picPrinterControlBar->show();
    return true;
}

void frmReportView::cmdPrint_Click()
{
    PrintDocument(*vsP);
}

void frmReportView::cmdSetup_Click()
{
    // The choice is not applied to the document already built.
    int orientation = 2;
    platform::printers::pageSetup(this, QStringLiteral("Page Setup"), orientation);
    // The window is active again once the dialog has gone, also where no
    // window manager tells it so.
    Form_Activate();
}

void frmReportView::cmdClose_Click()
{
    reject();
}
