#pragma once
// The set-up the work view dialogs share: a fixed-size dialog with a title
// and a close box only, and push buttons that leave the Enter key to the
// dialog's default button.

#include <QDialog>
#include <QPushButton>
#include <QString>

namespace WorkViewDialog {

inline void SetFrame(QDialog* dialog, const QString& name, const QString& title)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace WorkViewDialog
