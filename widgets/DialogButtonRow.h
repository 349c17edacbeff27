#pragma once
// The row of command buttons at the foot of a dialog: the buttons flush
// right, in the order given. The dialog makes its buttons (Button below, or
// its own when a button keeps the platform's Enter handling) and sets which
// one is the default; the row only lays them out:
//
//     cmdOK = DialogButtonRow::Button(this, "cmdOK", "OK");
//     cmdOK->setDefault(true);
//     cmdCancel = DialogButtonRow::Button(this, "cmdCancel", "Cancel");
//     layout->addLayout(new DialogButtonRow({cmdOK, cmdCancel}));

#include <QHBoxLayout>
#include <QString>
#include <initializer_list>

class QPushButton;
class QWidget;

class DialogButtonRow : public QHBoxLayout {
public:
    explicit DialogButtonRow(std::initializer_list<QPushButton*> buttons);

    // A push button named as its control that leaves the Enter key to the
    // dialog's default button: it is not an auto-default button, so having
    // the focus does not make it the one Enter presses.
    static QPushButton* Button(QWidget* parent, const char* name, const QString& caption);
};
