#pragma once
// Options: the rows of TVN_OPTIONS shared by every user of a project database,
// and the per-user \Options and \Printer values, held in globals that every
// window reads directly. Only LoadOptions and the Options dialog assign them.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// --- Options of TVN_OPTIONS --------------------------------------------------
inline QString gsOptPartsRes;         // PARTS_RES
inline QString gsOptPartsMode;        // PARTS_MODE, "S" when empty
inline QString gsOptForceLogin;       // FORCE_LOGN
inline QString gsOptFeatCorvik;       // FEAT_CRVK (upper)
inline QString gsOptFeatPart;         // FEAT_PART (upper)
inline QString gsOptFeatOpts;         // FEAT_OPTS (upper)
inline QString gsOptBarcodeFont;      // FONT_BCODE (upper)
inline QString gsOptStelmarWR;        // STELMAR_WR (upper)
inline QString gsOptEmailMgr;         // EMAIL_MAN (upper)
inline QString gsOptEmailFenrow;      // EMAIL_FNR (upper)
inline QString gsOptEmailWeb;         // EMAIL_WFNRW (upper), kept across projects
inline QString gsOptEmailEdit;        // EMAIL_EDIT (upper)
inline QString gsOptEmailCC;          // EMAIL_CC, "Disabled" when blank
inline QString gsOptEmailBCC;         // EMAIL_BCC, "Disabled" when blank
inline QString gsOptEmailType;        // EMAIL_TYPE, "M" when empty
inline QString gsOptSmtpServer;       // EMAIL_SMTP_SRV, kept across projects
inline qint16 giOptSmtpPort = 0;      // EMAIL_SMTP_PORT, kept across projects
inline QString gsOptWebDecision;      // WFNRW_DEC
inline QString gsOptSearchThreshold;  // THRESH_MIN, "200" when empty
inline qint16 giOptPrintNotes = 0;    // PWO_NOTES
inline qint16 giOptPrintCFNotes = 0;  // PWO_CFNOTES
inline QString gsOptSig1 = QStringLiteral("0");            // PWO_SIG1
inline QString gsOptSig2 = QStringLiteral("0");            // PWO_SIG2
inline QString gsOptSig3 = QStringLiteral("0");            // PWO_SIG3
inline QString gsOptBypassNew = QStringLiteral("0");       // LDRN_BPND
inline QString gsOptBypassNewIssue = QStringLiteral("0");  // LDRN_BPND_I
inline QString gsOptDefWOType;        // DEF_WOTYPE, "OD" when empty
inline QString gsOptDFO1;             // DFO_1
inline QString gsOptDFO2;             // DFO_2
inline qint16 giOptFenrowCom = 14;    // FNRW_COM
inline QString gsOptFenrowCFMode = QStringLiteral("A");    // FNRW_CF
inline QString gsOptOnCallCF;         // ROUTER_ONCALLCF

// --- Per-user values (\Options and \Printer of the per-user key) --------------
inline QString gsOptCustomWO;         // \Options RPTS_CUSTW, default "B"
inline QString gsOptCrystalPath;      // \Options RPTS_CRPTH
inline qint16 giOptNotifyEnable = 0;  // \Options NOTIF_ENBL
inline qint16 giOptNotifyReminder = 0;// \Options NOTIF_REM
inline qint16 giOptNotifyCheck = 0;   // \Options NOTIF_CHECK
inline QString gsPrinterDevice;       // \Printer DeviceName
inline qint16 giPrintOrientation = 1; // \Printer Orientation (1 portrait, 2 landscape)
inline qint16 giPrintAttach = 1;      // \Printer PrintAttach
inline qint16 giPrintWO = 1;          // \Printer PrintWO

// The bar-code font in use on printed work orders.
inline QString gsBarcodeFont;

// Countdown of the web-request notice, in minutes; cleared with the options.
inline qint16 giRemindMinutes = 0;

namespace modTavrin {

// How the stored text of an option becomes its global.
enum class OptionParse {
    Text,    // as read
    Upper,   // upper-cased
    Number,  // a 16-bit whole number
    CC,      // "Disabled" when blank (after trimming) or "Disabled"
    BCC,     // "Disabled" when blank, or exactly "Disabled"
};

// One option of TVN_OPTIONS: identifier (upper case), parsing, its global (a
// text or a 16-bit number), the value the reset gives it, whether the reset
// touches it at all, and the default filled in when its value is empty after
// the load (nullptr for none).
struct OptionDef {
    const char* id;
    OptionParse parse;
    QString* text;          // every parse but Number
    qint16* number;         // Number
    bool reset;             // false: kept from the project opened before
    const char* resetText;  // reset value of a text global
    qint16 resetNumber;     // reset value of a number global
    const char* emptyDefault;
};

// One per-user value below the per-user key: subkey ("\Options" or
// "\Printer"), value name, its global, its default, and whether ResetOptions
// clears it (to empty text or 0).
struct UserOptionDef {
    const char* subkey;
    const char* name;
    QString* text;          // text values
    qint16* number;         // number values
    const char* defaultText;
    qint16 defaultNumber;
    bool reset;
};

// The options of TVN_OPTIONS, in the order the load tests them.
const QList<OptionDef>& OptionTable();
// The per-user values, \Options first, each group in its reading order.
const QList<UserOptionDef>& UserOptionTable();

// The parsing rules. A Number that is not a whole number in the 16-bit range
// gives no value (the global then keeps its reset value).
QString ParseOptionText(OptionParse parse, const QString& value);
std::optional<qint16> ParseOptionNumber(const QString& value);

// The bar-code font that a FONT_BCODE value puts into use.
QString BarcodeFontFor(const QString& optBarcodeFont);

// Sets every option global to its reset value (EMAIL_WFNRW, EMAIL_SMTP_SRV and
// EMAIL_SMTP_PORT keep theirs); also clears gbBlockAmounts, gsEqUseField and
// giRemindMinutes.
void ResetOptions();

// Reads TVN_OPTIONS and the per-user values into the globals (project open).
void LoadOptions();

// Sets every global of this header to its value at program start (tests),
// including the ones that ResetOptions keeps.
void ResetOptionGlobals();

// Shows a progress text of the project loads in the main window's "Status"
// panel and lets the window repaint once.
void ShowLoadStatus(const QString& text);

} // namespace modTavrin
