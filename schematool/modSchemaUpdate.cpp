/*
 * Takes a run from its command line to the schema version stamped in each target. Options become
 * run-wide globals, the ARCHIBUS installation is looked up, and then either the form is shown or,
 * in a silent run, its update is started at once. For a target, the driver calls the update steps
 * in a fixed order, while failures collect in gRunOutcome and in the failure counters of the two
 * connections. TargetHasErrors joins these sources and decides whether the version may be written.
 * BeginTarget and EndTarget enclose the work on one target, and EndTarget has to run while the
 * connections still exist, because it reads their counters.
 */
#include "schematool/modSchemaUpdate.h"

#include "core/cRegistry.h"
#include "platform/ui.h"
#include "schematool/cDBado.h"
#include "schematool/cDataCol.h"
#include "schematool/dlgHelp.h"
#include "schematool/frmProjectOpen.h"
#include "schematool/frmSchemaUpdate.h"
#include "schematool/modSchemaSections.h"
#include "schematool/modSchemaSteps.h"
#include "schematool/modZTQ.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <functional>

namespace rst {

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString& commandLineText()
{
    // A function-local static is built at the first call, so the text can be used whatever the
    // order in which other globals are initialised.
    static QString text;
    return text;
}

// Every box of a silent run goes to the run log (and to the error output
// for whoever started the run); nobody is there to answer it. A presenter
// that was installed before (tests) still sees the box.
class SilentPresenter : public platform::MessagePresenter {
public:
    explicit SilentPresenter(platform::MessagePresenter* next) : m_next(next) {}
    int present(const platform::MessageRequest& req) override
    {
        // Pairs of CR and LF are replaced before lone CRs; the other way round, each pair would
        // turn into two line breaks. The log entry below changes the single LFs back to CRLF.
        QString text = req.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QString entry = QStringLiteral("Message (") + req.title.trimmed() + QStringLiteral("):") + CRLF
            + QString(text.trimmed()).replace(QLatin1Char('\n'), CRLF) + CRLF + CRLF;
        if (goTargetDB)
            goTargetDB->statusLogSet(entry);
        else
            cDBado::WriteRunLog(entry);
        // A failed open that the run goes on from is no failure of the run.
        if (!(gbTryingConnection && req.kind == QLatin1String("DBConnect")))
            std::fprintf(stderr, "%s\n", qPrintable(text.trimmed()));
        if (m_next)
            return m_next->present(req);
        // With no earlier presenter the box answers itself: defaultButton is an index into the
        // buttons of the request, and an index outside the list gives IDOK.
        const QList<int> buttons = platform::buttonsOf(req.buttons);
        return buttons.value(req.defaultButton, platform::IDOK);
    }

private:
    // Not owned, and null when no presenter was installed before; it must outlive this object.
    platform::MessagePresenter* m_next;
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The value of P, M and L: T from its 4th character to its last but one.
QString quotedValue(const QString& t)
{
    // For "p 'HQ'" (6 characters) this takes 2 characters from index 3, which is HQ. Callers check
    // for at least 4 characters first; exactly 4, as in "p ''", gives an empty value.
    return t.mid(3, t.size() - 4);
}

// When the text is no number, out keeps what the caller put there, so callers set it to 0
// beforehand.
bool readsAsNumber(const QString& s, double& out)
{
    if (!IsNumericText(s))
        return false;
    out = LeadingNumber(s);
    return true;
}

} // namespace

namespace {

void writeEntry(const QString& entry)
{
    // Before a target is open, or after it is released, there is no target log to write to, so the
    // entry goes to the run log instead.
    if (goTargetDB)
        goTargetDB->statusLogSet(entry);
    else
        cDBado::WriteRunLog(entry);
}

int failedStatementsOfTarget()
{
    // Failures on the source count too, since rows or definitions that could not be read leave the
    // target incomplete. A connection that is not open adds 0.
    return (goTargetDB ? goTargetDB->FailedStatements() : 0) + (goSourceDB ? goSourceDB->FailedStatements() : 0);
}

} // namespace

void BeginTarget(const QString& name)
{
    ++gRunOutcome.targets;
    gRunOutcome.targetName = name;
    gRunOutcome.targetFailure.clear();
    gRunOutcome.targetErrors = false;
}

void NoteTargetError()
{
    gRunOutcome.targetErrors = true;
}

void NoteTargetFailed(const QString& reason)
{
    // A failure text that is not empty marks the target as failed by itself, without targetErrors.
    // EndTarget takes the text over as its closing line and does not log it a second time.
    gRunOutcome.targetFailure = QStringLiteral("Target skipped: ") + reason;
    writeEntry(gRunOutcome.targetFailure + CRLF + CRLF);
}

void NoteTargetStopped(const QString& reason)
{
    // The target's name is put in here from BeginTarget, so the reason need not contain it.
    gRunOutcome.targetFailure = QStringLiteral("Target stopped: ") + gRunOutcome.targetName + QStringLiteral(": ") + reason;
    writeEntry(gRunOutcome.targetFailure + CRLF + CRLF);
}

bool TargetHasErrors()
{
    const RunOutcome& r = gRunOutcome;
    // Any one of the three is enough: a step that reported an error, a recorded skip or stop, or a
    // statement that failed on either connection without a step noting it.
    return r.targetErrors || !r.targetFailure.isEmpty() || failedStatementsOfTarget() > 0;
}

void EndTarget()
{
    RunOutcome& r = gRunOutcome;
    // The count and the verdict are taken before the fields below are cleared, since
    // TargetHasErrors reads those same fields.
    const int failed = failedStatementsOfTarget();
    const bool failedTarget = TargetHasErrors();
    r.statementsFailed += failed;
    QString line = r.targetFailure;
    // A line is composed and logged just for a target that failed without a recorded reason. With
    // 3 failed statements it names the count; with 0 the cause was a step's error flag, so it says
    // that a step failed.
    if (failedTarget && line.isEmpty()) {
        line = QStringLiteral("Target not brought up to date: ") + r.targetName + QStringLiteral(": ")
            + (failed > 0 ? QString::number(failed) + QStringLiteral(" statement(s) failed")
                          : QStringLiteral("a step failed"))
            + QStringLiteral(", so its schema version was not written.");
        writeEntry(line + CRLF + CRLF);
    }
    if (failedTarget) {
        ++r.targetsFailed;
        if (gbSilent)
            std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    // Emptied so that an error of this target cannot be charged to whatever follows it.
    r.targetName.clear();
    r.targetFailure.clear();
    r.targetErrors = false;
}

namespace modSchemaUpdate {

void ResetGlobals()
{
    gbSilent = false;
    gbUpdateAllProjects = false;
    gbUpdateSchemaDB = false;
    gbUpdateTableOfTables = true;
    gbUpdateTables = true;
    gbPopulateTables = true;
    gbRebuildForeignKeys = true;
    gbForceUpdate = false;
    gbViewLogAfterUpdate = false;
    gbOrlithDB = false;
    gbClearOrlithDB = false;
    gbOrlithChosen = false;
    gbTryingConnection = false;
    gsCmdLineProject.clear();
    gsSchemaPath.clear();
    gsAfmVersion.clear();
    gsAfmVersionKey.clear();
    gsAfmPath.clear();
    giAfmDbEngineType = 0;
    gsConnect.clear();
    gsDbEngine.clear();
    gsDbServer.clear();
    gsDbName.clear();
    gsDbEngineType.clear();
    gsDbEngineMode.clear();
    gsEngineWindowTitle.clear();
    gsTargetLabel.clear();
    gsDSNEngine.clear();
    gsArchibusDBUserID.clear();
    gsArchibusDBPassword.clear();
    gsOrlithDBUserID.clear();
    gsOrlithDBPassword.clear();
    gsConnPath.clear();
    gsConnFile.clear();
    gsCurDBVersion.clear();
    gsNewDBVersion.clear();
    gsTargetKindText.clear();
    // The model was made over both connections and refers to them, so it is released before they
    // are.
    goSchemaModel.reset();
    goSourceDB.reset();
    goTargetDB.reset();
    gRunOutcome = RunOutcome();
    commandLineText().clear();
    ResetProjectList();
    ::gsAppTitle = AppTitle();
    ::gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
}

QString AppTitle()
{
    // The trailing blank separates the title from the version number that Main appends for the
    // window caption.
    return QStringLiteral("Tavrin Remote Schema Tool ");
}

QString ApplicationTitle()
{
    return QStringLiteral("TVN Remote Schema Tool");
}

QString VersionText()
{
    return QString::number(TAVRIN_VERSION_MAJOR) + QLatin1Char('.') + QString::number(TAVRIN_VERSION_MINOR)
        + QLatin1Char('.') + QString::number(TAVRIN_VERSION_PATCH);
}

// ---------------------------------------------------------------------------
// Command line.

QString JoinCommandLine(const QStringList& arguments)
{
    QStringList out;
    bool valueNext = false;
    for (const QString& a : arguments) {
        QString arg = a;
        // The length check keeps a lone quote character from counting as both the opening and the
        // closing quote.
        const bool quoted = arg.size() >= 2
            && ((arg.startsWith(QLatin1Char('\'')) && arg.endsWith(QLatin1Char('\'')))
                || (arg.startsWith(QLatin1Char('"')) && arg.endsWith(QLatin1Char('"'))));
        // The shell took the quotes off the value of -p, -m and -l; they go
        // back, so that the value rule finds its quotes.
        if (valueNext && !quoted && !arg.contains(QLatin1Char('\'')))
            arg = QLatin1Char('\'') + arg + QLatin1Char('\'');
        else if (valueNext && !quoted)
            arg = QLatin1Char('"') + arg + QLatin1Char('"');
        // The test looks at the argument as it came in, not at the quoted copy. The arguments -p,
        // HQ, -s are joined as -p 'HQ' -s, and a value with an apostrophe, such as O'Neil, gets
        // double quotes instead.
        const QString lower = a.toLower();
        valueNext = lower == QLatin1String("-p") || lower == QLatin1String("/p") || lower == QLatin1String("-m")
            || lower == QLatin1String("/m") || lower == QLatin1String("-l") || lower == QLatin1String("/l");
        out << arg;
    }
    return out.join(QLatin1Char(' '));
}

void SetCommandLine(const QString& commandLine)
{
    commandLineText() = commandLine;
}

QString CommandLine()
{
    return commandLineText();
}

QStringList SplitArguments(int maxCount)
{
    return SplitArguments(CommandLine(), maxCount);
}

QStringList SplitArguments(const QString& line, int maxCount)
{
    // Splits by scanning once. The line -p 'A -b' -s gives two arguments, "p 'A -b' " and "s": the
    // dash is dropped, the quotes stay, and so does the blank before the next option, which is why
    // ParseCommandLine trims. Text in front of the first option becomes an argument of its own.
    const QString text = line.trimmed();
    QStringList args;
    QString current;
    bool open = false;   // an argument has been opened
    QChar quote;         // the quote a value is inside, or null
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A dash or slash starts an option only outside quotes and at the start or after a blank,
        // so the slash in C:/data or the dash in a name like site-2 does not split the value.
        const bool separator = quote.isNull() && (c == QLatin1Char('-') || c == QLatin1Char('/'))
            && (i == 0 || isBlank(text[i - 1]));
        if (separator) {
            if (open)
                args << current;
            current.clear();
            open = false;
            continue;
        }
        if (!open) {
            // Once maxCount arguments are complete, the rest of the line is dropped; nothing is
            // open at this point, so no partial argument is added after the loop.
            if (args.size() >= maxCount)
                break;
            open = true;
        }
        // Only the character that opened the quote closes it, so the apostrophe in "O'Neil" is
        // plain text. A quote that is not closed keeps the rest of the line in one argument.
        if (quote.isNull() && (c == QLatin1Char('\'') || c == QLatin1Char('"')))
            quote = c;
        else if (c == quote)
            quote = QChar();
        current += c;
    }
    if (open)
        args << current;
    return args;
}

bool SilentRunRequested(const QString& commandLine)
{
    const QString line = commandLine.trimmed();
    if (!line.contains(QLatin1Char('-')) && !line.contains(QLatin1Char('/')))
        return false;
    bool silent = false;
    // The limit of 10 is the one ParseCommandLine uses, so both look at the same arguments. This
    // function sets no globals and can be asked before the options are applied.
    for (const QString& arg : SplitArguments(line, 10)) {
        if (arg.isEmpty())
            continue;
        const QChar option = arg[0].toUpper();
        // A question mark wins over S wherever it stands, because ParseCommandLine opens the help
        // dialog for it.
        if (option == QLatin1Char('?'))
            return false;
        if (option == QLatin1Char('S'))
            silent = true;
    }
    return silent;
}

void ParseCommandLine()
{
    // All sections start switched on and -u can just switch some off. The other options are set
    // here but not reset, which is why Main clears them before the call.
    gbUpdateTableOfTables = true;
    gbUpdateTables = true;
    gbPopulateTables = true;
    gbRebuildForeignKeys = true;
    const QString line = CommandLine().trimmed();
    if (!line.contains(QLatin1Char('-')) && !line.contains(QLatin1Char('/')))
        return;
    const QStringList args = SplitArguments(line, 10);
    for (const QString& arg : args) {
        if (arg.isEmpty())
            continue;
        const QString t = arg.trimmed();
        // The letter must follow the dash directly: "- s" gives an argument that begins with a
        // blank and matches no option.
        const QChar option = arg[0].toUpper();
        if (option == QLatin1Char('?')) {
            dlgHelp help;
            help.exec();
            platform::endProgram(0);
        } else if (option == QLatin1Char('A')) {
            if (arg.left(2).toUpper() == QLatin1String("AV")) {
                // "av 12" yields "12" from index 3. Any value other than 10, 11 or 12 is cleared,
                // which leaves the version to DetectArchibus.
                gsAfmVersion = t.mid(3);
                if (gsAfmVersion != QLatin1String("10") && gsAfmVersion != QLatin1String("11")
                    && gsAfmVersion != QLatin1String("12"))
                    gsAfmVersion.clear();
            }
        } else if (option == QLatin1Char('U')) {
            // The letters name the sections to keep: x for the tables of tables and fields, y for
            // creating and altering tables, z for the default rows. "u xz" therefore switches off
            // just the tables, while a bare "u" leaves all three on.
            const QString v = t.mid(2);
            if (!v.isEmpty()) {
                if (!v.contains(QLatin1Char('x'), Qt::CaseInsensitive))
                    gbUpdateTableOfTables = false;
                if (!v.contains(QLatin1Char('y'), Qt::CaseInsensitive))
                    gbUpdateTables = false;
                if (!v.contains(QLatin1Char('z'), Qt::CaseInsensitive))
                    gbPopulateTables = false;
            }
        } else if (option == QLatin1Char('S')) {
            gbSilent = true;
        } else if (option == QLatin1Char('P')) {
            // Under 4 characters there is no room for a quoted value, so a bare -p means all
            // projects, the same as -p 'ALL' in any letter case.
            if (t.size() < 4) {
                gbUpdateAllProjects = true;
            } else {
                const QString value = quotedValue(t);
                if (value.toUpper() == QLatin1String("ALL"))
                    gbUpdateAllProjects = true;
                else
                    gsCmdLineProject = value;
            }
        } else if (option == QLatin1Char('M')) {
            gbUpdateSchemaDB = true;
            if (t.size() >= 4)
                gsSchemaPath = quotedValue(t);
        } else if (option == QLatin1Char('L')) {
            if (t.size() >= 4)
                gsAfmPath = quotedValue(t);
        }
    }
}

void ApplyOptionsToForm()
{
    frmSchemaUpdate* f = gfrmSchemaUpdate;
    if (!f)
        return;
    f->ApplyOptions();
}

// ---------------------------------------------------------------------------
// ARCHIBUS.

QString GetArchibus14Version()
{
    platform::WaitCursor wait;
    cRegistry reg;
    reg.setClassKey(HKEY_LOCAL_MACHINE);
    reg.setSectionKey(QStringLiteral("SOFTWARE\\Archibus\\ARCHIBUS/FM 14"));
    QStringList names;
    qint32 count = 0;
    reg.EnumerateSections(names, count);
    return count > 0 ? names.value(count) : QString();
}

QString GetArchibus14Location()
{
    platform::WaitCursor wait;
    cRegistry reg;
    reg.setClassKey(HKEY_LOCAL_MACHINE);
    // gsAfmVersionKey must already hold the version's subkey; DetectArchibus fills it when it
    // looks up the version.
    reg.setSectionKey(QStringLiteral("SOFTWARE\\Archibus\\ARCHIBUS/FM 14\\") + gsAfmVersionKey);
    QStringList names;
    qint32 count = 0;
    reg.EnumerateValues(names, count);
    if (count <= 0)
        return QString();
    reg.setValueKey(names.value(count));
    reg.setDefault(QString());
    return reg.Value().toString().toUpper();
}

QString GetArchibusVersion()
{
    // The registry is asked first and the ini files follow from newest to oldest, so where several
    // versions are installed the newest is reported.
    const QString v14 = GetArchibus14Version();
    if (!v14.isEmpty())
        return v14;
    const QString dir = modZTQ::GetWindowsDir();
    auto opens = [&](const char* name) {
        QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly);
    };
    if (opens("afm12.ini"))
        return QStringLiteral("12");
    if (opens("afm11.ini"))
        return QStringLiteral("11");
    if (opens("afm10.ini")) {
        modZTQ::ShowMessage(QStringLiteral("Tavrin requires ARCHIBUS version 11 or greater."), QString(), QString(),
                            QVariant(), 3);
        return QString();
    }
    modZTQ::ShowAppError(QStringLiteral("Unable to determine the ARCHIBUS version."), QString(), QStringLiteral("0"),
                         QString(), 3);
    return QString();
}

void DetectArchibus()
{
    // A version that came with -av is kept. Otherwise the detected one is rounded to a whole
    // number, so that a subkey such as 14.2 counts as 14.
    if (gsAfmVersion.isEmpty()) {
        gsAfmVersionKey = GetArchibusVersion();
        double v = 0;
        // A version-14 subkey that is no plain number counts as 14.
        if (readsAsNumber(gsAfmVersionKey, v))
            gsAfmVersion = QString::number(qint64(std::nearbyint(v)));
        else
            gsAfmVersion = QStringLiteral("14");
    }
    // A folder given with -l wins. Neither the registry nor the ini file is then read for it, so
    // giAfmDbEngineType keeps its present value.
    if (!gsAfmPath.trimmed().isEmpty()) {
        platform::setWaitCursor(false);
        return;
    }
    double version = 0;
    readsAsNumber(gsAfmVersion, version);
    if (version >= 14) {
        gsAfmPath = GetArchibus14Location();
        if (gsAfmPath.isEmpty())
            modZTQ::ShowMessage(
                QStringLiteral("Tavrin detected ARCHIBUS/FM 14, but could not determine the location of the installation."),
                QStringLiteral("Give the ARCHIBUS folder with -l '<folder>'."), QString(), QVariant(), 3);
    } else {
        QFile ini(QDir(modZTQ::GetWindowsDir()).filePath(QStringLiteral("afm") + gsAfmVersion + QStringLiteral(".ini")));
        if (ini.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&ini);
            const QString home = QStringLiteral("AFM") + gsAfmVersion + QStringLiteral(" Home");
            while (!in.atEnd()) {
                const QString line = in.readLine();
                if (line.contains(home)) {
                    const qsizetype eq = line.indexOf(QLatin1Char('='));
                    gsAfmPath = line.mid(eq + 1) + QLatin1Char('\\');
                }
                // The key is 28 characters long and index 29 lies just past the equals sign, so
                // "Default Database Engine Type=3" gives 3.
                if (line.left(28) == QLatin1String("Default Database Engine Type"))
                    giAfmDbEngineType = qint16(LeadingNumber(line.mid(29)));
            }
        }
    }
    platform::setWaitCursor(false);
}

