#pragma once
// The print options dialog: the printer, its orientation, the default printer
// and its port, and the two choices "Print Work Order" and "Print
// Attachments". Print (or OK, or Preview) keeps the choices for the run and
// stores them under \Printer; Close changes nothing.
//
//     frmPrintDialog dlg;     dlg.bPrintMode = false;   // a preview
//     dlg.exec();             if (dlg.bCancel) return;

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmPrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintDialog(QWidget* parent = nullptr);

    // --- public members ------------------------------------------------------
    qint16 iMode = 0;          // 1: printer set-up only
    bool bPrintMode = true;    // true print, false preview
    bool bCancel = true;       // true when closed without Print

    // --- controls ---------------------------------------------------------------
    QGroupBox* Frame1 = nullptr;      // "Printer"
    QLabel* lblName = nullptr;
    QComboBox* cmbCurPrinter = nullptr;
    QPushButton* cmdSetup = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblOrientation = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblDefaultPrinter = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblDefaultPort = nullptr;
    QGroupBox* Frame2 = nullptr;      // "Options"
    QCheckBox* chkPWO = nullptr;
    QCheckBox* chkAttach = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

    // The installed printer that is the system's default: its name, or ""
    // when there is none or it is not installed.
    static QString GetDefaultPrinter();

    // --- handlers ---------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void chkPWO_Click();
    void chkAttach_Click();
    void cmdSetup_Click();
    void cmdPrint_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillPrinters();
    void ShowSettings();

    std::array<QString, 3> asOrientation;  // by code 1, 2
    bool bShowing = false;
    qint16 iPrintWO = 1;
    qint16 iPrintAttach = 1;
};
