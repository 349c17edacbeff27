#pragma once
// The notice of new web-based work requests ("Tavrin Notification"). The
// search window's reminder timer shows it modal (exec) and deletes it; the
// notice talks to the timer only through giRemindMinutes: OK sets it to the
// configured reminder interval, "Remind me in..." to the interval chosen in
// the combo box, Dismiss to 0. Closing it by its title bar (or Esc) sets
// nothing.

#include <QDialog>
#include <QList>
#include <QString>
#include <QtGlobal>

class QComboBox;
class QLabel;
class QPushButton;

class frmNotify : public QDialog {
    Q_OBJECT
public:
    explicit frmNotify(QWidget* parent = nullptr);

    // One entry of the reminder combo box and the interval it sets.
    struct ReminderChoice {
        const char* text;
        qint16 minutes;
    };
    // The choices in list order.
    static const QList<ReminderChoice>& ReminderChoices();

    // --- controls ------------------------------------------------------------
    QLabel* Image1 = nullptr;          // the notice's picture, stretched into a bordered frame
    QLabel* Label1 = nullptr;          // "You have new Web Based Work Requests.", bold
    QLabel* lblDesc = nullptr;         // the OK button's reminder interval
    QPushButton* cmdOK = nullptr;      // the default button
    QPushButton* cmdRemindIn = nullptr;
    QComboBox* cmbReminder = nullptr;  // the reminder choices, "5 Minutes" at first
    QPushButton* cmdDismiss = nullptr;

    // --- events ----------------------------------------------------------------
    void Form_Load();
    void cmdOK_Click();
    void cmdRemindIn_Click();
    void cmdDismiss_Click();
};