// ---------------------------------------------------------------------------
// Start-up.

void Main()
{
    gbSilent = false;
    gbUpdateAllProjects = false;
    gbUpdateSchemaDB = false;
    gsCmdLineProject.clear();
    gsSchemaPath.clear();
    ::gsAppTitle = AppTitle();
    ::gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gRunOutcome = RunOutcome();

    ParseCommandLine();
    // The form has to exist before ApplyOptionsToForm, which does nothing without one.
    if (!gfrmSchemaUpdate)
        gfrmSchemaUpdate = new frmSchemaUpdate;  // its load step reads the stored logins
    ApplyOptionsToForm();
    if (gbSilent) {
        // Static because the presenter is installed by address and is needed after this block
        // ends. It is in place before DetectArchibus, whose messages would otherwise wait for an
        // answer in a silent run.
        static SilentPresenter silent(nullptr);
        silent = SilentPresenter(platform::installedPresenter());
        platform::setPresenter(&silent);
    }
    DetectArchibus();
    if (!gbSilent) {
        gfrmSchemaUpdate->setWindowTitle(::gsAppTitle + VersionText());
        gfrmSchemaUpdate->show();
        return;
    }
    // "ALL" leaves the project empty, so a silent all-projects start needs a
    // schema path as well.
    if (gsSchemaPath.isEmpty() && gsCmdLineProject.isEmpty()) {
        modZTQ::PresentBox(QStringLiteral("ShowMessage"), ApplicationTitle(),
                           QStringLiteral("A project or schema path must be specified in silent mode."));
        platform::endProgram(1);
    }
    // A silent run starts the update through the form's own button handler, so it takes the same
    // path as an interactive one.
    gfrmSchemaUpdate->cmdUpdate_Click();
}

