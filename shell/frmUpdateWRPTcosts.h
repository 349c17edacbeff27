#pragma once
// "Update Work Request Parts": debits the part lines not yet debited of one
// work request, or of every request in status "S", "Can" or "Com" ("All").
// The frame keeps a second run from starting while one is under way: it
// would take the lines the first had not yet marked.

#include "dialogs/BatchDialog.h"

class QCheckBox;
class QLabel;
class fpText;

class frmUpdateWRPTcosts : public BatchDialog {
    Q_OBJECT
public:
    explicit frmUpdateWRPTcosts(QWidget* parent = nullptr);

    // --- controls ------------------------------------------------------------
    QCheckBox* chkAll = nullptr;       // "All Work Requests", ticked at start
    QLabel* lblWR = nullptr;           // "Work Request #:"
    fpText* fptWR = nullptr;           // the request id, with a lookup button
    QLabel* lblExplain = nullptr;

    // --- events ----------------------------------------------------------------
    void Form_Load();
    void chkAll_Click();
    // Leaving the field: an id above 2147483647 or of no request is emptied.
    void fptWR_LostFocus();
    void cmdOK_Click() override;

    // The Tools menu's "Update Work Request Parts".
    static void mpUpdateWRPT();
};
