#pragma once
// The file readers as fuzz targets: the registry hive, the ARCHIBUS ini and
// licence files, the project file and the command line. Each target takes one
// input and returns false when a property that must hold for every input was
// broken (the fuzzers then abort, the replay test fails); crashes and
// undefined behaviour are found by the sanitizers of the fuzz build.
//
// Everything a target writes goes to a private folder of the process (the
// sandbox): the registry folder, the Windows folder and drive C: are there.

#include "core/modTavrin.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "shell/modProjectFile.h"
#include "tests/support/ScriptedPresenter.h"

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
    modProjectFile::Engine engine;
    modProjectFile::EngineFor(r.file.engineType, r.file.engineMode, engine);
    modProjectFile::ResolveDefaultType(r.file.engineType, QStringLiteral("12"), int(data && size ? data[0] : 0));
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

} // namespace fuzz
