#pragma once
// The file readers as fuzz targets: the registry hive, the ARCHIBUS ini and
// licence files, the project file and the command line, the view files that
// are printed as reports, the report files and the work router's rule files;
// and the stored texts the program reads back: a work view's criteria, column
// and group strings and the icon list, and the codes of a status-mail
// template. Each target takes one
// input and returns false when a property that must hold for every input was
// broken (the fuzzers then abort, the replay test fails); crashes and
// undefined behaviour are found by the sanitizers of the fuzz build.
//
// Everything a target writes goes to a private folder of the process (the
// sandbox): the registry folder, the Windows folder and drive C: are there.

#include "core/EngineTable.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "mail/RouterRule.h"
#include "mail/modEmail.h"
#include "reports/FixedReportEngine.h"
#include "reports/ViewModel.h"
#include "reports/ViewReport.h"
#include "reports/modTVNReports.h"
#include "search/WorkViewStrings.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "shell/modProjectFile.h"
#include "tests/support/ScriptedPresenter.h"
#include "widgets/PrintSurface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace fuzz {

namespace reg = platform::registry;

class Sandbox {
public:
    Sandbox()
    {
        const QString root = m_dir.path();
        qputenv("HOME", QFile::encodeName(root));
        qputenv("TAVRIN_REGISTRY_DIR", QFile::encodeName(root + "/registry"));
        qputenv("TAVRIN_WINDOWS_DIR", QFile::encodeName(root + "/windows"));
        qputenv("TAVRIN_APPDATA_DIR", QFile::encodeName(root + "/appdata"));
        qputenv("TAVRIN_DRIVES", QFile::encodeName("C=" + root + "/c"));
        for (const char* d : {"/registry", "/windows", "/appdata", "/c/AFM12/bin", "/c/Projects"})
            QDir().mkpath(root + d);
        reg::resetCache();
    }
    QString root() const { return m_dir.path(); }
    testsupport::ScriptedPresenter& boxes() { return m_presenter; }

private:
    QTemporaryDir m_dir;
    testsupport::ScriptedPresenter m_presenter;
    testsupport::EndProgramTrap m_trap;
};

inline Sandbox& sandbox()
{
    static Sandbox s;
    s.boxes().clear();
    return s;
}

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every key and value of the user hive below `path`, one line each.
inline void dumpKey(const QString& path, int depth, QStringList& out)
{
    for (const QString& name : reg::valueNames(reg::Root::CurrentUser, path)) {
        const auto v = reg::value(reg::Root::CurrentUser, path, name);
        out << path + QLatin1Char('|') + name + QLatin1Char('|') + QString::number(v ? v->type : 0) +
                   QLatin1Char('|') + QString::fromLatin1(v ? v->data.toHex() : QByteArray());
    }
    for (const QString& sub : reg::subkeyNames(reg::Root::CurrentUser, path)) {
        const QString child = path.isEmpty() ? sub : path + QLatin1Char('\\') + sub;
        if (depth == 0 && sub.compare(QLatin1String("FuzzProbe"), Qt::CaseInsensitive) == 0)
            continue;
        out << QStringLiteral("[") + child + QStringLiteral("]");
        dumpKey(child, depth + 1, out);
    }
}

inline QStringList dumpHive()
{
    QStringList out;
    dumpKey(QString(), 0, out);
    return out;
}

// A hive file: a damaged one is never written; a clean one takes a write, is
// clean again afterwards with every key and value as it was, and is rewritten
// in a size linear in what it holds.
inline bool hive(const uint8_t* data, size_t size)
{
    sandbox();
    const QByteArray input = bytesOf(data, size);
    const QString file = reg::hiveFile(reg::Root::CurrentUser);
    writeFile(file, input);
    reg::resetCache();
    const QString problem = reg::hiveProblem(reg::Root::CurrentUser);
    const QStringList before = dumpHive();
    const bool wrote = reg::setValue(reg::Root::CurrentUser, QStringLiteral("FuzzProbe"), QStringLiteral("v"),
                                     reg::TypeSz, reg::stringData(QStringLiteral("x")));
    if (!problem.isEmpty())
        return !wrote && readFile(file) == input;
    if (!wrote)
        return false;
    if (readFile(file).size() > 16 * qsizetype(size) + 4096)
        return false;
    reg::resetCache();
    return reg::hiveProblem(reg::Root::CurrentUser).isEmpty() && dumpHive() == before;
}

