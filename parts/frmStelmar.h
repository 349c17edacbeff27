#pragma once
// The Stelmar parts window: a modeless child window of the main window,
// captioned "Stelmar". It joins the window list on its first activation and
// keeps its placement under "Stelmar".

#include "core/ChildForm.h"

class CommandTable;
class QTreeWidget;

class frmStelmar : public ChildForm {
    Q_OBJECT
public:
    explicit frmStelmar(QWidget* parent = nullptr);
    ~frmStelmar() override;

    QTreeWidget* tvParts = nullptr;   // the parts tree

    void Form_Load() override;
    void Form_Activate() override;

    // Opens the window as a child window of the main window (View/Stelmar).
    static void mpStelmar();
    // Registers mnuStelmar in the main window's table.
    static void RegisterCommands(CommandTable& table);
};
