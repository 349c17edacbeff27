// Plain stand-ins for routines of the work request window that later files
// define. The window calls them already; a file that defines one of them
// removes its stand-in here.

#include "workrequest/frmDocument.h"

#include "widgets/SpreadGrid.h"

#include <QPlainTextEdit>
#include <QPushButton>

// --- header field editors ---------------------------------------------------------
void frmDocument::ConnectFieldEditors() {}

// --- linked files -----------------------------------------------------------------
void frmDocument::ConnectLinkGrid() {}
void frmDocument::LoadDataLinks() {}
void frmDocument::DisplaySpdLINK() {}

// --- used by saving, the commands and grid editing -------------------------------
void frmDocument::EditRow(const QString&, qint32) {}
void frmDocument::ViewLinkedImage(qint32) {}
void frmDocument::FillSiteFromBuilding(const QString&) {}
void frmDocument::SaveAllLinks() {}
void frmDocument::UpdateSearchSpread() {}
