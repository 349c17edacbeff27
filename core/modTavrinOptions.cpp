/*
 * Loads a project's options into globals, driven by two tables that tie a stored name to its
 * global, parsing and defaults. LoadOptions first resets the globals, so nothing of the previous
 * project shows through except where a table entry says to keep it. It then overlays the rows of
 * TVN_OPTIONS, derives the bar-code font, reads the per-user values and fills defaults into texts
 * still empty. A new option is mostly a new table entry, since reset and load both walk the
 * tables.
 */
#include "core/modTavrinOptions.h"

#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "platform/ui.h"

namespace modTavrin {

namespace {

using P = OptionParse;

// Leaves the number pointer null, as numberOption leaves the text pointer null. The loops choose
// the branch by testing `text`, so an entry must set exactly one of the two.
OptionDef textOption(const char* id, P parse, QString* global, const char* resetText = "",
                     const char* emptyDefault = nullptr, bool reset = true)
{
    return OptionDef{id, parse, global, nullptr, reset, resetText, 0, emptyDefault};
}

OptionDef numberOption(const char* id, qint16* global, qint16 resetNumber, bool reset = true)
{
    return OptionDef{id, P::Number, nullptr, global, reset, "", resetNumber, nullptr};
}

const QString kDisabled = QStringLiteral("Disabled");

} // namespace

const QList<OptionDef>& OptionTable()
{
    // Holds addresses of the globals, so a write through an entry changes the option itself.
    // Identifiers must be upper case here, because LoadOptions upper-cases the stored id before
    // comparing.
    static const QList<OptionDef> table = {
        textOption("PARTS_RES", P::Text, &gsOptPartsRes),
        textOption("PARTS_MODE", P::Text, &gsOptPartsMode, "", "S"),
        textOption("FORCE_LOGN", P::Text, &gsOptForceLogin),
        textOption("FEAT_CRVK", P::Upper, &gsOptFeatCorvik),
        textOption("FEAT_PART", P::Upper, &gsOptFeatPart),
        textOption("FEAT_OPTS", P::Upper, &gsOptFeatOpts),
        textOption("FONT_BCODE", P::Upper, &gsOptBarcodeFont),
        textOption("STELMAR_WR", P::Upper, &gsOptStelmarWR),
        textOption("EMAIL_MAN", P::Upper, &gsOptEmailMgr),
        textOption("EMAIL_FNR", P::Upper, &gsOptEmailFenrow),
        textOption("EMAIL_WFNRW", P::Upper, &gsOptEmailWeb, "", nullptr, false),
        textOption("EMAIL_EDIT", P::Upper, &gsOptEmailEdit),
        textOption("EMAIL_CC", P::CC, &gsOptEmailCC),
        textOption("EMAIL_BCC", P::BCC, &gsOptEmailBCC),
        textOption("EMAIL_TYPE", P::Text, &gsOptEmailType, "", "M"),
        textOption("EMAIL_SMTP_SRV", P::Text, &gsOptSmtpServer, "", nullptr, false),
        numberOption("EMAIL_SMTP_PORT", &giOptSmtpPort, 0, false),
        textOption("WFNRW_DEC", P::Text, &gsOptWebDecision),
        textOption("THRESH_MIN", P::Text, &gsOptSearchThreshold, "", "200"),
        numberOption("PWO_NOTES", &giOptPrintNotes, 0),
        numberOption("PWO_CFNOTES", &giOptPrintCFNotes, 0),
        textOption("PWO_SIG1", P::Text, &gsOptSig1, "0"),
        textOption("PWO_SIG2", P::Text, &gsOptSig2, "0"),
        textOption("PWO_SIG3", P::Text, &gsOptSig3, "0"),
        textOption("LDRN_BPND", P::Text, &gsOptBypassNew, "0"),
        textOption("LDRN_BPND_I", P::Text, &gsOptBypassNewIssue, "0"),
        textOption("DEF_WOTYPE", P::Text, &gsOptDefWOType, "", "OD"),
        textOption("DFO_1", P::Text, &gsOptDFO1),
        textOption("DFO_2", P::Text, &gsOptDFO2),
        numberOption("FNRW_COM", &giOptFenrowCom, 14),
        textOption("FNRW_CF", P::Text, &gsOptFenrowCFMode, "A"),
        textOption("ROUTER_ONCALLCF", P::Text, &gsOptOnCallCF),
    };
    return table;
}

const QList<UserOptionDef>& UserOptionTable()
{
    // The \Printer entries are not reset, so they hold the previous values until LoadOptions reads
    // that group at its end.
    static const QList<UserOptionDef> table = {
        {"\\Options", "RPTS_CUSTW", &gsOptCustomWO, nullptr, "B", 0, true},
        {"\\Options", "RPTS_CRPTH", &gsOptCrystalPath, nullptr, "", 0, true},
        {"\\Options", "NOTIF_ENBL", nullptr, &giOptNotifyEnable, "", 0, true},
        {"\\Options", "NOTIF_REM", nullptr, &giOptNotifyReminder, "", 0, true},
        {"\\Options", "NOTIF_CHECK", nullptr, &giOptNotifyCheck, "", 0, true},
        {"\\Printer", "DeviceName", &gsPrinterDevice, nullptr, "", 0, false},
        {"\\Printer", "Orientation", nullptr, &giPrintOrientation, "", 1, false},
        {"\\Printer", "PrintAttach", nullptr, &giPrintAttach, "", 1, false},
        {"\\Printer", "PrintWO", nullptr, &giPrintWO, "", 1, false},
    };
    return table;
}

QString ParseOptionText(OptionParse parse, const QString& value)
{
    switch (parse) {
    case P::Upper:
        return value.toUpper();
    // " Disabled " becomes "Disabled" here, while the BCC case below keeps it with its blanks. A
    // missing row never gets this far: its global stays at the empty reset text.
    case P::CC:
        // Blank or "Disabled" once trimmed: no copies. A used value is kept as read.
        return (value.trimmed().isEmpty() || value.trimmed() == kDisabled) ? kDisabled : value;
    case P::BCC:
        // Only the untrimmed value is compared with "Disabled".
        return (value.trimmed().isEmpty() || value == kDisabled) ? kDisabled : value;
    case P::Text:
    case P::Number:
        break;
    }
    return value;
}

std::optional<qint16> ParseOptionNumber(const QString& value)
{
    bool ok = false;
    // toShort refuses what does not fit 16 bits or is not whole: " 14 " gives 14, while "40000",
    // "1.5" and empty text give no value.
    const qint16 n = value.trimmed().toShort(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QString BarcodeFontFor(const QString& optBarcodeFont)
{
    // Both sides are upper case because FONT_BCODE is stored upper-cased; the mixed-case text
    // would not match.
    if (optBarcodeFont == QStringLiteral("**Use Default BarCode**").toUpper())
        return QStringLiteral("Bar Code 39 f").toUpper();
    return optBarcodeFont;
}

void ResetOptions()
{
    for (const OptionDef& o : OptionTable()) {
        if (!o.reset)
            continue;
        if (o.text)
            *o.text = QString::fromLatin1(o.resetText);
        else
            *o.number = o.resetNumber;
    }
    // Clears to empty or 0, not to the entry's default. RPTS_CUSTW is empty after this and becomes
    // "B" when readUserValues finds no stored value.
    for (const UserOptionDef& u : UserOptionTable()) {
        if (!u.reset)
            continue;
        if (u.text)
            u.text->clear();
        else
            *u.number = 0;
    }
    // Not options, but cleared here and set again by the loads after it.
    gbBlockAmounts = false;
    gsEqUseField.clear();
    giRemindMinutes = 0;
}

namespace {

void readUserValues(const char* subkey)
{
    for (const UserOptionDef& u : UserOptionTable()) {
        // Takes one group per call, so that LoadOptions can read \Options and \Printer at
        // different points.
        if (qstrcmp(u.subkey, subkey) != 0)
            continue;
        const QString section = gsRegKey + QString::fromLatin1(u.subkey);
        const QString name = QString::fromLatin1(u.name);
        if (u.text) {
            *u.text = modRegfunctions::GetRegValue(section, name, QString::fromLatin1(u.defaultText))
                          .toString();
        } else {
            // The default serves twice: for a missing value, and for one that does not parse. An
            // Orientation of "abc" gives 1.
            const QVariant v = modRegfunctions::GetRegValue(section, name, QString::number(u.defaultNumber));
            *u.number = ParseOptionNumber(v.toString()).value_or(u.defaultNumber);
        }
    }
}

} // namespace

void LoadOptions()
{
    platform::setWaitCursor(true);  // the project opening restores it after all its loads
    ShowLoadStatus(QStringLiteral("Loading Options..."));

    // Must come before the rows are read: an option without a row is not touched by the loop below
    // and keeps what the reset gave it.
    ResetOptions();

    {
        clsDBINST q;
        q.sSql(QStringLiteral("select * from TVN_OPTIONS"));
        while (goDB().SnapshotOK(q.inst)) {
            const QString id = goDB().GetField(QStringLiteral("option_id"), q.inst).toUpper();
            // A row whose id matches no entry is passed over. If an id occurs in two rows, the one
            // read later wins.
            for (const OptionDef& o : OptionTable()) {
                if (id != QLatin1String(o.id))
                    continue;
                const QString value = goDB().GetField(QStringLiteral("option_value"), q.inst);
                // A number that does not parse leaves the global alone, so a bad FNRW_COM stays at
                // its reset value of 14.
                if (o.text) {
                    *o.text = ParseOptionText(o.parse, value);
                } else if (const auto n = ParseOptionNumber(value)) {
                    *o.number = *n;
                }
                break;
            }
            goDB().MoveNext(q.inst);
            platform::yield();
        }
    }

    // Has to follow the row loop, which fills gsOptBarcodeFont; the option itself keeps the stored
    // choice, and gsBarcodeFont holds the font to use.
    gsBarcodeFont = BarcodeFontFor(gsOptBarcodeFont);

    readUserValues("\\Options");

    // An empty stored value counts as a missing row.
    for (const OptionDef& o : OptionTable()) {
        // Done after the loop so that one test covers both a missing row and an empty value:
        // THRESH_MIN becomes "200" either way. A value of blanks is not empty and stays as read.
        if (o.emptyDefault && o.text && o.text->isEmpty())
            *o.text = QString::fromLatin1(o.emptyDefault);
    }

    readUserValues("\\Printer");
}

void ResetOptionGlobals()
{
    // ResetOptions skips entries marked as kept, so their globals are set by hand below. A new
    // entry of that kind needs its own line here.
    ResetOptions();
    gsOptEmailWeb.clear();
    gsOptSmtpServer.clear();
    giOptSmtpPort = 0;
    gsPrinterDevice.clear();
    giPrintOrientation = 1;
    giPrintAttach = 1;
    giPrintWO = 1;
    gsBarcodeFont.clear();
}

} // namespace modTavrin

namespace modTavrin {

void ShowLoadStatus(const QString& text)
{
    // The text is set before the yield, which gives the window its chance to paint it before the
    // load goes on.
    MainLink::SetPanel(QStringLiteral("Status"), text);
    platform::yield();
}

} // namespace modTavrin
