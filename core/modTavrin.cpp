/*
 * Starts the program: it stores and parses the command line, locates the ARCHIBUS installation,
 * reads its security letter and opens the main window. SetCommandLine and the two hook setters
 * take effect only when called before Main. Main parses the line before it looks for ARCHIBUS,
 * because -av and -al fill gsAfmVersion and gsAfmPath, and a filled global switches off that part
 * of the detection. Results are left in shared globals that the later steps read. The remaining
 * functions are small helpers for paths, captions, units, user names and the edit menu.
 */
#include "core/modTavrin.h"

#include "core/CommandTable.h"
#include "core/cRegistry.h"
#include "core/modDbLogin.h"
#include "core/modRegfunctions.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinLog.h"
#include "core/modZTQ.h"
#include "platform/clipboard.h"
#include "platform/folders.h"
#include "platform/regional.h"
#include "platform/registry.h"
#include "platform/singleinstance.h"
#include "platform/text.h"
#include "platform/ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QWidget>
#include <cmath>
#include <optional>

namespace modTavrin {

namespace {

// Filled by SetCommandLine; ParseCommandLine and CommandLineHas work on this copy, and it is empty
// until then.
QString g_commandLine;
MainWindowFactory g_mainWindowFactory;
SplashRunner g_splashRunner;
// The full path that Main builds from the program folder, whereas gsHelpFile holds the bare file
// name.
QString g_helpFile;

// GetAfm14Version lists the subkeys of this key, and GetAfm14Path reads the values of one of them.
const QString kAfm14Key = QStringLiteral("SOFTWARE\\Archibus\\ARCHIBUS/FM 14");

using modZTQ::Val;

// The leading number of a text read from a file, when it lies within
// [lo, hi] (an out-of-range value counts as absent: converting it would
// overflow); a text without a number gives 0 as Val does.
std::optional<double> NumberInRange(const QString& text, double lo, double hi)
{
    const double v = Val(text);
    // The isfinite test is needed for NaN, which would pass both comparisons because each of them
    // is false for it.
    if (!std::isfinite(v) || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// The shortest decimal text of a number ("12", "12.5", "1E+20").
QString NumberText(double v)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3; upper case
    // turns the exponent mark into "E".
    QString s = QString::number(v, 'g', 15);
    return s.toUpper();
}

// The options that take a quoted value, and where the value starts behind the
// option's first character. The value of -clp without its closing apostrophe
// is the rest of the line.
struct ValuedOption {
    const char* name;
    qsizetype offset;
    bool restWhenOpen;
};
// The offset counts the name, one blank and the opening apostrophe: in "-tl 'x'" the value starts
// at 5, in "-clp 'x'" at 6. An option added here must also go into the list in JoinCommandLine, or
// its value is not quoted there.
constexpr ValuedOption kValuedOptions[] = {
    {"-tl", 5, false}, {"-al", 5, false}, {"-clp", 6, true}, {"-sli", 6, false}};

// Where a quoted value `offset` characters behind an option at `p` ends: the
// position of its closing apostrophe, cmd.size() for a value that takes the
// rest of the line, -1 when it is missing.
qsizetype ValueEnd(const QString& cmd, qsizetype p, qsizetype offset, bool restWhenOpen)
{
    const qsizetype start = p + offset;
    // The line can end right behind the option: "-tl" alone has size 3 but its value would start
    // at 5. For -clp this gives an empty value instead of a missing one.
    if (start > cmd.size())
        return restWhenOpen ? cmd.size() : -1;
    const qsizetype end = cmd.indexOf(QLatin1Char('\''), start);
    if (end < 0)
        return restWhenOpen ? cmd.size() : -1;
    return end;
}

// The first place of `option` in the command line: only at its start or
// after a blank, and never inside a quoted value (a path such as
// '/srv/east-dmz/e.prj' holds no option). -1 when it is not there.
qsizetype FindOption(const QString& cmd, const QString& option)
{
    qsizetype i = 0;
    while (i < cmd.size()) {
        const QChar c = cmd.at(i);
        if (c == QLatin1Char('\'')) {
            // Text between apostrophes is a value, whatever it holds.
            const qsizetype close = cmd.indexOf(QLatin1Char('\''), i + 1);
            // An apostrophe without a partner is stepped over by itself, so that the options
            // behind it are still found.
            i = close < 0 ? i + 1 : close + 1;
            continue;
        }
        // A dash counts only at the start or after white space, which keeps a dash inside a word
        // from being read as an option.
        if (c != QLatin1Char('-') || (i > 0 && !cmd.at(i - 1).isSpace())) {
            ++i;
            continue;
        }
        const QStringView rest = QStringView(cmd).mid(i);
        if (rest.startsWith(option))
            return i;
        // Any other option is passed by one character; the loop below moves further on when that
        // option carries a value.
        qsizetype next = i + 1;
        for (const ValuedOption& v : kValuedOptions) {
            if (!rest.startsWith(QLatin1String(v.name)))
                continue;
            // Needed besides the apostrophe skip above because an unclosed -clp value runs to the
            // end of the line: in "-clp /a/b -dm" the "-dm" belongs to the value. With closed
            // values, a search for "-dm" in "-tl 'a -dm b' -dm" jumps from 0 to 13 and finds the
            // option at 14.
            const qsizetype end = ValueEnd(cmd, i, v.offset, v.restWhenOpen);
            if (end >= 0)
                next = end + 1;   // past the value and its closing apostrophe
            break;
        }
        i = next;
    }
    return -1;
}

// A quoted value `offset` characters behind the option's first character: it
// ends before the next apostrophe from its start on. Missing (nullopt) when the
// option is absent or the value has no closing apostrophe; `restWhenOpen`
// then takes the rest of the command line instead.
std::optional<QString> QuotedValue(const QString& cmd, const QString& option, qsizetype offset,
                                   bool restWhenOpen = false)
{
    // Searching through FindOption keeps an option name that stands inside another option's value
    // from being taken for the option.
    const qsizetype p = FindOption(cmd, option);
    if (p < 0)
        return std::nullopt;
    const qsizetype end = ValueEnd(cmd, p, offset, restWhenOpen);
    if (end < 0)
        return std::nullopt;
    // For a lone "-clp" at the end, ValueEnd returns the size of the line while p + offset lies
    // beyond it; the qMin makes the value empty and keeps the length from going negative.
    const qsizetype start = qMin(p + offset, cmd.size());
    return cmd.mid(start, end - start);
}

// The path of a file named the Windows way, on this machine.
QString LocalFile(const QString& windowsPath) { return platform::localPath(windowsPath); }

bool FileOpens(const QString& windowsPath)
{
    const QString local = LocalFile(windowsPath);
    // A folder counts as not opening, whatever the platform's open call would say about it.
    if (QFileInfo(local).isDir())
        return false;
    QFile f(local);
    return f.open(QIODevice::ReadOnly);
}

// Appends the opening line of the transaction log; false when that fails.
bool WriteLogOpeningLine(const QString& file)
{
    // An empty name arrives when -tl has no closed value and no log file was set before.
    if (file.isEmpty() || QFileInfo(file).isDir())
        return false;
    QFile f(file);
    if (!OpenTransLog(f))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = platform::formatShortDate(now.date()) + QLatin1Char(' ')
        + platform::formatLongTime(now.time()) + QStringLiteral("\r\n");
    const QByteArray bytes = line.toUtf8();
    // QFile buffers what it writes, so a full disk may show only at the flush; a short write
    // counts as a failure too.
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

QString ProgramFolder()
{
    // applicationDirPath needs an application object; without one the folder is empty, and the
    // callers have to cope with that.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString WithoutTrailingSeparator(QString s)
{
    // One character is always kept, so the root "/" survives, while "/opt/t//" becomes "/opt/t".
    while (s.size() > 1 && (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\'))))
        s.chop(1);
    return s;
}

} // namespace

// Puts the globals and this module's own state back to their start values. The factory and splash
// hooks go too, so they must be set again before the next Main.
void ResetGlobals()
{
    gsAppTitle.clear(); gsRegKey.clear(); gsSupportWebPage.clear(); gsHelpFile.clear();
    gsAppHome.clear(); gsTransLogFile.clear(); gsAfmPath.clear(); gsAfmVersion.clear();
    gsAfmVersionKey.clear(); gsAfmLogoFile.clear(); giAfmDbEngineType = 0; gsAfmSecurity.clear();
    gbDemoMode = false; gsCmdLineProject.clear();
    gsDSN.clear(); gsConnect.clear(); gsDbEngine.clear(); gsDbServer.clear(); gsDbName.clear();
    gbConnected = false;
    gsUserCFID.clear(); gsUserGroups.clear(); giUserLevel = 0; gsUserEmail.clear();
    gsLoginFilter.clear(); gsDeptFilter.clear(); gsEqDeptFilter.clear();
    gbBlockAmounts = false; gbLoginRequired = false;
    gsCurDocType.clear(); glCurWRID = 0; glCurWOID = 0; gsPrintType.clear(); gsPrintKey.clear();
    gbStopRequested = false;

    g_commandLine.clear();
    g_mainWindowFactory = nullptr;
    g_splashRunner = nullptr;
    g_helpFile.clear();
    // Gives up the claim taken in CheckPrevInstance, so that a later Main can acquire it again.
    platform::releaseSingleInstance();
}

// ---------------------------------------------------------------------------
// The command line

QString JoinCommandLine(const QStringList& arguments)
{
    // The shell has already removed the quotes from the arguments, but the parser finds the end of
    // a value by its apostrophe; these options therefore get theirs back.
    static const QStringList quotedOptions = {QStringLiteral("-tl"), QStringLiteral("-al"),
                                              QStringLiteral("-clp"), QStringLiteral("-sli")};
    QStringList parts;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        parts << arg;
        if (quotedOptions.contains(arg) && i + 1 < arguments.size()) {
            const QString& value = arguments[i + 1];
            // A value that holds an apostrophe is passed on as it is, since further ones would end
            // it early. One that starts with "-" is taken for the next option. Otherwise the
            // arguments -al and c:\program files\afm14 become -al 'c:\program files\afm14'.
            if (!value.contains(QLatin1Char('\'')) && !value.startsWith(QLatin1Char('-'))) {
                parts << QLatin1Char('\'') + value + QLatin1Char('\'');
                // The value is already in the result, so the loop must not add it a second time.
                ++i;
            }
        }
    }
    return parts.join(QLatin1Char(' '));
}

void SetCommandLine(const QString& commandLine) { g_commandLine = commandLine; }
QString CommandLine() { return g_commandLine; }
// The test for empty matters: every text starts with the empty string, so an empty option would
// match at the first dash that FindOption examines.
bool CommandLineHas(const QString& option) { return !option.isEmpty() && FindOption(g_commandLine, option) >= 0; }

// Turns the stored line into globals. The order of the options does not matter, as each one is
// searched from the start of the line; an absent option leaves its global as it was.
void ParseCommandLine()
{
    const QString cmd = g_commandLine;

    // -tl 'file': the transaction log.
    if (FindOption(cmd, QStringLiteral("-tl")) >= 0) {
        const std::optional<QString> file = QuotedValue(cmd, QStringLiteral("-tl"), 5);
        if (file)
            gsTransLogFile = LocalFile(*file);
        modZTQ::ShowInfo(QStringLiteral("Warning: You are recording all database transactions to the file: ")
                             + file.value_or(QString())
                             + QStringLiteral(".  This will make the program run slower."),
                         QStringLiteral("Remove the -tl in the command line to disable."));
        // After this step a name in gsTransLogFile means that the opening line was written; on
        // failure the name is dropped.
        if (!WriteLogOpeningLine(gsTransLogFile))
            gsTransLogFile.clear();
    }

    // -al 'folder': the ARCHIBUS folder, taken unchanged.
    if (const std::optional<QString> folder = QuotedValue(cmd, QStringLiteral("-al"), 5)) {
        gsAfmPath = *folder + QLatin1Char('\\');
        if (gsAfmPath.endsWith(QStringLiteral("\\\\")))
            gsAfmPath.chop(1);
    }

    // -av 12: the ARCHIBUS version, from the first two characters of the value.
    if (const qsizetype p = FindOption(cmd, QStringLiteral("-av")); p >= 0) {
        // The value starts 4 characters behind the dash, so "-av 12" reads "12". A number up to 9
        // is ignored, which leaves gsAfmVersion empty and the choice to FindArchibus.
        const double v = Val(cmd.mid(p + 4, 2));
        if (v > 9)
            gsAfmVersion = QString::number(qint64(v));
    }

    // -dm: the public demonstration mode.
    if (FindOption(cmd, QStringLiteral("-dm")) >= 0)
        gbDemoMode = true;

    // -clp 'project file': without a closing apostrophe, the rest of the line.
    if (const std::optional<QString> project = QuotedValue(cmd, QStringLiteral("-clp"), 6, true))
        gsCmdLineProject = *project;

    // -sli 'format': the short date format.
    if (const std::optional<QString> format = QuotedValue(cmd, QStringLiteral("-sli"), 6))
        modTavrinCommon::SetShortDateFormat(*format);
}

// ---------------------------------------------------------------------------
// Start-up

void SetMainWindowFactory(MainWindowFactory factory) { g_mainWindowFactory = std::move(factory); }
void SetSplashRunner(SplashRunner runner) { g_splashRunner = std::move(runner); }

QString VersionText()
{
    return QString::number(TAVRIN_VERSION_MAJOR) + QLatin1Char('.') + QString::number(TAVRIN_VERSION_MINOR)
        + QLatin1Char('.') + QString::number(TAVRIN_VERSION_PATCH);
}

QString MainCaption() { return gsAppTitle + VersionText(); }

QString AppHelpFile() { return g_helpFile; }

// The start-up sequence. The single-instance check comes before the splash and before any search
// for ARCHIBUS; FindArchibus needs the parsed options, and GetInitialSecurity needs the path and
// version that FindArchibus settles.
void Main()
{
    platform::setWaitCursor(true);

    // The trailing blank is needed, as MainCaption puts the version number directly behind it.
    gsAppTitle = QStringLiteral("Tavrin ");
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsSupportWebPage = platform::registry::textValue(platform::registry::Root::LocalMachine,
                                                     QStringLiteral("SOFTWARE\\Halvern\\Tavrin"),
                                                     QStringLiteral("SupportWebPage"),
                                                     QString());
    gsHelpFile = QStringLiteral("tavrin.hlp");

    CheckPrevInstance();

    g_helpFile = ProgramFolder() + QLatin1Char('/') + gsHelpFile;

    if (g_splashRunner)
        g_splashRunner();

    gsAppHome = GetAppHome();
    ParseCommandLine();
    FindArchibus();
    GetInitialSecurity();

    QWidget* main = nullptr;
    if (g_mainWindowFactory) {
        main = g_mainWindowFactory();
    } else {
        // Without a factory a plain window with an empty MDI area stands in, so Main can run
        // without the program's real window.
        auto* bare = new QMainWindow;
        bare->setCentralWidget(new QMdiArea(bare));
        main = bare;
    }
    // A factory may return null; then no title is set and nothing is shown.
    if (main)
        main->setWindowTitle(MainCaption());

    platform::setWaitCursor(false);
    if (main)
        main->show();
}

void CheckPrevInstance()
{
    if (platform::acquireSingleInstance(QStringLiteral("tavrin")))
        return;
    // Main has turned the wait cursor on by now, so it is turned off before the message appears.
    platform::setWaitCursor(false);
    modZTQ::ShowMessage(QStringLiteral("It appears that another copy of this program is running on your "
                                       "computer.  Only one may be running at a time."),
                        QStringLiteral("You may only start one copy of this program on your workstation at a time."),
                        3);
}

QString AppHomeOf(const QString& programFolder)
{
    // A program run from a build tree (its folder holds "/build") keeps its
    // files beside itself.
    if (programFolder.contains(QStringLiteral("/build")))
        return programFolder;
    // Both separators count, and the later one wins: "/opt/tavrin/bin" gives "/opt/tavrin". A
    // folder without any separator is returned unchanged.
    const qsizetype i = qMax(programFolder.lastIndexOf(QLatin1Char('/')),
                             programFolder.lastIndexOf(QLatin1Char('\\')));
    return i < 0 ? programFolder : programFolder.left(i);
}

QString GetAppHome()
{
    // The environment variable overrides the folder derived from the program's place; an empty one
    // counts as not set.
    const QString home = qEnvironmentVariable("TAVRIN_HOME");
    if (!home.isEmpty())
        return WithoutTrailingSeparator(home);
    return AppHomeOf(ProgramFolder());
}

// ---------------------------------------------------------------------------
// ARCHIBUS

bool ReadListItems(const QString& filePath, QStringList& items, int maxItems)
{
    // Cleared before the first check, so after a failure the caller holds an empty list and not
    // the items of an earlier file.
    items.clear();
    if (QFileInfo(filePath).isDir())
        return false;
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    const QString text = modZTQ::DecodeText(bytes);

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype li = 0; li < lines.size(); ++li) {
        QString line = lines[li];
        // Splitting at the line feed leaves the carriage return of a Windows line break on the
        // line; removing it makes files of both kinds read alike.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (li == lines.size() - 1 && line.isEmpty())
            break; // the end of the file after the last line break
        QStringList lineItems;
        modZTQ::SplitListLine(line, lineItems);
        for (const QString& item : lineItems) {
            items << item;
            // The limit counts items and not lines, and reaching it is a success; with maxItems 0
            // or less the whole file is taken.
            if (maxItems > 0 && items.size() >= maxItems)
                return true;
        }
    }
    return true;
}

QString GetAfm14Version()
{
    platform::WaitCursor wait;
    cRegistry reg;
    reg.setClassKey(HKEY_LOCAL_MACHINE);
    reg.setSectionKey(kAfm14Key);
    QStringList names;
    qint32 count = 0;
    reg.EnumerateSections(names, count);
    // Takes the name at index count, not count - 1, so the list must hold more than count entries;
    // the check returns an empty text when it does not.
    return count > 0 && count < names.size() ? names[count] : QString();
}

QString GetAfm14Path()
{
    platform::WaitCursor wait;
    cRegistry reg;
    reg.setClassKey(HKEY_LOCAL_MACHINE);
    reg.setSectionKey(kAfm14Key + QLatin1Char('\\') + gsAfmVersionKey);
    QStringList names;
    qint32 count = 0;
    reg.EnumerateValues(names, count);
    // The same index rule as in GetAfm14Version: the value name is read at position count, and
    // without such an entry the path is empty.
    if (count <= 0 || count >= names.size())
        return QString();
    reg.setValueKey(names[count]);
    // With an empty default, a value that cannot be read gives an empty path, which FindArchibus
    // reports to the user.
    reg.setDefault(QString());
    return reg.Value().toString().toUpper();
}

// Tries the newest version first, so a version 14 registry key wins over the ini files, and
// afm12.ini over afm11.ini. Version 10 only leads to a message and an empty result.
QString DetectArchibusVersion()
{
    const QString v14 = GetAfm14Version();
    if (!v14.isEmpty())
        return v14;
    const QString windows = modZTQ::GetWindowsDir() + QLatin1Char('\\');
    if (FileOpens(windows + QStringLiteral("afm12.ini")))
        return QStringLiteral("12");
    if (FileOpens(windows + QStringLiteral("afm11.ini")))
        return QStringLiteral("11");
    if (FileOpens(windows + QStringLiteral("afm10.ini"))) {
        modZTQ::ShowMessage(QStringLiteral("Tavrin requires ARCHIBUS version 11 or 12."), QString(), 3);
        return QString();
    }
    const QString& cr = modZTQ::CR;
    modZTQ::ShowAppError(QStringLiteral("Unable to determine the ARCHIBUS version.") + cr + cr
                             + QStringLiteral("You must have ARCHIBUS/FM (version 11 or greater) installed on "
                                              "this machine or on the network to use Tavrin.")
                             + cr,
                         QString(), QStringLiteral("0"), QString(), 3);
    return QString();
}

void FindArchibus()
{
    // A version set by -av skips the detection, and gsAfmVersionKey then stays as it is.
    if (gsAfmVersion.isEmpty()) {
        gsAfmVersionKey = DetectArchibusVersion();
        bool found = false;
        (void)Val(gsAfmVersionKey, &found);
        // The name is reduced to a whole number: "14.2" gives "14". The range keeps the value
        // within what lrint can return.
        const std::optional<double> v = NumberInRange(gsAfmVersionKey, 0, 9999);
        // A version-14 subkey whose name is no number (or none in range) is still version 14.
        gsAfmVersion = found && v ? QString::number(std::lrint(*v)) : QStringLiteral("14");
    }
    // A folder set by -al is final. Returning here also means that the logo file and the engine
    // type are not read from the ini file.
    if (!gsAfmPath.isEmpty())
        return;

    const long version = std::lrint(Val(gsAfmVersion));
    if (version >= 14) {
        gsAfmPath = GetAfm14Path();
        if (gsAfmPath.isEmpty()) {
            modZTQ::ShowMessage(QStringLiteral("Tavrin detected ARCHIBUS/FM 14, but could not determine the "
                                               "location of the installation."),
                                QStringLiteral("Check the Archibus installation or use the -al command line "
                                               "option, example: -al 'c:\\program files\\afm14' "),
                                3);
            return;
        }
        // The rest of the program appends file names directly to the folder.
        if (!gsAfmPath.endsWith(QLatin1Char('\\')) && !gsAfmPath.endsWith(QLatin1Char('/')))
            gsAfmPath += QLatin1Char('\\');
        return;
    }

    QStringList items;
    // For version 12 this is afm12.ini in the Windows folder, converted to a path of this machine.
    const QString ini = LocalFile(modZTQ::GetWindowsDir() + QStringLiteral("\\afm") + gsAfmVersion
                                  + QStringLiteral(".ini"));
    if (!ReadListItems(ini, items)) {
        modZTQ::ShowMessage(QStringLiteral("Tavrin requires ARCHIBUS/FM to be installed on this machine or "
                                           "available on the network."),
                            QStringLiteral("Please run the Tavrin Project Wizard, contact your dealer or refer to "
                                           "the help file for more assistance."),
                            3);
        return;
    }
    const QString homeKey = QStringLiteral("AFM") + gsAfmVersion + QStringLiteral(" Home");
    const QString logoKey = QStringLiteral("Display Logo Image File");
    const QString engineKey = QStringLiteral("Default Database Engine Type");
    for (const QString& item : items) {
        if (item.startsWith(homeKey)) {
            // The + 1 skips the single character between key and value: "AFM12 Home" has 10
            // characters, so the folder starts at index 11. The two entries below are cut the same
            // way.
            const QString folder = item.mid(homeKey.size() + 1);
            if (!folder.isEmpty())   // an empty entry names no folder
                gsAfmPath = folder + QLatin1Char('\\');
        } else if (item.startsWith(logoKey)) {
            gsAfmLogoFile = item.mid(logoKey.size() + 1);
        } else if (item.startsWith(engineKey)) {
            // A number a 16-bit engine type cannot hold counts as absent.
            if (const std::optional<double> n = NumberInRange(item.mid(engineKey.size() + 1), -32768, 32767))
                giAfmDbEngineType = qint16(*n);
        }
    }
    if (gsAfmPath.isEmpty())
        gsAfmPath = QStringLiteral("C:\\AFM") + gsAfmVersion + QLatin1Char('\\');
}

// Reads one character from the licence file into gsAfmSecurity. It relies on gsAfmPath ending in a
// separator and on gsAfmVersion being set; when the file cannot be read, gsAfmSecurity keeps its
// value.
void GetInitialSecurity()
{
    const long version = std::lrint(Val(gsAfmVersion));
    const QString lic = LocalFile(gsAfmPath + QStringLiteral("bin\\afm") + QString::number(version)
                                  + QStringLiteral(".lic"));
    QStringList items;
    // Only the first three items are read, so the entry searched for below has to be among them.
    if (!ReadListItems(lic, items, 3)) {
        const QString& cr = modZTQ::CR;
        modZTQ::ShowAppError(
            QStringLiteral("Cannot find security settings.  Possible conflict with different Archibus versions.")
                + cr + QStringLiteral("Try adding -al {path to the networked Archibus} -av {version} to the "
                                      "shortcut path.")
                + cr + cr + QStringLiteral(" Example:  ") + QLatin1Char('"')
                + QStringLiteral("r:\\tavrin\\bin\\tavrin.exe") + QLatin1Char('"')
                + QStringLiteral(" -al 'r:\\afm12' -av 12") + cr,
            QStringLiteral("GetInitialSecurity"), QStringLiteral("0"), QStringLiteral("0"), 3);
        return;
    }
    // A zero-based, fixed position within the whole item, which differs for version 11. An item
    // that is too short gives an empty text, because mid past the end returns nothing.
    const qsizetype position = version == 11 ? 33 : 35;
    for (const QString& item : items) {
        if (item.contains(QStringLiteral("A/FM Use Only="))) {
            gsAfmSecurity = item.mid(position, 1);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Utilities

QString HomePathMacro(const QString& direction, QString& path)
{
    path = path.toUpper();
    // Without its trailing separator the folder matches just the part that <HOME> stands for, and
    // the separator behind it stays in the path.
    const QString folder = WithoutTrailingSeparator(modZTQ::StripBinFolder(ProgramFolder().toUpper()));
    QString result = path;
    if (direction == QStringLiteral("L"))
        result.replace(QStringLiteral("<HOME>"), folder);
    else if (!folder.isEmpty())
        result.replace(folder, QStringLiteral("<HOME>"));
    return result;
}

QString NumberInFileName(QString& path)
{
    // The caller's path is cut down to the file name here, so digits in folder names do not count.
    path = modZTQ::FileNameOf(path);
    qsizetype i = 0;
    // isDigit also accepts the digits of other scripts; the limit of 128 leaves only 0 to 9.
    while (i < path.size() && !(path[i].isDigit() && path[i].unicode() < 128))
        ++i;
    if (i >= path.size())
        return QString();
    const double v = Val(path.mid(i));
    return std::isfinite(v) ? NumberText(v) : QString();
}

QString ShortCaption(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString s = text;
    // Only the first line goes into the caption.
    const qsizetype cr = s.indexOf(QLatin1Char('\r'));
    if (cr >= 0)
        s = s.left(cr);
    if (s.size() <= 30)
        return s;
    // The cut falls at the first blank from index 29 on, so words stay whole and the caption can
    // exceed 30 characters: with a blank at 33 it keeps 33 characters plus the dots. Without such
    // a blank it keeps 28.
    const qsizetype blank = s.indexOf(QLatin1Char(' '), 29);
    if (blank >= 0)
        return s.left(blank) + QStringLiteral("...");
    return platform::leftCharacters(s, 28) + QStringLiteral("...");
}

namespace {
// One row serves both directions, so UnitLongName and UnitShortName undo each other; names must
// therefore be unique in each column.
struct Unit { const char* shortName; const char* longName; };
constexpr Unit kUnits[] = {
    {"each", "each"}, {"feet", "feet"},    {"inch", "inch"},     {"kg.", "kilogram"},
    {"lbs.", "pounds"}, {"oz.", "ounce"}, {"doz.", "dozen"},     {"gal.", "gallon"},
    {"lit.", "liter"}, {"qt.", "quart"},  {"other", "other"},
};
} // namespace

QString UnitLongName(const QString& unit)
{
    if (unit.isEmpty())
        return QStringLiteral("each");
    // The comparison is exact, including case and the full stop: "kg." is found, "kg" gives an
    // empty text.
    for (const Unit& u : kUnits)
        if (unit == QLatin1String(u.shortName))
            return QString::fromLatin1(u.longName);
    return QString();
}

QString UnitShortName(const QString& unitName)
{
    if (unitName.isEmpty())
        return QStringLiteral("each");
    for (const Unit& u : kUnits)
        if (unitName == QLatin1String(u.longName))
            return QString::fromLatin1(u.shortName);
    return QString();
}

QString NormalizeStatusCode(const QString& code)
{
    // Only these all-capital codes are changed; any other spelling or code passes through as it
    // came.
    if (code == QStringLiteral("CAN")) return QStringLiteral("Can");
    if (code == QStringLiteral("CLO")) return QStringLiteral("Clo");
    if (code == QStringLiteral("COM")) return QStringLiteral("Com");
    if (code == QStringLiteral("REJ")) return QStringLiteral("Rej");
    if (code == QStringLiteral("REV")) return QStringLiteral("Rev");
    return code;
}

QString DefaultUserName()
{
    // The login's user name: the UID of a connect string that carries one,
    // else the login setting (gsConnect of an opened project is "ODBC;" and
    // the data source's name only).
    QString login;
    bool inConnect = false;
    for (const QString& part : gsConnect.split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // The keyword is compared without regard to case or blanks around it: "ODBC;DSN=x;uid =
        // joe" gives "joe". A UID with an empty value still counts as found, so the login setting
        // is not asked.
        if (eq > 0 && part.left(eq).trimmed().compare(QStringLiteral("UID"), Qt::CaseInsensitive) == 0) {
            login = part.mid(eq + 1).trimmed();
            inConnect = true;
            break;
        }
    }
    if (!inConnect)
        login = modDbLogin::UserName();
    QString name =
        modRegfunctions::GetRegValue(gsRegKey + QStringLiteral("\\Options"), QStringLiteral("DEFAULT_USER"), QString())
            .toString();
    // The DEFAULT_USER setting takes precedence; the login name serves only when the setting is
    // missing or blank.
    if (name.trimmed().isEmpty())
        name = login;
    // A SQLite project (and a server project that leaves the login to its
    // data source) has no login name: the fixed default user id then, so
    // that a stock movement never names an empty performer.
    return name.trimmed().isEmpty() ? QStringLiteral("QZT") : name;
}

QString UserOrDefault(const QString& userId)
{
    // A single character other than a blank is enough to keep the id, which is returned untrimmed;
    // an empty or all-blank id leads to the default.
    for (const QChar c : userId)
        if (c != QLatin1Char(' '))
            return userId;
    return DefaultUserName();
}

QString LoginFilterNote()
{
    return gsDeptFilter.isEmpty() ? QString() : QStringLiteral("(Login filter set)");
}

float NonZero(float first, float second) { return first != 0 ? first : second; }

void EditUndo()
{
    platform::runEditCommand(platform::focusedWidget(), platform::EditCommand::Undo);
}

void EditCopy()
{
    const std::optional<QString> sel = platform::selectedText(platform::focusedWidget());
    // Without selected text the command is not run, so the clipboard keeps its content. EditCut
    // checks the same way.
    if (sel && !sel->isEmpty())
        platform::runEditCommand(platform::focusedWidget(), platform::EditCommand::Copy);
}

void EditCut()
{
    const std::optional<QString> sel = platform::selectedText(platform::focusedWidget());
    if (sel && !sel->isEmpty())
        platform::runEditCommand(platform::focusedWidget(), platform::EditCommand::Cut);
}

void RegisterEditCommands(CommandTable& table)
{
    // The names must match those under which the table's users look the commands up; Set binds
    // each to its function here.
    table.Set(QStringLiteral("mnuEditUndo"), EditUndo);
    table.Set(QStringLiteral("mnuEditCopy"), EditCopy);
    table.Set(QStringLiteral("mnuEditCut"), EditCut);
    table.Set(QStringLiteral("mnuEditPaste"), EditPaste);
}

void EditPaste()
{
    // Only text counts: a clipboard that holds no text, such as one with just a picture, pastes
    // nothing.
    if (!platform::clipboardText().isEmpty())
        platform::runEditCommand(platform::focusedWidget(), platform::EditCommand::Paste);
}

} // namespace modTavrin
