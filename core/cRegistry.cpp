/*
 * Reads, writes, deletes and lists registry keys and values through platform::registry, and builds
 * the shell's file associations on top of that. The calls work on shared state: the class key,
 * section key, value name and value type held in members, which a caller sets before each
 * operation. RootOf turns the class key into a root; where there is none, the changing operations
 * raise an Error, while reads fall back to the default or an empty list. The association methods
 * overwrite this state as they go and write through SetClassValue, which calls setValue once per
 * root. Value also changes the state, because it stores the type it found for the next setValue.
 */
#include "core/cRegistry.h"

#include "core/modZTQ.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>

namespace reg = platform::registry;

// Maps the numeric class key to a platform root. The empty result must be tested before it is
// dereferenced, which the callers do with `!root ||` or `root &&` ahead of the platform call.
std::optional<reg::Root> cRegistry::RootOf(qint32 classKey)
{
    switch (classKey) {
    case HKEY_CLASSES_ROOT:
        return reg::Root::ClassesRoot;
    case HKEY_CURRENT_USER:
        return reg::Root::CurrentUser;
    case HKEY_LOCAL_MACHINE:
        return reg::Root::LocalMachine;
    default:
        return std::nullopt;   // zero, or a root this platform does not keep
    }
}

namespace {

// The program's file name without extension, then ".cRegistry".
QString errorSource()
{
    QString program = QStringLiteral("tavrin");
    // The file path is only asked for once an application object exists, since Qt needs one to
    // answer. The fallback name also covers an empty base name. completeBaseName cuts at the last
    // dot only, so "app.v2.exe" gives "app.v2".
    if (QCoreApplication::instance()) {
        const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        if (!base.isEmpty())
            program = base;
    }
    return program + QStringLiteral(".cRegistry");
}

// A value as text: numbers in decimal, Booleans as True/False, empty as "".
QString asText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// A "%" with, from two characters after it on, another "%": the text holds an
// environment reference and is stored as REG_EXPAND_SZ.
bool holdsReference(const QString& s)
{
    // "%A%" has its signs at 0 and 2 and counts as a reference; "%%" and "100%" do not, because
    // nothing is found from first + 2 on.
    const qsizetype first = s.indexOf(QLatin1Char('%'));
    return first >= 0 && s.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

// Reinterprets the 32 bits as signed, so a stored 0xFFFFFFFF reads as -1.
qint32 machineInt(const QByteArray& data)
{
    return qint32(reg::dwordFromData(data));
}

} // namespace

// The text of what() is never empty: without a description it becomes "Error" and the number. The
// description member itself stays empty in that case, so ShowError passes on an empty text.
cRegistry::Error::Error(qint32 n, const QString& s, const QString& d)
    : std::runtime_error((d.isEmpty() ? QStringLiteral("Error %1").arg(n) : d).toStdString()),
      number(n), source(s), description(d)
{
}

void cRegistry::raise(qint32 number, const QString& description) const
{
    throw Error(number, errorSource(), description);
}

QString cRegistry::SetValueDescription(const QVariant& v) const
{
    return QStringLiteral("Failed to set registry value Key: '") + QString::number(m_hClassKey)
           + QStringLiteral("',Section: '") + m_sSectionKey + QStringLiteral("',Key: '") + m_sValueKey
           + QStringLiteral("' to value: '") + asText(v) + QStringLiteral("'");
}

bool cRegistry::KeyExists() const
{
    const auto root = RootOf(m_hClassKey);
    return root && reg::keyExists(*root, m_sSectionKey);
}

bool cRegistry::CreateKey()
{
    const auto root = RootOf(m_hClassKey);
    if (!root || !reg::createKey(*root, m_sSectionKey))
        raise(ErrKey, QStringLiteral("Failed to create registry Key: '") + m_sSectionKey);
    return true;
}

bool cRegistry::DeleteKey()
{
    const auto root = RootOf(m_hClassKey);
    if (!root || !reg::deleteKey(*root, m_sSectionKey))
        raise(ErrKey, QStringLiteral("Failed to delete registry Key: '") + QString::number(m_hClassKey)
                          + QStringLiteral("',Section: '") + m_sSectionKey);
    return true;
}

bool cRegistry::DeleteValue()
{
    const auto root = RootOf(m_hClassKey);
    // Tested apart from the deletion so that a missing key and a value that could not be deleted
    // give different messages.
    if (!root || !reg::keyExists(*root, m_sSectionKey))
        raise(ErrKey, QStringLiteral("Failed to open key '") + QString::number(m_hClassKey)
                          + QStringLiteral("',Section: '") + m_sSectionKey
                          + QStringLiteral("' for delete access"));
    if (!reg::deleteValue(*root, m_sSectionKey, m_sValueKey))
        raise(ErrKey, QStringLiteral("Failed to delete registry Key: '") + QString::number(m_hClassKey)
                          + QStringLiteral("',Section: '") + m_sSectionKey + QStringLiteral("',Key: '")
                          + m_sValueKey);
    return true;
}

// Returns the default, with the value type left as it was, when the root is unknown or no value is
// found. Otherwise the QVariant's type follows the stored type: text, a signed integer, or raw
// bytes.
QVariant cRegistry::Value()
{
    const auto root = RootOf(m_hClassKey);
    if (!root)
        return m_vDefault;
    const std::optional<reg::Value> v = reg::value(*root, m_sSectionKey, m_sValueKey);
    if (!v)
        return m_vDefault;
    // Kept for a later setValue, which picks its format from this member. After reading a
    // REG_MULTI_SZ value, for example, setValue ends in ErrSetValue until another type is set.
    m_eValueType = qint32(v->type);
    switch (v->type) {
    case REG_SZ:
    case REG_MULTI_SZ:
        return reg::stringFromData(v->data);
    case REG_EXPAND_SZ:
        return ExpandEnvStr(reg::stringFromData(v->data));
    case REG_DWORD:
        return machineInt(v->data);
    case REG_DWORD_BIG_ENDIAN:
        return SwapEndian(machineInt(v->data));
    default:
        return v->data;
    }
}

// Writes in the format chosen by m_eValueType, not by the type of v. The key is created first, so
// it exists afterwards even when the value is then refused or skipped.
void cRegistry::setValue(const QVariant& v)
{
    const auto root = RootOf(m_hClassKey);
    if (!root || !reg::createKey(*root, m_sSectionKey))
        raise(ErrKey, SetValueDescription(v));
    bool ok = false;
    switch (m_eValueType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = asText(v);
        // The text decides between the two string types, so a member set to REG_EXPAND_SZ still
        // stores REG_SZ when the text has no reference, and the other way round.
        const quint32 type = holdsReference(text) ? REG_EXPAND_SZ : REG_SZ;
        ok = reg::setValue(*root, m_sSectionKey, m_sValueKey, type, reg::stringData(text));
        break;
    }
    case REG_BINARY:
        // Only a real QByteArray is accepted; text is refused although QVariant could convert it.
        // The empty description makes what() read "Error" and the number.
        if (v.typeId() != QMetaType::QByteArray)
            raise(ErrKey, QString());
        ok = reg::setValue(*root, m_sSectionKey, m_sValueKey, REG_BINARY, v.toByteArray());
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
        if (v.typeId() != QMetaType::Short && v.typeId() != QMetaType::Int)
            return;   // not an integer: nothing is written, nothing reported
        // Both integer types are stored as REG_DWORD, so no byte swap is needed here. A negative
        // number keeps its bit pattern: -1 is stored as 0xFFFFFFFF.
        ok = reg::setValue(*root, m_sSectionKey, m_sValueKey, REG_DWORD,
                           reg::dwordData(quint32(qint32(v.toInt()))));
        break;
    default:
        ok = false;   // a type that cannot be written
        break;
    }
    if (!ok)
        raise(ErrSetValue, SetValueDescription(v));
}

