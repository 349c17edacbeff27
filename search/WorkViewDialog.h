#pragma once
// The frame the work view dialogs share: a fixed-size dialog with a title
// and a close box only. Their buttons are DialogButtonRow's.

#include <QDialog>
#include <QString>

namespace WorkViewDialog {

inline void SetFrame(QDialog* dialog, const QString& name, const QString& title)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace WorkViewDialog