// ---------------------------------------------------------------------------
// Status.

void ShowConnecting()
{
    if (gfrmSchemaUpdate)
        gfrmSchemaUpdate->ShowConnecting();
    platform::yield();
}

void SetStatus(const QString& first, const QString& second, bool setSecond)
{
    // The second line changes when there is text for it or setSecond is true; to blank it, pass an
    // empty text together with true.
    if (gfrmSchemaUpdate)
        gfrmSchemaUpdate->SetStatus(first, second, setSecond || !second.isEmpty());
    platform::yield();
}

void ShowSelectFrame()
{
    if (gfrmSchemaUpdate)
        gfrmSchemaUpdate->ShowSelectFrame();
    platform::yield();
}

void SetProgress(int value)
{
    if (gfrmSchemaUpdate)
        gfrmSchemaUpdate->SetProgress(value);
}

// ---------------------------------------------------------------------------
// The driver.

cDataCol& SchemaModel()
{
    // Making the model dereferences goTargetDB, so a target must be open at the first call. An
    // existing model is given a changed source but stays bound to its target, so goSchemaModel has
    // to be released before another target is used.
    if (!goSchemaModel)
        goSchemaModel = std::make_shared<cDataCol>(*goTargetDB, goSourceDB.get());
    if (goSchemaModel->Source() != goSourceDB.get())
        goSchemaModel->setSource(goSourceDB.get());
    return *goSchemaModel;
}