// With two values the list has three entries and count is 2, so valid indexes run from 1 to count.
// With none the list is entirely empty, without the placeholder. The result is true even for an
// unknown root, so callers must look at count.
bool cRegistry::EnumerateValues(QStringList& names, qint32& count) const
{
    names.clear();
    count = 0;
    const auto root = RootOf(m_hClassKey);
    if (!root)
        return true;
    for (const QString& n : reg::valueNames(*root, m_sSectionKey)) {
        if (names.isEmpty())
            names << QString();   // element 0: the names start at 1
        names << n;
        ++count;
    }
    return true;
}

bool cRegistry::EnumerateSections(QStringList& names, qint32& count) const
{
    names.clear();
    count = 0;
    const auto root = RootOf(m_hClassKey);
    if (!root)
        return true;
    // Taken by value because the name may be shortened below. A name of 255 characters or more
    // ends the listing, and the names after it are not returned either.
    for (QString n : reg::subkeyNames(*root, m_sSectionKey)) {
        // The name buffer holds 255 characters with the terminating zero.
        if (n.size() >= 255)
            break;
        const qsizetype zero = n.indexOf(QChar(u'\0'));
        if (zero >= 0)
            n.truncate(zero);
        if (names.isEmpty())
            names << QString();
        names << n;
        ++count;
    }
    return true;
}

qint32 cRegistry::SwapEndian(qint32 number)
{
    // Unsigned, so that the right shifts bring in zeros instead of copies of the sign bit.
    // 0x12345678 becomes 0x78563412.
    const quint32 u = quint32(number);
    return qint32(((u & 0xFFu) << 24) | ((u & 0xFF00u) << 8) | ((u >> 8) & 0xFF00u) | (u >> 24));
}

QString cRegistry::ExpandEnvStr(const QString& sIn)
{
    return reg::expandEnvironmentStrings(sIn);
}

// Writes the same value under HKEY_CLASSES_ROOT and then under SOFTWARE\Classes of
// HKEY_LOCAL_MACHINE. If the first write throws, the second is not tried. The section key is put
// back on both paths, but the class key is not: after a full run it stays HKEY_LOCAL_MACHINE.
void cRegistry::SetClassValue(const QString& sValue)
{
    const QString sSave = m_sSectionKey;
    m_hClassKey = HKEY_CLASSES_ROOT;
    setValue(sValue);
    m_hClassKey = HKEY_LOCAL_MACHINE;
    m_sSectionKey = QStringLiteral("SOFTWARE\\Classes\\") + sSave;
    try {
        setValue(sValue);
    } catch (...) {
        m_sSectionKey = sSave;
        throw;
    }
    m_sSectionKey = sSave;
}

