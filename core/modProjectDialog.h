#pragma once
// The handlers that the project dialogs of both programs share: the main
// program's project dialog and the schema tool's project list.

#include <QString>

class QDialog;
class QWidget;

namespace modProjectDialog {

// Cancel: the dialog's cancel flag is set and the dialog closes.
void cmdCancel_Click(QDialog& dialog, bool& bCancel);
// A click on the list, or on one of its items: when the Open button is
// enabled, the current project becomes the key of the selected item (the
// project file's path); otherwise nothing happens.
void lstvProjects_Click(const QWidget& cmdOpen, const QString& selectedKey, QString& sCurrent);
inline void lstvProjects_ItemClick(const QWidget& cmdOpen, const QString& selectedKey, QString& sCurrent)
{
    lstvProjects_Click(cmdOpen, selectedKey, sCurrent);
}

} // namespace modProjectDialog