bool IsOrlithDatabase()
{
    CHivePtr schema = SchemaModel().curSchemaCol;
    // A database counts as Orlith when both ARCHIBUS dictionary tables are absent, so an empty
    // database does as well; one of the two is enough to make it ARCHIBUS.
    return !schema->Exist(QStringLiteral("AFM_TBLS")) && !schema->Exist(QStringLiteral("AFM_FLDS"));
}

QString GetDBVersion()
{
    const QString sql = gbOrlithDB ? QStringLiteral("SELECT * FROM TVN_SCHEMA_PREF") : QStringLiteral("SELECT * FROM AFM_SCMPREF");
    const QString column = gbOrlithDB ? QStringLiteral("orlith_cur_db_ver") : QStringLiteral("tvn_cur_db_ver");
    bool ok = false;
    RecordsetPtr rs = goTargetDB->getRS(sql, false, &ok);
    QString version;
    // The column is looked up before it is read, because AFM_SCMPREF may not have it until
    // WriteVersion adds it. A failed query, no row, a missing column or a null all give an empty
    // version.
    if (ok && !rs->IsEOF() && rs->FieldIndex(column) >= 0) {
        const QVariant v = rs->Value(column);
        if (!IsNull(v))
            version = TextOf(v);
    }
    goTargetDB->closeRS(rs);
    return version;
}

