#pragma once
// cRegistry: reads, writes, creates, deletes and lists registry keys and
// values (platform/registry.h keeps them), and registers file classes.
//
// An object holds five properties and nothing else; no key stays open between
// two operations. Typical read:
//
//     cRegistry reg;
//     reg.setClassKey(HKEY_LOCAL_MACHINE);
//     reg.setSectionKey("SOFTWARE\\Archibus\\ARCHIBUS/FM 14");
//     QStringList names; qint32 count = 0;
//     reg.EnumerateSections(names, count);   // names[1] .. names[count]
//     const QString last = count > 0 ? names[count] : QString();
//
// Values pass in and out as QVariant: empty (invalid QVariant), text
// (QString), 16-bit integer (qint16), 32-bit integer (qint32), byte array
// (QByteArray).
//
// Failures are thrown as cRegistry::Error (number, source, description).
// Reading never fails. A caller that cannot handle an error shows it with
// cRegistry::ShowError (the application-error box, severity 0).

#include "platform/registry.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>
#include <optional>
#include <stdexcept>

// Predefined root keys, as signed 32-bit handles.
inline constexpr qint32 HKEY_CLASSES_ROOT = -2147483647 - 1;   // 0x80000000
inline constexpr qint32 HKEY_CURRENT_USER = -2147483647;       // 0x80000001
inline constexpr qint32 HKEY_LOCAL_MACHINE = -2147483646;      // 0x80000002

// Registry type codes for cRegistry::ValueType.
enum ERegistryValueTypes : qint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_LITTLE_ENDIAN = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
    REG_RESOURCE_LIST = 8,
};

class cRegistry {
public:
    // The platform's hive of a root key (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
    // HKEY_LOCAL_MACHINE); none for any other value.
    static std::optional<platform::registry::Root> RootOf(qint32 classKey);

    // An error of the class: number, source ("<program>.cRegistry"), description.
    struct Error : std::runtime_error {
        Error(qint32 number, const QString& source, const QString& description);
        qint32 number;
        QString source;
        QString description;
    };

    // Error numbers.
    static constexpr qint32 ErrKey = 26001;                      // key/value create, delete, open
    static constexpr qint32 ErrSetValue = -2147194455;           // 0x800469A9
    static constexpr qint32 ErrEnumerate = -2147194454;          // 0x800469AA
    static constexpr qint32 ErrAssocParams = -2147194452;        // 0x800469AC
    static constexpr qint32 ErrAssocNoClass = -2147194451;       // 0x800469AD

    // True when SectionKey under ClassKey opens (exists).
    bool KeyExists() const;
    // Creates SectionKey with every missing key above it (or finds it).
    // True, else throws 26001 "Failed to create registry Key: '<path>".
    bool CreateKey();
    // Deletes SectionKey (refused while it has subkeys). True, else 26001.
    bool DeleteKey();
    // Deletes the value ValueKey of SectionKey. True, else 26001.
    bool DeleteValue();
    // The stored value ValueKey of SectionKey, or a copy of Default. A read
    // that finds the value sets ValueType to the stored type. Texts (1, 7)
    // lose their final zero only; 2 is expanded from the environment; 4 is a
    // qint32; 5 a qint32 from reversed bytes; anything else a QByteArray.
    QVariant Value();
    // Stores `v` as ValueKey of SectionKey by ValueType, creating the key:
    // 1/2 as text (REG_EXPAND_SZ when it holds "%", then after at least one
    // character another "%"), 3 a QByteArray only (else 26001, empty
    // description), 4/5 a qint16/qint32 only as REG_DWORD (anything else is
    // silently not written). Other codes and refused writes throw 0x800469A9.
    void setValue(const QVariant& v);
    // names = "" followed by the value names, so that names[1] .. names[count]
    // are the names in enumeration order (names empty and count 0 when the
    // key has no values or is missing). Always true.
    bool EnumerateValues(QStringList& names, qint32& count) const;
    // The same with the subkey names; a name of 255 characters or more ends
    // the list. True.
    bool EnumerateSections(QStringList& names, qint32& count) const;
    // Registers a file class for a program under HKEY_CLASSES_ROOT and
    // HKEY_LOCAL_MACHINE\SOFTWARE\Classes: ".<ext>" = class, class = description,
    // shell\open (and print, add, new when supported) with their commands,
    // DefaultIcon when the index is 0 or more. Empty verb texts take "&Open",
    // "&Print", "&Install <ext>", "&New". ClassKey is HKEY_LOCAL_MACHINE after.
    void CreateEXEAssociation(const QString& sExePath, const QString& sClassName,
                              const QString& sClassDescription, const QString& sAssociation,
                              const QString& sOpenMenuText, bool bSupportPrint,
                              const QString& sPrintMenuText, bool bSupportNew,
                              const QString& sNewMenuText, bool bSupportInstall,
                              const QString& sInstallMenuText, qint32 lDefaultIconIndex);
    // Adds verbs to a registered class: vItems holds name, menu text and
    // command for each verb. The class must exist under the current ClassKey
    // (set HKEY_CLASSES_ROOT first); else 0x800469AD. A list that is empty
    // or not a multiple of three throws 0x800469AC.
    void CreateAdditionalEXEAssociations(const QString& sClassName, const QVariantList& vItems);

    // The state: ClassKey 0 (no key opens under it) and ValueType 0 (no write
    // succeeds with it) until set; Default empty until set.
    qint32 ValueType() const { return m_eValueType; }
    void setValueType(qint32 t) { m_eValueType = t; }
    qint32 ClassKey() const { return m_hClassKey; }
    void setClassKey(qint32 k) { m_hClassKey = k; }
    QString SectionKey() const { return m_sSectionKey; }
    void setSectionKey(const QString& s) { m_sSectionKey = s; }
    QString ValueKey() const { return m_sValueKey; }
    void setValueKey(const QString& s) { m_sValueKey = s; }
    QVariant Default() const { return m_vDefault; }
    void setDefault(const QVariant& v) { m_vDefault = v; }

    // Shows an error of the class in the application-error box (severity 0):
    // the description as message, the source as procedure, the number as code.
    static void ShowError(const Error& e);

    // The four bytes of `number` in reverse order.
    static qint32 SwapEndian(qint32 number);

private:
    void SetClassValue(const QString& sValue);
    static QString ExpandEnvStr(const QString& sIn);
    [[noreturn]] void raise(qint32 number, const QString& description) const;
    QString SetValueDescription(const QVariant& v) const;

    qint32 m_hClassKey = 0;
    QString m_sSectionKey;
    QString m_sValueKey;
    qint32 m_eValueType = 0;   // as a fresh object has it: set it before a write
    QVariant m_vDefault;
};
