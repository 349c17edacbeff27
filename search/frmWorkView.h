#pragma once
// "WorkView Manager": the modal dialog in which the user creates, names,
// describes, deletes, groups and orders the work views, picks their icons,
// marks the default view and the web import views and chooses a view's
// columns. It edits the working copy gaWorkViewEdit and writes TVN_WORKVIEW
// only on OK, in one transaction; a failed write keeps the dialog open with
// the user's edits. Cancel, Esc and the close box write nothing.
//
// The opener sets bMode (add mode: the dialog starts with a new view), shows
// it with exec() and reads bCancel and, in add mode, iNewID.

#include <QDialog>
#include <QtGlobal>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class fpText;

class frmWorkView : public QDialog {
    Q_OBJECT
public:
    explicit frmWorkView(QWidget* parent = nullptr);

    bool bMode = false;     // add mode
    bool bCancel = true;    // false only after a successful OK
    qint16 iNewID = 0;      // position of the last view OK inserted, 0 when none

    QListWidget* lstAvail = nullptr;
    QComboBox* cmbGroups = nullptr;
    QListWidget* lstAssigned = nullptr;
    QPushButton* cmdAdd = nullptr;       // ">>"
    QPushButton* cmdRemove = nullptr;    // "<<"
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdDelete = nullptr;
    QGroupBox* frameWorkView = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblIcon = nullptr;
    QLabel* lblIconWeb = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtDescription = nullptr;
    fpText* fptIcon = nullptr;
    fpText* fptIconWeb = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QCheckBox* chkDefault = nullptr;
    QCheckBox* chkWebImport = nullptr;
    QPushButton* cmdSet = nullptr;          // "&Apply"
    QPushButton* cmdSelectFields = nullptr; // "Select &Fields"
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The position of the current view in the working copy (0: none).
    qint16 CurrentView() const { return m_curPos; }

    void Form_Activate();
    void FillLists();
    void LoadAssigned();
    void SetButtons();
    void ShowWorkView();
    void ApplyWorkView();
    void ClearWorkView();
    void EnableWorkView(bool bEnable);
    void EnableWebIcon();

    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdSet_Click();
    void cmdSelectFields_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Esc and the close box: Cancel

private:
    void pickView(QListWidget* list);
    void moveAssigned(bool bUp);
    // The group chosen in cmbGroups: its wv_id (0 when none).
    qint32 chosenGroupId() const;
    // The icon field's number held within 1 to the icon count, or 0 when empty.
    void spinIcon(fpText* field, int step, bool web);
    void iconLeft(fpText* field);
    // Loads the preview of icon n; reports a missing file when bReport.
    void loadPreview(fpText* field, QLabel* image, bool bReport, bool web);

    bool m_firstActivate = true;
    QListWidget* m_curList = nullptr;   // the list the current view was picked from
    qint16 m_curPos = 0;
};
