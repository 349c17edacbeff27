#pragma once
// "Date/Number Ranges": limits the searches to a span of one date column and
// a span of request or order numbers. The main window's Range command
// (mpRange) fills it from the range globals, shows it modal and stores the
// result back; OK (iMode 1) and Cancel (iMode 0, also Esc and the close box)
// both leave it hidden for the caller to read.

#include <QDate>
#include <QDialog>

class CommandTable;
class QGroupBox;
class QPushButton;
class QRadioButton;
class fpDateTime;
class fpText;

class frmRange : public QDialog {
    Q_OBJECT
public:
    explicit frmRange(QWidget* parent = nullptr);

    qint16 iDateType = 0;  // the date kind (0..5)
    qint16 iNumType = 0;   // 0 request numbers, 1 order numbers
    qint16 iMode = 0;      // 1 after OK, 0 after Cancel

    QGroupBox* fraDate = nullptr;
    QGroupBox* fraNum = nullptr;
    fpDateTime* fpdFrom = nullptr;
    fpDateTime* fpdTo = nullptr;
    fpText* fptNumFrom = nullptr;
    fpText* fptNumTo = nullptr;
    QRadioButton* optDate[6] = {};
    QRadioButton* optNum[2] = {};
    QPushButton* cmdOpen = nullptr;    // "OK"
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClear = nullptr;

    // The search mode the dialog follows (the search window's ioptSelect; 0 without it).
    static int SearchMode();
    // The whole number a range field's text stands for: 0 unless it begins
    // with a digit; a fraction rounded half to even.
    static qint32 RangeNumber(const QString& text);
    // A reversed span loses its start: the From date when To is earlier, the
    // From number when it is greater than a To number (both given).
    static void ValidateRangeValues(QDate& from, const QDate& to, QString& numFrom, const QString& numTo);

    // Selects the kinds handed in, empties fields holding 0 and sets the
    // captions and offered dates by the search mode.
    void Form_Activate();
    void ValidateRanges();
    void optDate_Click(int index);
    void optNum_Click(int index);
    void cmdOpen_Click();
    void cmdCancel_Click();
    void cmdClear_Click();

    // The Range command and the range label (mnuRange).
    static void mpRange();
    // "(Range Applied)" and the login-filter note, as the range stands.
    static QString RangeLabel();
    static void RegisterCommands(CommandTable& table);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    bool m_loading = false;
};
