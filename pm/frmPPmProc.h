#pragma once
// The procedure dialog ("PM Procedure"): id, description, trade, standard
// units, units per hour, type and account of one PM procedure. The caller
// sets the fields, lRow and the node table that the id is checked against,
// shows it with exec() and reads bCancel and the fields back.

#include <QDialog>

class CodeFieldEditors;
class CorvikNodes;
class QComboBox;
class QGroupBox;
class QPushButton;
class fpDoubleSingle;
class fpText;

class frmPPmProc : public QDialog {
    Q_OBJECT
public:
    explicit frmPPmProc(QWidget* parent = nullptr);

    bool bCancel = true;        // False only after a successful OK
    qint32 lRow = -1;           // the procedure's row, -1 for a new one
    const CorvikNodes* nodes = nullptr;   // the table whose ids are taken

    QGroupBox* fraProcedure = nullptr;
    fpText* fptProcedure = nullptr;
    fpText* fptDescription = nullptr;
    fpText* fptTrade = nullptr;
    fpText* fptStd = nullptr;
    fpDoubleSingle* fpddHours = nullptr;
    QComboBox* cmbProType = nullptr;
    fpText* fptAccount = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;   // hidden
    CodeFieldEditors* codeFields = nullptr;

    // The type code of the list's entry ("EQ", "HK"), `fallback` for another text.
    QString TypeCode(const QString& fallback) const;
    void ShowType(const QString& code);

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void reject() override;
};
