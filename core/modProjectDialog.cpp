/*
 * Dialog click handlers that pass their result back through the caller's references.
 */
#include "core/modProjectDialog.h"

#include <QDialog>
#include <QWidget>

namespace modProjectDialog {

void cmdCancel_Click(QDialog& dialog, bool& bCancel)
{
    // Set before done(), whose finished and rejected signals may run code that reads it.
    bCancel = true;
    dialog.done(QDialog::Rejected);
}

void lstvProjects_Click(const QWidget& cmdOpen, const QString& selectedKey, QString& sCurrent)
{
    if (!cmdOpen.isEnabled())
        return;
    sCurrent = selectedKey;
}

} // namespace modProjectDialog