// The ARCHIBUS ini file and the licence file, as the start-up reads them.
inline bool iniAndLicence(const uint8_t* data, size_t size)
{
    Sandbox& s = sandbox();
    const QByteArray input = bytesOf(data, size);
    writeFile(s.root() + "/windows/afm12.ini", input);
    writeFile(s.root() + "/c/AFM12/bin/afm12.lic", input);
    modTavrin::ResetGlobals();
    try {
        gsAfmVersion = QStringLiteral("12");
        modTavrin::FindArchibus();
        gsAfmPath = QStringLiteral("C:\\AFM12\\");
        modTavrin::GetInitialSecurity();
    } catch (const platform::ProgramEnded&) {
        // A file the start-up refuses ends the program: a box, no crash.
    }
    QStringList items;
    modTavrin::ReadListItems(s.root() + "/windows/afm12.ini", items, 3);
    return items.size() <= 3;
}

// A project file and what the project dialog derives from it.
inline bool projectFile(const uint8_t* data, size_t size)
{
    Sandbox& s = sandbox();
    const QString file = s.root() + "/c/Projects/p.prj";
    writeFile(file, bytesOf(data, size));
    const modProjectFile::ReadResult r = modProjectFile::ReadProjectFile(file);
    EngineTable::Engine engine;
    EngineTable::EngineFor(r.file.engineType, r.file.engineMode, engine);
    EngineTable::ResolveDefaultType(r.file.engineType, QStringLiteral("12"), int(data && size ? data[0] : 0));
    modProjectFile::StripOneBackslash(r.file.directory);
    return r.status == modProjectFile::ReadStatus::Ok;
}

// The command line, as one text and as arguments (one a line). "-tl" is
// taken out so that no input opens a log file. Any text inside the quoted
// value of -clp is that value and never an option.
inline bool commandLine(const uint8_t* data, size_t size)
{
    sandbox();
    QString text = QString::fromUtf8(bytesOf(data, size));
    text.replace(QLatin1String("-tl"), QLatin1String("-tX"));
    modTavrin::ResetGlobals();
    modTavrin::SetCommandLine(text);
    modTavrin::ParseCommandLine();
    (void)modTavrin::CommandLineHas(QStringLiteral("-cd"));

    modTavrin::ResetGlobals();
    modTavrin::SetCommandLine(modTavrin::JoinCommandLine(text.split(QLatin1Char('\n'))));
    modTavrin::ParseCommandLine();

    QString value = text;
    value.remove(QLatin1Char('\''));
    modTavrin::ResetGlobals();
    modTavrin::SetCommandLine(QStringLiteral("-clp '") + value + QStringLiteral("'"));
    modTavrin::ParseCommandLine();
    const bool ok = gsCmdLineProject == value && !gbDemoMode && gsAfmPath.isEmpty() && gsAfmVersion.isEmpty();
    modTavrin::ResetGlobals();
    return ok;
}

// A work view's stored strings, as another user's program may have written
// them: each reader takes any text, and what it read is written again and
// read back the same. The criteria string always has its 36 fields; the
// column and group strings keep every entry; the icon list has no empty
// entry.
inline bool workViewStrings(const uint8_t* data, size_t size)
{
    sandbox();
    const QString text = QString::fromUtf8(bytesOf(data, size));
    namespace wv = WorkViewStrings;

    wv::SearchCriteria read;
    const int fields = wv::ReadCriteria(text, read);
    if (fields < 0 || fields > wv::kCriteriaFieldCount)
        return false;
    const QString written = wv::WriteCriteria(read);
    wv::SearchCriteria again;
    if (wv::ReadCriteria(written, again) != wv::kCriteriaFieldCount || !(again == read)
        || wv::WriteCriteria(again) != written)
        return false;

    const QList<FieldDef> columns = wv::ReadColumnEntries(text);
    QString rebuilt;
    for (const FieldDef& c : columns) {
        if (c.sort < -1 || c.sort > 1 || c.width < 0)
            return false;
        rebuilt += wv::ColumnEntry(c.table, c.field, c.sort, c.width);
    }
    const QList<FieldDef> reread = wv::ReadColumnEntries(rebuilt);
    if (reread.size() != columns.size())
        return false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const FieldDef& a = columns.at(i);
        const FieldDef& b = reread.at(i);
        if (a.table != b.table || a.field != b.field || a.sort != b.sort || a.width != b.width)
            return false;
    }
    if (wv::ColumnsFromString(text, columns).size() != columns.size())
        return false;

    const auto groups = wv::ReadGroupString(text);
    if (wv::ReadGroupString(wv::GroupString(groups)) != groups)
        return false;

    const QStringList icons = wv::ReadIconListEntries(text);
    for (const QString& entry : icons) {
        if (entry.isEmpty())
            return false;
        (void)wv::IconFileName(entry);
    }
    return icons.size() <= text.size();
}

