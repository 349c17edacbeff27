#pragma once
// The schedule dialog ("Equipment Schedule"): the fields of one PMS row. The
// caller sets the caption and the fields, shows it with exec(), reads
// bCancel and takes the values with Fields().

#include "pm/CorvikSql.h"

#include <QDate>
#include <QDialog>

#include "widgets/InputFields.h"

class CodeFieldEditors;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// A date field that shows its date as MM/dd/yy and holds the whole date: the
// shown text is read back only when the user typed it.
class fpScheduleDate : public fpText {
    Q_OBJECT
public:
    explicit fpScheduleDate(QWidget* parent = nullptr);
    void SetDate(const QDate& date);
    QDate Date() const { return m_date; }
    bool IsEmpty() const { return !m_date.isValid(); }
    // A typed date: MM/dd/yyyy, MM/dd/yy (years 00-49 in 2000-2049), yyyy-MM-dd or MM-dd-yyyy.
    static QDate ParseTyped(const QString& text);
    // Takes the typed text as the date (an empty text as none, a text that
    // is no date brings the date back); done when the field is left, and by
    // OK, which Enter presses without leaving it.
    void Take();

protected:
    void commitTyped() override { Take(); }

private:
    QDate m_date;
    bool m_setting = false;
    bool m_typed = false;
};

class frmPPmPMS : public QDialog {
    Q_OBJECT
public:
    explicit frmPPmPMS(QWidget* parent = nullptr);

    bool bCancel = true;

    fpText* fptProcedure = nullptr;
    fpDoubleSingle* fpddHoursCalc = nullptr;
    fpDoubleSingle* fpddHoursEst = nullptr;
    fpText* fptFreq[4] = {};
    fpDoubleSingle* fpddUnits = nullptr;
    fpText* fptUnitsDesc = nullptr;
    QComboBox* cmbIntvFreq = nullptr;
    QComboBox* cmbIntvType = nullptr;
    fpText* fptGroup = nullptr;
    fpText* fptPri = nullptr;
    fpScheduleDate* fpdFirst = nullptr;
    fpScheduleDate* fpdLast = nullptr;
    fpScheduleDate* fpdManual = nullptr;
    fpScheduleDate* fpdCalc = nullptr;
    fpDoubleSingle* fpdsMeter = nullptr;   // shown, never written
    QPlainTextEdit* fpmComments = nullptr;
    QRadioButton* optType[2] = {};         // "Fixed", "Floating"
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;        // hidden
    CodeFieldEditors* codeFields = nullptr;

    // Fills the fields from a PMS row read by a query slot.
    void FillFromRow(qint16 inst);
    // The values as typed, for the update of PMS.
    CorvikSql::ScheduleFields Fields() const;

    void Form_Activate();
    void fptProcedure_LostFocus();
    void fpdFirst_LostFocus();
    void SpinPriority(int step);
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};
