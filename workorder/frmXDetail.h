#pragma once
// What the detail dialogs of a work request's resource rows share (labour,
// trade, tool, tool type, part, other cost). The work request window drives
// each dialog in one order:
//
//     frmXTrade dlg(this);                       // loading: bCancel true
//     dlg.sCode = code;
//     dlg.setWindowTitle("Trade Detail: " + code);
//     dlg.fpddHoursEstimated->SetValue(...);      // the fields, dates as values:
//     dlg.fpdAssigned->SetValue(QDateTime(...));  //   an invalid QDateTime empties the field
//     dlg.SetNotesText(comments);
//     dlg.bFormDirty = false;                     // filling the fields marked them changed
//     dlg.exec();
//     if (!dlg.bCancel && dlg.bFormDirty) { ...read the fields back... }
//
// A dialog hides itself on OK and on Cancel; Escape and the close box are
// Cancel. OK recalculates first when the dialog holds changes (except the
// other-cost dialog). With costs hidden from the user (gbBlockAmounts) the
// "Costs" frame and the Recalculate button are not shown, but OK still
// recalculates. Each dialog only reads the database, except the part
// dialog's stock reservations.

#include <QDialog>
#include <QString>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class fpDateTime;
class fpDoubleSingle;
class fpField;

class frmXDetail : public QDialog {
    Q_OBJECT
public:
    ~frmXDetail() override;

    // --- public members, in and out --------------------------------------------------
    QString sCode;            // in: the row's code
    bool bCancel = true;      // out: false only after OK
    bool bFormDirty = false;  // out: a field was changed or the costs were recalculated

    // --- controls shared by every dialog ------------------------------------------------
    QGroupBox* frameCosts = nullptr;
    fpDateTime* fpdAssigned = nullptr;   // date and time assigned
    QPlainTextEdit* fpmNotes = nullptr;  // the comments: read and set them with NotesText/SetNotesText
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdRecalc = nullptr;    // "&Recalculate"

    // The comments exactly as set or typed (a bare carriage return kept).
    QString NotesText() const { return m_notes; }
    void SetNotesText(const QString& text);
    static constexpr int kNotesMax = 5000;

    // "New Request", "Not In Stock", "Reserved", "Closed" (the codes N, NI, R, C).
    static QStringList PartStatusTexts();

    // Shows the list item whose text equals `text` without regard to case,
    // or no item when none does (the empty text included).
    static void SetListText(QComboBox* list, const QString& text);

    // --- events ---------------------------------------------------------------------------------
    // Runs when the dialog is shown (and, in the part dialog, again when the
    // location window closes).
    virtual void Form_Activate() {}
    virtual void cmdRecalc_Click() = 0;
    // Recalculates when the dialog holds changes (RecalcOnOK), then hides with bCancel false.
    virtual void cmdOK_Click();
    // Hides with bCancel true.
    virtual void cmdCancel_Click();

protected:
    frmXDetail(const QString& sCaption, QWidget* parent);

    // A labelled number field in `grid` at `row` (label left, field right).
    fpDoubleSingle* AddNumber(QGridLayout* grid, int row, const QString& label, int decimals = 2);
    fpDateTime* AddDateTime(QGridLayout* grid, int row, const QString& label);
    // A frame with a grid inside, added to `column`.
    QGridLayout* AddFrame(QVBoxLayout* column, const QString& caption, QGroupBox** frame = nullptr);
    // Two columns side by side, added to `body`.
    void AddColumns(QVBoxLayout* body, QVBoxLayout*& left, QVBoxLayout*& right);
    // The "Quantity" frame of the part and other-cost dialogs: estimated,
    // picked, actual and difference, in `column`.
    void AddQuantityFrame(QVBoxLayout* column, fpDoubleSingle*& estimated, fpDoubleSingle*& picked,
                          fpDoubleSingle*& actual, fpDoubleSingle*& difference);
    // The part status list ("Status", one of the part status texts) in `grid` at `row`.
    QComboBox* AddPartStatus(QGridLayout* grid, int row);
    // The comments box (with its label above when `label` is not empty), the
    // buttons under it, and the costs hidden when they are blocked. Call last.
    void FinishLayout(QVBoxLayout* body, const QString& label);
    // A change of the field's value marks the dialog changed.
    void DirtyOn(fpField* field);
    void DirtyOn(QComboBox* list);
    // Whether OK recalculates a changed dialog.
    virtual bool RecalcOnOK() const { return true; }
    // Hides the dialog with `cancel` as bCancel.
    void Finish(bool cancel);

    void showEvent(QShowEvent* event) override;
    void reject() override;   // Escape and the close box: as Cancel

private:
    QString m_notes;
    bool m_settingNotes = false;
};