// A status-mail template and the values put into it (template, request id,
// order id, requestor and date, separated by U+001F), expanded without a
// request row (the request id never reads as a number, so every field reads
// as empty). The field codes are replaced in one pass from left to right, so
// a code can only stay in the result where removing one joined the text
// around it into a new one, and that needs a "(" right before a "(~" in the
// text the pass starts from: without one, no field code "(~...)" is left.
// The result grows at most by the values put in for each code.
inline bool mailCodes(const uint8_t* data, size_t size)
{
    Sandbox& s = sandbox();
    QStringList parts = QString::fromUtf8(bytesOf(data, size)).split(QChar(0x1F));
    while (parts.size() < 5)
        parts << QString();
    const QString& message = parts.at(0);
    QStringList values = {parts.at(1), parts.at(2), parts.at(3), parts.at(4)};
    // A value that holds "(~" or ")" can make a field code of its own.
    for (QString& v : values)
        v.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    // Checked on the id as it is passed: a request id would read its row from a database.
    bool number = false;
    values[0].trimmed().toLongLong(&number);
    if (number)
        values[0].prepend(QLatin1Char('x'));
    const QString date = values.at(3).isEmpty() ? QStringLiteral("01/02/2003") : values.at(3);
    const QString out = modEmail::ExpandMessageCodes(message, values.at(0), values.at(1), values.at(2), date);
    if (!s.boxes().shown.isEmpty())
        return false;
    QString scanned = message;
    scanned.replace(QStringLiteral("(WR#)"), values.at(0));
    scanned.replace(QStringLiteral("(WO#)"), values.at(1));
    scanned.replace(QStringLiteral("(REQUESTOR)"), values.at(2));
    scanned.replace(QStringLiteral("(CURDATE)"), QString(date).remove(QLatin1Char('\'')));
    scanned.replace(QStringLiteral("(COMDATE)"), QString()).replace(QStringLiteral("(DESC)"), QString());
    const qsizetype open = out.indexOf(QStringLiteral("(~"));
    if (open >= 0 && out.indexOf(QLatin1Char(')'), open) >= 0 && !scanned.contains(QStringLiteral("((~")))
        return false;
    qsizetype longest = date.size();
    for (const QString& v : values)
        longest = qMax(longest, v.size());
    return out.size() <= message.size() * qMax<qsizetype>(1, longest);
}

// A field dictionary that knows nearly every field, so that a view file
// reaches the printing: the field's name decides what it is (its first
// letter the string format, data type, decimals and number format, or no
// field at all; its length the size), and its heading is the name with each
// "_" a line break, so that an input can make a title of many lines.
class AnyFieldDictionary : public ViewDictionary {
public:
    std::optional<ViewFieldDef> Field(const QString& table, const QString& field) const override
    {
        const int code = field.isEmpty() ? 0 : field.at(0).unicode() % 11;
        if (code == 10)
            return std::nullopt;
        ViewFieldDef d;
        d.sHeading = QString(field).replace(QLatin1Char('_'), QStringLiteral("\r\n"));
        d.sSize = QString::number(field.size() + table.size());
        static const qint16 formats[] = {0, 25, 40};
        d.iStringFormat = formats[code % 3];
        d.sDataType = code % 2 ? QStringLiteral("2") : QStringLiteral("1");
        d.iDecimals = qint16(code % 4);
        d.iNumFormat = qint16(code % 3);
        d.iPrimaryKey = qint16(code == 9);
        return d;
    }
    QString TableTitle(const QString& table) const override { return table.size() % 2 ? table : QString(); }
    QString KeyField(const QString& table) const override { return table.isEmpty() ? QString() : table + "_id"; }
};