bool VersionIsGreater(const QString& newer, const QString& current)
{
    const QString n = newer.trimmed(), c = current.trimmed();
    double a = 0, b = 0;
    // As numbers 10 is greater than 9, while as text it would sort below it. Text order is the
    // fallback when either side is no plain number; equal versions give false.
    if (readsAsNumber(n, a) && readsAsNumber(c, b))
        return a > b;
    return QString::compare(n, c, Qt::CaseSensitive) > 0;
}

void WriteVersion()
{
    // An equal or older version is not written, so the stored version does not go backwards.
    if (!VersionIsGreater(gsNewDBVersion, gsCurDBVersion))
        return;
    const QString version = gsNewDBVersion.trimmed();
    QString quoted = version;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (gbOrlithDB) {
        bool ok = false;
        RecordsetPtr rs = goTargetDB->getRS(QStringLiteral("Select COUNT(*) AS CNT FROM TVN_SCHEMA_PREF"), false, &ok);
        // Stays 0 when the count cannot be read, and the INSERT is then tried. The count chooses
        // between the first row and an update of the existing one.
        double count = 0;
        if (ok && !rs->IsEOF())
            count = LeadingNumber(TextOf(rs->Value(0)));
        goTargetDB->closeRS(rs);
        // Both values quoted and escaped: the second went in bare before.
        if (count <= 0)
            goTargetDB->executeSQL(QStringLiteral("INSERT INTO TVN_SCHEMA_PREF (TVN_APP_MIN_VERSION, ORLITH_CUR_DB_VER) ")
                                   + QStringLiteral("VALUES('") + quoted + QStringLiteral("', '") + quoted
                                   + QStringLiteral("')"));
        else
            goTargetDB->executeSQL(QStringLiteral("UPDATE TVN_SCHEMA_PREF SET ORLITH_CUR_DB_VER = '") + quoted
                                   + QLatin1Char('\''));
        return;
    }
    // Relies on the model's view of the target being current; UpdateTables reloads it after adding
    // columns. If the column is still missing it is added here, as nullable, since the UPDATE
    // below needs it.
    CHivePtr table = SchemaModel().curSchemaCol->Object<CHive>(QStringLiteral("AFM_SCMPREF"));
    if (!table || !table->Exist(QStringLiteral("TVN_CUR_DB_VER"))) {
        const FieldSql add = AddFieldSql(QStringLiteral("afm_scmpref"), QStringLiteral("tvn_cur_db_ver"), 1, 10, 0, true,
                                         QString());
        bool ok = false;
        goTargetDB->executeSQL(add.statement, &ok);
        if (!add.companion.isEmpty())
            goTargetDB->executeSQL(add.companion);
        // The model learns of the new column only when the statement succeeded, so that a later
        // call does not try to add it again.
        if (ok && table)
            table->Add(QStringLiteral("tvn_cur_db_ver"), QStringLiteral("TVN_CUR_DB_VER"));
    }
    goTargetDB->executeSQL(QStringLiteral("UPDATE AFM_SCMPREF SET ") + QStringLiteral("TVN_CUR_DB_VER") + QStringLiteral(" = '")
                           + quoted + QLatin1Char('\''));
}

