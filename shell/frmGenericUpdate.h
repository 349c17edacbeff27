#pragma once
// The two whole-database rebuilds of the Tools menu in one small modal dialog:
// sMode "WO_Calc" rolls the costs of the work requests up into their work
// orders, "CF_Names" rewrites every request's assigned-craftsperson text from
// its labour rows. The caller sets sMode, the caption and lblProgress's text.
// The frame keeps a second run from starting while one is under way.

#include "dialogs/BatchDialog.h"

#include <QString>

class CommandTable;
class QLabel;

class frmGenericUpdate : public BatchDialog {
    Q_OBJECT
public:
    explicit frmGenericUpdate(QWidget* parent = nullptr);

    QString sMode;  // "WO_Calc" or "CF_Names"; any other makes Update do nothing

    // --- controls ------------------------------------------------------------
    QLabel* lblProgress = nullptr;

    // --- events ----------------------------------------------------------------
    void Form_Load();
    void cmdOK_Click() override;

    // The Tools menu's commands: the dialog in each mode, modal.
    static void mpUpdateWOcalc();
    static void mpUpdateAssignedCF();
    // Registers mnuToolsUpdateWOcalc, mnuUpdateAssignedCF and mnuToolsUpdateWRPT.
    static void RegisterCommands(CommandTable& table);
};
