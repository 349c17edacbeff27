#pragma once
// The start-up splash: the product's titles and version on a fixed window
// without caption, centred on the screen and not in the task bar. Shown modal
// (exec) by the start-up; it closes itself when its timer Timer1 fires
// (2,500 ms after loading) or at a click anywhere on it.

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    // The delay of Timer1 for every splash created afterwards (tests shorten it).
    static inline int iTimerInterval = 2500;

    explicit frmSplash(QWidget* parent = nullptr);

    // --- controls ------------------------------------------------------------
    QFrame* fraMainFrame = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* imgPicture = nullptr;
    QLabel* lblTitle = nullptr;       // "Maintenance Management"
    QLabel* lblSubTitle = nullptr;    // "Companion to ARCHIBUS/FM"
    QLabel* lblRegistered = nullptr;  // the registered-trademark sign
    QLabel* lblVersion = nullptr;     // "Version 2.7.2"
    QLabel* lblBuildTitle = nullptr;  // emptied at load
    QTimer* Timer1 = nullptr;

    // --- events ----------------------------------------------------------------
    void Form_Load();
    void Timer1_Timer();
    void fraMainFrame_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
