#pragma once
// The registry: one hive file per root (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE) in the registry's export text format
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_CURRENT_USER\Software\Halvern\Tavrin\Forms\mdiMain]
//     "MainLeft"="1200"
//     @="the unnamed value"
//     "Count"=dword:0000000c
//     "Path"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00
//
// Key and value names are compared without regard to case and keep the case
// they were created with. Subkeys and values enumerate in the order they were
// created (a rewritten value keeps its place). Every change rewrites the
// hive's file atomically (temporary file, then rename); a file changed on disk
// by another program is read again before the next operation.
//
// Folder: $TAVRIN_REGISTRY_DIR for all three hives; without it the user's
// config folder (~/.config/tavrin/registry) for HKEY_CURRENT_USER and
// HKEY_CLASSES_ROOT, and /etc/tavrin/registry for HKEY_LOCAL_MACHINE when that
// folder exists (else the user's folder). File names: HKEY_CURRENT_USER.reg,
// HKEY_LOCAL_MACHINE.reg, HKEY_CLASSES_ROOT.reg.
//
// A hive file that cannot be read, or that holds lines that do not parse, is
// reported (qWarning, and hiveProblem()): what parsed is used, the rest is
// treated as absent, and every write to that hive is refused until the file
// reads cleanly again, so the file is never overwritten with less than it held.
// So is a version-5 file that is not valid UTF-8 (only a REGEDIT4 file is read
// as ANSI) and a key nested deeper than 512 levels; a write of such a key is
// refused. A text value that is not valid UTF-16 (a lone surrogate) is written
// as hex(1) data, so that it keeps its bytes.
//
// The registry folder of the user's hives is kept owner-only (0700) and every
// hive written there is 0600; the machine folder /etc/tavrin/registry and its
// hive keep their permissions.
//
// Key paths are relative to the root, parts separated by backslashes; empty
// parts (a leading, trailing or doubled backslash) are ignored, and the empty
// path is the root key itself. The empty value name is the key's unnamed value.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace platform::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine };

// Registry type codes.
enum Type : quint32 {
    TypeNone = 0,
    TypeSz = 1,               // text
    TypeExpandSz = 2,         // text with %VAR% references
    TypeBinary = 3,
    TypeDword = 4,            // 4 bytes, little-endian
    TypeDwordBigEndian = 5,   // 4 bytes, big-endian
    TypeLink = 6,
    TypeMultiSz = 7,          // texts, each followed by a zero, then one more zero
    TypeResourceList = 8,
    TypeQword = 11,
};

// A stored value: its name as created, its type code and its data as the
// registry keeps it (texts in UTF-16LE with their terminating zero).
struct Value {
    QString name;
    quint32 type = TypeNone;
    QByteArray data;
};

// "HKEY_CURRENT_USER" etc.
QString rootName(Root root);
// The full path of the root's hive file (it need not exist).
QString hiveFile(Root root);
// What went wrong at the last read of the root's hive file ("" when it read
// cleanly or does not exist). Reads the file first when it changed on disk.
QString hiveProblem(Root root);
// Forgets every cached hive, so the next operation reads the files again
// (tests; also after changing $TAVRIN_REGISTRY_DIR in a running program).
void resetCache();

// --- keys ---------------------------------------------------------------------
bool keyExists(Root root, const QString& path);
// Creates the key and every missing key above it; true when it exists after.
// On failure `error` (when given) receives the reason.
bool createKey(Root root, const QString& path, QString* error = nullptr);
// Deletes a key that has no subkeys (the root itself cannot be deleted).
bool deleteKey(Root root, const QString& path, QString* error = nullptr);
// Names of the direct subkeys, in creation order; empty when the key is missing.
QStringList subkeyNames(Root root, const QString& path);

// --- values -------------------------------------------------------------------
// The value, or nothing when the key or the value is missing.
std::optional<Value> value(Root root, const QString& path, const QString& name);
// Stores the value (replacing one of the same name, which keeps its place and
// its first spelling), creating missing keys.
bool setValue(Root root, const QString& path, const QString& name, quint32 type,
              const QByteArray& data, QString* error = nullptr);
bool deleteValue(Root root, const QString& path, const QString& name, QString* error = nullptr);
// Names of the key's values, in creation order; empty when the key is missing.
QStringList valueNames(Root root, const QString& path);

// --- data helpers ------------------------------------------------------------
// Text as stored for TypeSz/TypeExpandSz: UTF-16LE plus a terminating zero.
QByteArray stringData(const QString& text);
// The text of TypeSz/TypeExpandSz/TypeMultiSz data, less its final terminating
// zero only (a multi-string keeps the zero after each of its items).
QString stringFromData(const QByteArray& data);
// TypeMultiSz data of the items.
QByteArray multiStringData(const QStringList& items);
// TypeDword data (little-endian).
QByteArray dwordData(quint32 number);
// The number of DWORD data (little-endian; missing bytes read as 0).
quint32 dwordFromData(const QByteArray& data);
// Replaces each %NAME% by the environment variable NAME (matched exactly,
// else without regard to case); unknown references and lone % stay as written.
QString expandEnvironmentStrings(const QString& text);

// Convenience for fixtures and simple readers: the value as text (texts
// expanded for TypeExpandSz, dwords in decimal), or `fallback` when missing.
QString textValue(Root root, const QString& path, const QString& name,
                  const QString& fallback = QString());

} // namespace platform::registry