// Three result rows that hold a value for any column: empty, numbers of
// every kind, table separators, a long text.
class AnyRows : public ViewRows {
public:
    int row = 0;
    bool AtRow() const override { return row < 3; }
    QString Value(const QString& column) const override
    {
        static const QStringList values = {QString(), QStringLiteral("1234.5"), QStringLiteral("-0.005"),
                                           QStringLiteral("a|b;c"), QStringLiteral("1e308"), QStringLiteral("nan"),
                                           QStringLiteral("O'Brien\r\nline two"),
                                           QStringLiteral("word ").repeated(60)};
        return values.at((column.size() + row) % values.size());
    }
    void Next() override { ++row; }
};

// A view file, read as the report window reads it and printed over three
// rows: a file it cannot read is told in one box ("Invalid View File.") and
// prints nothing; one it can read is printed to its end, with at most one
// box ("Report not suported.") and a document of at least one page.
inline bool viewFile(const uint8_t* data, size_t size)
{
    Sandbox& s = sandbox();
    writeFile(s.root() + "/c/view.avw", bytesOf(data, size));
    gsEqUseField = QStringLiteral("use1");
    PrintSurface surface;
    ViewReport report(&surface);
    report.dictionary = std::make_unique<AnyFieldDictionary>();
    report.today = QDate(2026, 3, 4);
    report.rowsFor = [](const QString&) { return std::make_unique<AnyRows>(); };
    if (!report.ReadView(QStringLiteral("C:\\view.avw"))) {
        const auto& shown = s.boxes().shown;
        return shown.size() == 1 && shown.first().text.contains(QLatin1String("Invalid View File."));
    }
    if (!s.boxes().shown.isEmpty())
        return false;
    report.BuildDocument();
    const auto& shown = s.boxes().shown;
    if (shown.size() > 1 || (shown.size() == 1 && !shown.first().text.contains(QLatin1String("Report not suported."))))
        return false;
    return !surface.IsDocOpen() && surface.PageCount() >= 1;
}

// A report file, opened as the report explorer opens one: a file it cannot
// take is refused (FixedReportError), one it takes has every table of the
// report and of its subreports logged on by the program's walk, so that its
// verification passes, and its SQL takes the printed records' condition.
inline bool reportFile(const uint8_t* data, size_t size)
{
    Sandbox& s = sandbox();
    QDir().mkpath(s.root() + "/c/Reports");
    writeFile(s.root() + "/c/Reports/report.xml", bytesOf(data, size));
    gsConnect = QStringLiteral("ODBC;Afm12_FUZZ");
    std::unique_ptr<FixedReport> report;
    try {
        report = XmlReportEngine().OpenReport(QStringLiteral("C:\\Reports\\report.xml"), 1);
    } catch (const FixedReportError& e) {
        return e.number != 0 && !e.text.isEmpty();
    }
    if (!report || report->TableCount() < 0 || report->SectionCount() < 1)
        return false;
    try {
        modTVNReports::SetReportLogon(*report, modTVNReports::DataSourceName(gsConnect), QStringLiteral("u"),
                                      QStringLiteral("p"));
        report->Verify();
    } catch (const FixedReportError&) {
        return false;
    }
    const QString sql = report->SQLQueryString();
    const QString merged = modTVNReports::MergeReportCondition(sql, modTVNReports::CustomReportClause("WR 1,2,3"));
    report->SetSQLQueryString(merged);
    return report->SQLQueryString() == merged && merged.contains(QLatin1String("wr.wr_id in (1,2,3)"));
}

// A rule file, read as the rule list reads the folder, written again and
// read back: the rule comes back equal, and a second write gives the same
// bytes. A file that cannot be read is kept apart, untouched.
inline bool ruleFile(const uint8_t* data, size_t size)
{
    Sandbox& s = sandbox();
    const QString folder = s.root() + "/rules";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QByteArray input = bytesOf(data, size);
    writeFile(folder + "/router_3.xml", input);
    RouterRuleList list(folder);
    if (!list.LoadRules())
        return false;
    const int at = list.IndexOf(QStringLiteral("3"));
    if (at < 0)
        return list.Unreadable.contains(3) && readFile(folder + "/router_3.xml") == input;
    const RouterRule read = list.Rules.at(at);
    if (!read.inUse || !RouterRules::SaveRuleFile(folder, read))
        return false;
    const QByteArray written = readFile(folder + "/router_3.xml");
    RouterRuleList again(folder);
    if (!again.LoadRules() || again.IndexOf(QStringLiteral("3")) < 0)
        return false;
    const RouterRule back = again.Rules.at(again.IndexOf(QStringLiteral("3")));
    return back == read && RouterRules::RuleFileBytes(back) == written;
}

} // namespace fuzz
