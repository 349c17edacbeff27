#pragma once
// Making a new work request or work order and opening the windows that show
// requests and orders. The records themselves are made by core/modTavrinDocs.h;
// the open-documents table that tells which windows are open lives there too.

#include <QString>
#include <QtGlobal>

namespace modTavrin {

// Creates the records of a mode and opens the window on the new id (also an
// empty one):
//   0 a bare request (GetNewWRID with "-1"),
//   1 a request in a new work order (GetNewWRID with an empty order),
//   2 a request in the order sWO (an empty sWO makes a new order as in mode 1
//     and receives its id),
//   3 a bare work order (GetNewWOID; sWO, bIssue and bCompleted unused);
// any other mode does nothing. The callers, not this, set the last-new globals.
void NewDocument(qint16 iMode, QString& sWO, bool bIssue, bool bCompleted);

// A new work request (work order) window on the id, shown modeless in the
// main window; the window loads its record when it is shown.
void OpenWRDocument(const QString& sKey);
void OpenWODocument(const QString& sKey);

// The request (order) of search result row lRow (gaResults): the first open
// window whose open-documents entry holds that id comes forward, else a new
// window opens on it. A row without id does nothing. Since a request window's
// entry also holds its order, OpenResultWO may bring a request window forward.
void OpenResultWR(qint32 lRow);
void OpenResultWO(qint32 lRow);

} // namespace modTavrin
