/*
 * Puts a stretch ahead of the buttons so that spare width pushes them right, and builds named
 * buttons with auto-default switched off.
 */
#include "widgets/DialogButtonRow.h"

#include <QPushButton>

DialogButtonRow::DialogButtonRow(std::initializer_list<QPushButton*> buttons)
{
    addStretch();
    for (QPushButton* b : buttons)
        addWidget(b);
}

QPushButton* DialogButtonRow::Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
