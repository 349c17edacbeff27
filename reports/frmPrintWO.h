#pragma once
// The work order print window "Print Work Order": the print surface vsP on
// which the printed work order is built (ProcessReport), shown maximised and
// modal as a preview with the control bar, or kept hidden and printed at once.
//
// The document: one page per work request of the selection (more when the
// content runs over) with the heading, the work order and request codes in
// large type and as Code 39 bar codes, the request's fields, notes, resource
// table and signature lines; then one page per linked file marked for
// attachment. The print command makes a fresh window for every print or
// preview (modMenusPrint::mpPrint).

#include "reports/PrintPreviewDialog.h"

#include <QImage>
#include <QString>

#include <memory>

class frmPrintWO : public PrintPreviewDialog {
    Q_OBJECT
public:
    explicit frmPrintWO(QWidget* parent = nullptr);
    ~frmPrintWO() override;

    // --- public members set by the print command ----------------------------
    QString sSort;             // always empty; not used
    // Empty: the document of gsPrintType/gsPrintKey. Otherwise "WO" or "WR",
    // one separator and the comma-separated ids ("WR;12,15").
    QString sKeyListSelected;

    // --- controls (vsP, preview and the control bar are the preview window's) --
    QImage Picture1;                          // the last picture loaded

    // --- building the document ---------------------------------------------------
    void ProcessReport();
    void PDConstruct(frmPrintWO& frm);
    void PDFooter(frmPrintWO& frm);
    void PrintWO(frmPrintWO& frm);
    void Destruct(frmPrintWO& frm);
    // The resource table rows of one request (fills sResourceRows, sCFNotes):
    // from the selection's rows when PrintWO has read them, else read for it.
    void BuildResourceRows(const QString& sWRID);
    // One page per linked file of the printed requests marked for attachment.
    void PrintImages(frmPrintWO& frm);
    // The largest whole scale (twips per pixel of Picture1, 1 to 1000) at
    // which the picture fits between the current position and the right and
    // bottom margins; 0 when it does not fit at 1. Leaves the surface's
    // picture rectangle set to the first scale that failed (or to 1000).
    static int FitPictureZoom(PrintSurface& surface, const QSize& picture);

    // The footer text for a moment: "Generated: " + "mmmm d, yyyy  hh:mm:ss"
    // (English month names) + "||%d".
    static QString FooterText(const QDateTime& when);

    // State kept between the steps of one run.
    QString sResourceRows;
    QString sCFNotes;
    QString sPrintedWRs;
    bool bBuilt = false;       // the preview's activation has built the document

    // --- handlers -------------------------------------------------------------------
    void Form_Activate();
    void vsP_NewPage();
    void cmdPrint_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the pages show beside the request rows, read set-wise for the
    // whole selection (one query per table, keyed by request or by code).
    struct SelectionData;
    // requests: the condition on a wr_id column that picks the printed
    // requests ("= 12", "in (select wr_id from WR where ...)").
    static void readResources(const QString& requests, SelectionData& into);
    void readSelection(const QString& requestWhere);
    // The value of `field` of the row of `table` whose `keyField` is `value`.
    QString lookup(const QString& table, const QString& keyField, const QString& field, const QString& value) const;
    void writeRequestPage(qint16 inst);
    std::unique_ptr<SelectionData> m_selection;
    bool m_firstActivation = true;
};
