#pragma once
// The part location picker: a modal dialog that lists where a part is stocked
// (or every stock location) in the spread grid and lets the user tick one
// location, a FROM and a TO location with a quantity, or just look.
//
//     frmPartLocLookup dlg(this);
//     dlg.sMode = "PICKLOC";          // "SELECT", "MOVE", "PICKLOC", "VIEW", "MVIEW"
//     dlg.sPartID = part;             // ignored by "PICKLOC"
//     dlg.sLocid = fptLoc->Text();    // shown ticked when the dialog opens
//     dlg.exec();
//     if (!dlg.bCancel) fptLoc->SetText(dlg.sLocid);   // "PICKLOC" also gives sDesc
//
// The grid fills itself on the first activation. Ticking a box makes that
// row's location the result (the ticks of a column behave like radio
// buttons). OK returns; in "MOVE" it refuses the same FROM and TO location.
// Cancel, Escape and the window's close box all cancel (bCancel true); the
// public values stay readable after the dialog has closed.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class SpreadGrid;
class fpDoubleSingle;

class frmPartLocLookup : public QDialog {
    Q_OBJECT
public:
    explicit frmPartLocLookup(QWidget* parent = nullptr);
    ~frmPartLocLookup() override;

    // --- public members, in and out ---------------------------------------------------
    QString sPartID;        // in: the part (caption and queries; ignored by "PICKLOC")
    QString sLocid;         // in: ticked at opening; out: the location last clicked in column 1
    QString sLocid2;        // in/out: the same for column 2, the TO location of "MOVE"
    qint32 lPartQty = 0;    // out: the quantity field's value ("MOVE")
    QString sMode;          // in: the mode
    QString sDesc;          // out: the description of the location last clicked
    bool bCancel = false;   // out: true after Cancel or the close box

    // --- controls -------------------------------------------------------------------------
    QLabel* lblMode = nullptr;          // the instruction line
    QLabel* lblComment = nullptr;       // "No inventory found for this part."
    SpreadGrid* spdMultParts = nullptr;
    QLabel* lblQty = nullptr;           // "On-Hand Quantity:"
    fpDoubleSingle* fplQty = nullptr;   // whole number, -99999999 to 99999999
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // --- procedures ---------------------------------------------------------------------
    void Form_Activate();
    void SetupGrid();
    void FillGrid();
    void FillMoveGrid();
    // Ticks the row of `location` in column 1 (2) and clears every other box;
    // with `tick` false a matching box is left as the click left it.
    void MarkFromLocation(bool tick, const QString& location);
    void MarkToLocation(bool tick, const QString& location);
    void spdMultParts_Click(int col, int row);
    void fplQty_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

    int RowCount() const { return m_iRowCount; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Escape and the close box: as Cancel

private:
    void mark(int col, bool tick, const QString& location);
    void fillRows(bool move);
    bool m_bFirstActivate = true;
    int m_iRowCount = 0;
};
