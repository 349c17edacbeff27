#pragma once
// Status e-mail: the per-status switches and message templates of TVN_STATUS,
// held in memory for the open project.

#include <QList>
#include <QString>
#include <QtGlobal>

// One status of TVN_STATUS with its e-mail switch and template.
struct StatusEmailEntry {
    qint16 enableEmail = 0;  // only 1 announces a change into this status
    QString status_id;
    QString description;
    QString default_message;
};

// The status e-mail table, in the order of the loading query (0-based list);
// rebuilt at every project open, edited in place by the template editor.
inline QList<StatusEmailEntry> gaStatusEmail;

namespace modEmail {

// Rebuilds gaStatusEmail from TVN_STATUS (project open). Leaves the hourglass
// on for the caller to restore.
void LoadEmailOptions();

// Empties gaStatusEmail (tests).
void ResetEmailGlobals();

} // namespace modEmail