namespace {

// Runs the steps of one target; a step that stops the target ends them
// there, with its reason in the log (and in a box where it asks for one).
// False when the target was stopped.
bool RunSteps(const std::function<void()>& steps)
{
    // Only TargetStopped is caught; any other exception goes on to the caller. The reason is
    // recorded before the box appears, so the log has it even while the box waits.
    try {
        steps();
        return true;
    } catch (const modSchemaSteps::TargetStopped& e) {
        NoteTargetStopped(e.reason());
        if (!e.boxText().isEmpty())
            modZTQ::PresentBox(QStringLiteral("TargetStopped"), QString(), e.boxText());
        return false;
    }
}

} // namespace

void UpdateDatabase()
{
    gsTargetKindText = gbOrlithDB ? QStringLiteral("Orlith Database") : QStringLiteral("ARCHIBUS Database");
    if (!gbSilent)
        SetStatus2(QStringLiteral("Updating..."), gsTargetKindText);
    const bool completed = RunSteps([] {
        // Clearing comes before creation, and both come before registration, which needs the
        // dictionary tables to exist.
        if (gbOrlithDB && gbClearOrlithDB)
            ClearTables();
        if (gbOrlithDB)
            CreateDictionaryTables();
        SetProgress(10);
        // Both registration steps hang on this one flag. UpdateTableOfFields is also the step that
        // finds the new schema version, so with -u lacking x that search does not take place.
        if (gbUpdateTableOfTables) {
            UpdateTableOfTables();
            SetProgress(25);
            UpdateTableOfFields();
        }
        // The marks are set even when a section is skipped, so the bar moves on regardless. The
        // stretch from 25 to 825 out of 1000 belongs to the table of fields.
        SetProgress(825);
        if (gbUpdateTables)
            UpdateTables();
        SetProgress(975);
        if (gbPopulateTables) {
            PopulateTables();
            PopulateOtherTables();
        }
        SetProgress(990);
        // Runs whatever sections were chosen, and after the rows are in place.
        RunSourceSqlStrings();
    });
    // The version tells the main program that the database is up to date:
    // it is written only after every step of this target succeeded.
    if (completed && !TargetHasErrors())
        WriteVersion();
    else if (VersionIsGreater(gsNewDBVersion, gsCurDBVersion))
        goTargetDB->statusLogSet(QStringLiteral("The schema version ") + gsNewDBVersion.trimmed()
                                 + QStringLiteral(" was not written: not every step of this update succeeded.") + CRLF
                                 + CRLF);
    SetProgress(1000);
}

void UpdateSchemaDatabase()
{
    // Brings in rows and stored statements without creating tables or writing a version. The
    // result is not needed, because a stop has already been recorded for EndTarget.
    RunSteps([] {
        if (gbPopulateTables) {
            PopulateTables();
            PopulateOtherTables();
        }
        RunSourceSqlStrings();
    });
}

void StripOdbcPrefix()
{
    // The prefix is 5 characters long and is expected at the start: "ODBC;DSN=HQ" becomes
    // "DSN=HQ". Text without it stays as it is.
    if (gsConnect.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive))
        gsConnect = gsConnect.mid(5);
}

QString ProgramFolder()
{
    // The environment variable takes precedence over the folder of the executable; set but empty
    // counts as not set. The fallback needs the application object to exist already.
    const QString env = qEnvironmentVariable("TAVRIN_RST_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}

} // namespace modSchemaUpdate

} // namespace rst
