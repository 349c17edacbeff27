// Plain stand-ins for routines of the work request window that later files
// define. The window calls them already; a file that defines one of them
// removes its stand-in here.

#include "workrequest/frmDocument.h"

#include <QPlainTextEdit>
#include <QPushButton>

// --- commands ----------------------------------------------------------------
// Until the commands are built: Save saves what the window holds, Close closes.
void frmDocument::ConnectCommands()
{
    connect(cmdSave, &QPushButton::clicked, this, &frmDocument::SaveData);
    connect(cmdClose, &QPushButton::clicked, this, [this]() { Unload(); });
}

// --- resource grid editing ------------------------------------------------------
void frmDocument::ConnectGridEditing() {}

// --- status rules -------------------------------------------------------------------
// Called by the header field editors after the status and work order lookups.
void frmDocument::EnforceRules() {}
