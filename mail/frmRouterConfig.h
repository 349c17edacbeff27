#pragma once
// "Work Router Configuration": the work router's rules, listed from their
// files when the window opens. A rule is created (New on the grid's popup),
// described, switched on and off (its Enable box), handed to the rule wizard,
// given its notice through the message editor, and deleted. Every change the
// user confirms is written to the rule's file at once; there is no save of
// the whole list. Opened modally by the Options dialog; nothing passes in or
// out.
//
// The window keeps the rule list and a detail copy of the rule being edited:
// selecting a row copies its rule into the detail copy, Save copies it back
// into the list and writes its file. A file that cannot be written or deleted
// is reported and the rule keeps what its file holds.

#include "mail/RouterRule.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;
class ToolBarHost;

class frmRouterConfig : public QDialog {
    Q_OBJECT
public:
    // The rules of `folder` (the installation's Rules folder by default).
    explicit frmRouterConfig(QWidget* parent = nullptr, const QString& folder = RouterRules::DefaultFolder());

    enum Col { ColRuleNo = 1, ColEnable = 2, ColDescription = 3 };

    // --- controls ------------------------------------------------------------------
    SpreadGrid* spdEmail = nullptr;      // "Rule #:", "Enable", "Rule Description"
    QPushButton* cmdClose = nullptr;     // "C&lose", also Escape
    QLabel* lblRuleNo = nullptr;         // the number of the rule being edited
    QLineEdit* txtDescription = nullptr;
    QPushButton* cmdNew = nullptr;       // "New...", never enabled: New is on the popup
    QPushButton* cmdWizard = nullptr;
    QPushButton* cmdBody = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    ToolBarHost* atbWR = nullptr;        // the grid's popup "rtcWR"

    // --- the rules ---------------------------------------------------------------------
    const RouterRuleList& RuleList() const { return m_rules; }
    const RouterRule& DetailCopy() const { return m_detail; }

    // The file operations, on this window's folder.
    void LoadRules();
    static bool FolderExists(const QString& path) { return RouterRules::FolderExists(path); }
    static QString ListRuleFiles(const QString& pattern) { return RouterRules::ListRuleFiles(pattern); }
    static std::optional<qint16> RuleNumberFromFile(const QString& name)
    {
        return RouterRules::RuleNumberFromFile(name);
    }
    static bool HasChildElement(const RouterRules::RuleDocument& element, const QString& name)
    {
        return RouterRules::HasChildElement(element, name);
    }
    // Writes the rule's file; false after telling the user why it failed.
    bool SaveRuleFile(const RouterRule& rule);

    // --- procedures --------------------------------------------------------------------
    void FillRuleGrid();
    void SelectRule(int row);
    void SaveRule();
    void DeleteRule(int row);
    void NewRule();
    QString GetGridRuleNo(int row) const;   // "" for a row without a rule
    QString GetGridEnable(int row) const;   // "1" checked, "0" not

    // --- events ------------------------------------------------------------------------
    void cmdClose_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdWizard_Click();
    void cmdBody_Click();
    void spdEmail_Click(int col, int row);
    void spdEmail_CheckToggled(int col, int row);
    void spdEmail_RightClick(int col, int row, const QPoint& globalPos);
    void atbWR_ToolClick(const QString& sToolId);

    // The row the popup commands act on (the last right-click).
    int PopupRow() const { return m_popupRow; }
    void SetPopupRow(int row) { m_popupRow = row; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int gridRowOf(const QString& ruleNo) const;
    void showEnable(int row, const QString& enable);

    RouterRuleList m_rules;
    RouterRule m_detail;
    bool m_busy = false;
    bool m_firstFill = true;
    bool m_centred = false;
    int m_popupRow = 0;
};
