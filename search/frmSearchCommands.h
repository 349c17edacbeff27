#pragma once
// What the search window's row commands decide without the window.

#include <QList>
#include <QPair>
#include <QString>

namespace modSearchCommands {

// The key list the assignment window and the chooser receive: request ids
// only. sKeys is the selected-keys list for "WR" (its ids are of the first
// selected row's type); when an order row came first, the request rows of
// the selection (type, id in selection order) are taken instead. Empty when
// no request row is selected.
QString RequestKeys(const QString& sKeys, const QList<QPair<QString, QString>>& selected);

} // namespace modSearchCommands
