#pragma once
// "Options": the settings of the program in twelve tabs. The dialog reads the
// option globals (loaded at project open from TVN_OPTIONS and the per-user
// \Options values) and the per-user \Engines values, and writes them back to
// the same places and globals:
//   - the six engine command lines to \Engines (and gsEngineCmd);
//   - \Options RPTS_CUSTW, RPTS_CRPTH, NOTIF_ENBL, NOTIF_REM, NOTIF_CHECK;
//   - every other option as a TVN_OPTIONS row, under the id spellings below
//     (several differ in letter case from the load's upper-cased ids).
// With no project connected only "Database Engines" can be opened and saving
// writes only the \Engines values.
//
// Saving writes every option row in one transaction: a failing statement
// rolls all rows of that save back, restores the option globals, shows the
// driver's text and leaves the dialog open with the user's values. A stored
// row is recognised whatever the letter case of its id (every matching row is
// updated; a row is inserted only when none matches).
//
// The "Parts" tab also carries the refill of the multi-location stock table
// TVN_PT from PT at one default location (PopulateStock), as one transaction.
//
//     frmOptions dlg(mainWindow);
//     dlg.exec();     // Close saves and closes, Cancel closes, Apply saves

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class CommandTable;
class fpLabel;
class fpText;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    // Registers the Options command (mnuOptions): the dialog, modal over the
    // main window.
    static void RegisterCommands(CommandTable& table);

    // The bar-code font markers, as shown and stored.
    static inline const QString kUseDefaultBarcode = QStringLiteral("**USE DEFAULT BARCODE**");
    static inline const QString kTurnOffBarcodes = QStringLiteral("**TURN OFF BARCODES**");
    // The spin limits of the web-request notice minutes.
    static constexpr int kMaxMinutes = 500;
    // A minute text clamped to 0..kMaxMinutes (empty or no number: 0).
    static qint16 ClampMinutes(const QString& text);
    // The tab captions in order.
    static QStringList TabCaptions();

    // Fills every control from the globals and the registry.
    void GetOptions();
    // Stores every control's state; false (with the error shown and nothing
    // of the option rows changed) when a statement failed.
    bool SaveOptions();
    // The option ids stored in TVN_OPTIONS; element 0 is always empty.
    void BuildExistString();
    const QStringList& ExistingIds() const { return m_existing; }

    // The Populate button's refill (Stock::Refill): empties TVN_PT and copies
    // every PT row into it at `location`, in one transaction. The number of
    // rows copied, or -1 with `error` set (and TVN_PT as it was) when the
    // location is not in TVN_LOCATIONS or a statement failed.
    static qint32 PopulateStock(const QString& location, QString& error);

    bool ChangeFlag() const { return m_changed; }

    // --- controls ----------------------------------------------------------------
    QTabWidget* SSActiveTabs1 = nullptr;
    std::array<QLineEdit*, 6> txtEngine{};
    std::array<QRadioButton*, 2> optReserve{};
    QCheckBox* chkLogin = nullptr;
    QLineEdit* txtFont_BarCode = nullptr;
    QPushButton* cmdFont_BarCode = nullptr;
    QCheckBox* chkUseDefBCode = nullptr;
    QCheckBox* chkTurnOffBCode = nullptr;
    QCheckBox* chkShowWR = nullptr;
    QCheckBox* chkMultPart = nullptr;
    QLabel* lblMP1 = nullptr;
    QLabel* lblMP2 = nullptr;
    fpText* fptLoc = nullptr;
    QPushButton* cmdBrowseSelect = nullptr;
    QPushButton* cmdPopulate = nullptr;
    std::array<QRadioButton*, 2> optEmailMode{};
    QPushButton* cmdSMTP = nullptr;
    QCheckBox* chkEmailManager = nullptr;
    QCheckBox* chkEmailFenrow = nullptr;
    QCheckBox* chkEditEmail = nullptr;
    QCheckBox* chkEmailFenrowWeb = nullptr;
    QLineEdit* txtCC = nullptr;
    QLineEdit* txtBCC = nullptr;
    QPushButton* cmdEmailAdvanced = nullptr;
    QRadioButton* optBuiltin = nullptr;
    QRadioButton* optCustom = nullptr;
    QLineEdit* txtCRPath = nullptr;
    QPushButton* cmdBrowseRpt = nullptr;
    QLabel* lblCRPath = nullptr;
    QLabel* lblOracle = nullptr;
    QCheckBox* chkPWONotes = nullptr;
    QCheckBox* chkPWOcfNotes = nullptr;
    QCheckBox* chkWRNotify = nullptr;
    fpText* fptInitial = nullptr;
    fpText* fptReminder = nullptr;
    std::array<QRadioButton*, 3> optDisc{};
    QCheckBox* chkLDRNbpnd = nullptr;
    QCheckBox* chkLDRNbpnd_Issue = nullptr;
    fpText* fptThreshMin = nullptr;
    QPushButton* cmdRouter = nullptr;
    fpText* fptCF = nullptr;
    fpLabel* fptEmail = nullptr;
    std::array<QRadioButton*, 3> opFNRWcfMode{};
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // --- events --------------------------------------------------------------------
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void chkTurnOffBCode_Click();
    void chkUseDefBCode_Click();
    void cmdFont_BarCode_Click();
    void cmdBrowseRpt_Click();
    void cmdSMTP_Click();
    void cmdEmailAdvanced_Click();
    void cmdRouter_Click();
    void cmdBrowseSelect_Click();
    void cmdPopulate_Click();
    void fptCF_LostFocus();
    void fptLoc_LostFocus();
    void EnableMultPartControls();

private:
    void buildTabs();
    void SaveOption(const QString& id, const QString& value);
    void spinMinutes(fpText* field, int delta);
    void reportOptions();
    void enableNotify();
    void enableBypass();
    void enableEmailMode();

    bool m_changed = false;
    bool m_statusEditorOpened = false;   // hidden behind the status editor once
    bool m_loading = false;
    bool m_saveFailed = false;
    QString m_saveError;
    QStringList m_existing{QString()};
};
