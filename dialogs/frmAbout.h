#pragma once
// The About box: the program's version, the ARCHIBUS version found at
// start-up, the product schema version the program requires, the project it
// is connected to, a link to the support page and a button that starts the
// system information program. A fixed dialog centred on its owner, shown
// modal (exec) by the Help menus.
//
// The system information program is configured in the machine settings, as
// on Windows: HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools\MSINFO value
// "PATH" (a command line), else ...\Shared Tools Location value "MSINFO" (a
// folder holding MSINFO32.EXE). When neither is set the button is disabled.

#include "widgets/URLLink.h"

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <array>

class QFrame;
class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // Registry roots as the callers of GetKeyValue pass them.
    // (the values of cRegistry's, mapped to the hives by cRegistry::RootOf).
    static constexpr qint32 HKEY_CLASSES_ROOT = qint32(0x80000000u);
    static constexpr qint32 HKEY_CURRENT_USER = qint32(0x80000001u);
    static constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002u);

    // The product schema version the program requires.
    static inline const QString RequiredDbVersion = QStringLiteral("123");

    explicit frmAbout(QWidget* parent = nullptr);

    // The defaults of the program's hyperlinks (shown text "Tavrin", the
    // support page, the tooltip and the title of the error box).
    static URLLink::Defaults LinkDefaults();

    // --- controls ------------------------------------------------------------
    QLabel* Image1 = nullptr;
    std::array<QLabel*, 2> lblTitle{};
    QLabel* lblVersion = nullptr;
    URLLink* URLLink1 = nullptr;
    std::array<QFrame*, 2> Line1{};
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblAFMver = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblFMWDBver = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblDB = nullptr;

    // The five notice lines, joined by carriage returns (the label shows them
    // as lines).
    QString sDisclaimer;

    // --- events and procedures ----------------------------------------------
    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    // Starts the system information program, or says that it cannot.
    void StartSysInfo();
    // Reads a text value; true when it was read. A missing key or value, an
    // unknown root or a value that is not text gives "" and false. The text
    // ends before its first NUL character.
    static bool GetKeyValue(qint32 root, const QString& keyPath, const QString& valueName,
                            QString& text);
};
