#pragma once
// "Fixed Format Report Preview": the viewer of a fixed-format report,
// opened maximised and modal. CRViewer1 takes the report (ReportSource),
// lays it out (ViewReport) and shows it at a zoom (level 1: the page's width
// fills the window); its Print prints the report on the chosen printer.

#include "reports/PrintPreviewDialog.h"

class FixedReport;

class frmCRView : public PrintPreviewDialog {
    Q_OBJECT
public:
    explicit frmCRView(QWidget* parent = nullptr);
    ~frmCRView() override;

    // The viewer's operations.
    struct Viewer {
        frmCRView* owner = nullptr;
        FixedReport* report = nullptr;
        void ReportSource(FixedReport* source) { report = source; }
        // Lays the report out; a failure (FixedReportError) goes to the caller.
        void ViewReport();
        void Zoom(int level);
    } CRViewer1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_zoomLevel = 0;
};
