#pragma once
// The view report window: "Print Preview" (the report explorer writes
// "Tavrin Reports:  " and the report's name over it), maximised and modal.
// On its first activation it reads the view file sViewPath under the
// ARCHIBUS folder's "Schema\Common\", builds the document (ViewReport) and
// shows it; a view file that cannot be read closes the window after its
// box. Every activation shows the preview at zoom 100. The control bar
// pages and zooms, prints the document (Print), opens the printer dialog
// "Page Setup" whose answer changes nothing already built (Setup), and
// closes the window (Close, Escape).

#include "reports/PrintPreviewDialog.h"

#include <QString>

class ViewReport;

class frmReportView : public PrintPreviewDialog {
    Q_OBJECT
public:
    explicit frmReportView(QWidget* parent = nullptr);
    ~frmReportView() override;

    // The view file's name without its extension, under "Schema\Common\".
    QString sViewPath;

    ViewReport* report = nullptr;   // the view model and the document

    // Builds the report; false (and the window closed) when the view file
    // could not be read.
    bool ProcessReport();
    void Form_Activate();
    void cmdPrint_Click();
    void cmdSetup_Click();
    void cmdClose_Click();

    // True once the view file was refused and the window closed itself.
    bool bClosedByReport = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_firstActivation = true;
    bool m_activating = false;
};
