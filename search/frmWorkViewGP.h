#pragma once
// "WorkView Manager (Groups)": the modal dialog that adds, renames and
// deletes the groups of work views (the sections of the search window's
// work-view bar). It edits the working copy gaWorkViewEdit and writes
// TVN_WORKVIEW only on OK, in one transaction; a failed write keeps the
// dialog open. The first group of the list is protected. Cancel, Esc and the
// close box write nothing.

#include <QDialog>
#include <QtGlobal>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmWorkViewGP : public QDialog {
    Q_OBJECT
public:
    explicit frmWorkViewGP(QWidget* parent = nullptr);

    bool bCancel = true;   // false only after a successful OK

    QListWidget* lstAvail = nullptr;   // "WorkView Groups:"
    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;      // "Group Name:", 25 characters
    QPushButton* cmdSet = nullptr;     // "&Set"
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    qint16 CurrentGroup() const { return m_curPos; }

    void Form_Activate();
    void FillGroups();
    void SetButtons();
    void ShowGroup();
    void ApplyGroup();
    void ClearGroup();
    void EnableGroup(bool bEnable);

    void lstAvail_Click();
    void cmdSet_Click();
    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Esc and the close box: Cancel

private:
    bool m_firstActivate = true;
    qint16 m_curPos = 0;   // the current group's position in the working copy
};