void cRegistry::CreateEXEAssociation(const QString& sExePath, const QString& sClassName,
                                     const QString& sClassDescription, const QString& sAssociation,
                                     const QString& sOpenMenuText, bool bSupportPrint,
                                     const QString& sPrintMenuText, bool bSupportNew,
                                     const QString& sNewMenuText, bool bSupportInstall,
                                     const QString& sInstallMenuText, qint32 lDefaultIconIndex)
{
    // The quotes keep a path with blanks together as one argument on the command line. Each end is
    // tested separately, so a path that is already quoted is not quoted twice.
    QString sPath = sExePath.trimmed();
    if (!sPath.startsWith(QLatin1Char('"')))
        sPath.prepend(QLatin1Char('"'));
    if (!sPath.endsWith(QLatin1Char('"')))
        sPath.append(QLatin1Char('"'));
    // The %1 is the shell's placeholder for the document's path and must reach the registry
    // unchanged, so these strings are joined with + and not passed through QString::arg.
    const QString sArg = QStringLiteral("\"%1\"");

    m_eValueType = REG_SZ;
    // An empty value name addresses a key's default value, where the shell looks for class names,
    // menu texts and commands.
    m_sValueKey.clear();
    auto put = [&](const QString& section, const QString& text) {
        m_sSectionKey = section;
        SetClassValue(text);
    };
    auto orDefault = [](const QString& text, const QString& fallback) {
        return text.isEmpty() ? fallback : text;
    };

    // The extension points to the class, and everything else hangs below the class. The extension
    // is given without its dot. An Error from any of these writes leaves the method at once, with
    // the earlier entries still in place.
    put(QStringLiteral(".") + sAssociation, sClassName);
    put(sClassName, sClassDescription);
    put(sClassName + QStringLiteral("\\shell\\open"), orDefault(sOpenMenuText, QStringLiteral("&Open")));
    put(sClassName + QStringLiteral("\\shell\\open\\command"), sPath + QStringLiteral(" ") + sArg);
    if (bSupportPrint) {
        put(sClassName + QStringLiteral("\\shell\\print"), orDefault(sPrintMenuText, QStringLiteral("&Print")));
        put(sClassName + QStringLiteral("\\shell\\print\\command"), sPath + QStringLiteral(" /p ") + sArg);
    }
    if (bSupportInstall) {
        put(sClassName + QStringLiteral("\\shell\\add"),
            orDefault(sInstallMenuText, QStringLiteral("&Install ") + sAssociation));
        put(sClassName + QStringLiteral("\\shell\\add\\command"), sPath + QStringLiteral(" /a ") + sArg);
    }
    if (bSupportNew) {
        put(sClassName + QStringLiteral("\\shell\\new"), orDefault(sNewMenuText, QStringLiteral("&New")));
        put(sClassName + QStringLiteral("\\shell\\new\\command"), sPath + QStringLiteral(" /n ") + sArg);
    }
    // A negative index means no icon entry; 0 gives the quoted path followed by ",0".
    if (lDefaultIconIndex >= 0)
        put(sClassName + QStringLiteral("\\DefaultIcon"), sPath + QStringLiteral(",") + QString::number(lDefaultIconIndex));
}

void cRegistry::CreateAdditionalEXEAssociations(const QString& sClassName, const QVariantList& vItems)
{
    // The items are read in threes: verb, menu text, command. Six items make two verbs; four are
    // refused before anything is written.
    if (vItems.isEmpty() || vItems.size() % 3 != 0)
        raise(ErrAssocParams, QStringLiteral(
            "Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command"));
    m_sSectionKey = sClassName;
    if (!KeyExists())
        raise(ErrAssocNoClass, QStringLiteral(
            "Error - attempt to create additional associations before class defined."));
    for (qsizetype i = 0; i + 2 < vItems.size(); i += 3) {
        const QString sKey = sClassName + QStringLiteral("\\shell\\") + asText(vItems.at(i));
        // A failure of one write is passed over; the next one runs.
        try {
            m_eValueType = REG_SZ;
            m_sValueKey.clear();
            m_sSectionKey = sKey;
            SetClassValue(asText(vItems.at(i + 1)));
        } catch (const Error&) {
        }
        // Has its own try so that the command is still written when the menu text failed. Value
        // type and name carry over from the block above, since SetClassValue changes neither. Only
        // cRegistry errors are swallowed; other exceptions leave the loop.
        try {
            m_sSectionKey = sKey + QStringLiteral("\\command");
            SetClassValue(asText(vItems.at(i + 2)));
        } catch (const Error&) {
        }
    }
}

void cRegistry::ShowError(const Error& e)
{
    modZTQ::ShowAppError(e.description, e.source, QString(), QString::number(e.number), 0);
}
