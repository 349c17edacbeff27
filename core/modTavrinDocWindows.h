#pragma once
// Making a new work request or work order and opening its window. The records themselves are made by core/modTavrinDocs.h;
// the open-documents table that tells which windows are open lives there too. The windows open through their
// registered openers (core/DocumentOpeners.h).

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

} // namespace modTavrin
