#pragma once
// New work requests and work orders, and the table of open document windows.
//
// A new row is never built in memory: the service inserts a skeleton row that
// carries a one-off creation tag in tvn_instance, reads the generated id back
// by that tag and stamps the row's status and dates. The windows that show
// the new rows are opened by core/modTavrinDocWindows.h (NewDocument) through
// the openers that the window modules register (core/DocumentOpeners.h).
//
// The open-documents table gaOpenDocs holds one entry per work request or
// work order window loaded since the table was last emptied; element 0 is
// never used, an entry's number is the slot its window keeps in lComPtr.
// Closing a window only blanks its entry; the table is emptied only by
// ResetOpenDocs (the search window's later activations) once it holds 50 or
// more entries and no document window is open.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <QtGlobal>

// One open document window's entry. Dates and times never set are null.
struct OpenDocEntry {
    QString sDocKey;          // "WR" or "WO" and the window's id, trimmed; empty once closed
    QString sCaption;         // the window's caption, written at each activation
    bool bRefresh = false;    // the entry holds values handed over to the other window
    qint32 lWRID = 0;         // the request of a work request window
    qint32 lWOID = 0;         // the order of a work order window, or of the request
    QDate dtCompletedDate;
    QTime dtCompletedTime;
    QString sCompletedBy;
    QString sStatus;          // a completed work order leaves "Com"
    QDate dtIssuedDate;
    QTime dtIssuedTime;
    QString sAuthorized;      // the request's requestor (the order's authorizing name)
    QString sBlID;            // the request's building
    QString sContact;         // the request's requestor (the order's contact)
};

// The arguments of the last new document made through the New command or the
// new-request chooser; its callers set them right after NewDocument.
inline qint16 giLastNewMode = 0;
inline QString gsLastNewWO;
inline bool gbLastNewIssue = false;
inline bool gbLastNewCompleted = false;

// The open-documents table: bounds 0 to giOpenDocCount.
inline QVector<OpenDocEntry> gaOpenDocs = QVector<OpenDocEntry>(1);
inline qint16 giOpenDocCount = 0;

namespace modTavrin {

// The most entries the table takes (its count is 16-bit); AddOpenDoc refuses more.
inline constexpr qint16 kMaxOpenDocs = 32767;
// ResetOpenDocs empties the table only from this many entries on.
inline constexpr qint16 kOpenDocsResetAt = 50;

// The creation tag of a new row: the process number, a counter of the run
// and 64 random bits, each ended by a separator, then the computer's name,
// so that no two creations, in one program, in two programs or on two
// computers, share a tag. At most kInstanceTagWidth characters (the width of
// tvn_instance); never "WR" or "UC".
inline constexpr qsizetype kInstanceTagWidth = 64;
QString NewInstanceTag();

// Every row of a new document is made in one transaction: when a statement
// fails (its box shown) or changes no row, everything is rolled back and the
// result is empty; a row that cannot be read back by its tag rolls back and
// ends the program ("Cannot obtain a unique ... ID").

// Inserts a bare work order and returns its wo_id.
QString GetNewWOID();

// Inserts a work request and returns its wr_id (empty when it failed).
// sWO "-1": a request without order, status "R". sWO empty: a new work order
// first (its id written back into sWO once everything is made), assigned and
// issued now when bIssue; the request "I", "AA", or "Com" with both completed
// now when bCompleted. sWO an existing wo_id: the request in it, "I" or "AA";
// the order untouched. A sWO that is not a whole number or names no work
// order inserts nothing: "There is no work order <sWO>." (severity 0) and an
// empty result.
// The request is always requested now, sync flag "I", and carries the user's
// maintenance department when the login restricts the user to one.
QString GetNewWRID(QString& sWO, bool bIssue, bool bCompleted);

// Appends an empty entry and returns its slot; 0 (no entry) when the table is full.
qint16 AddOpenDoc();
// Blanks the entry of a closing window (key, request and order); the caption
// and the handed-over values stay and the entry is not reused. A slot
// outside the table is ignored.
void ClearOpenDoc(qint32 lSlot);
// The entry of a slot, or nullptr for slot 0 and slots outside the table.
OpenDocEntry* OpenDoc(qint32 lSlot);
// Empties the table when it holds kOpenDocsResetAt or more entries and no
// work request or work order window is loaded.
void ResetOpenDocs();

// Resets the globals of this header (tests).
void ResetDocGlobals();

} // namespace modTavrin
