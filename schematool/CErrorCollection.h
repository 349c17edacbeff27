#pragma once
// CErrorCollection: a list of recorded errors, oldest first. The keyed
// collection (CHive) appends to it every error it reports while its
// RaiseError field is false.
//
// An Index argument is optional (an empty QVariant means "not given": the
// last entry). A numeric Index outside 0..lErrors-1 given to a reading member
// throws SubscriptOutOfRange; an Index that is not a number reads as 0 or "".

#include "schematool/rstVariant.h"

#include <QList>
#include <stdexcept>

namespace rst {

struct SubscriptOutOfRange : std::runtime_error {
    SubscriptOutOfRange() : std::runtime_error("Subscript out of range") {}
};

struct ErrorEntry {
    QString Description;
    QString HelpContext;   // text form, "" when none was given
    QString HelpFile;
    qint32 Number = 0;
    QString Source;
};

class CErrorCollection {
public:
    ~CErrorCollection() { clear(); }

    qint32 lErrors = 0;

    void clear();
    // Records gErr when its number is not 0; true then.
    bool IsError();
    // Appends an entry; a number of 0 takes gErr's number, and when that is
    // 0 too nothing is recorded.
    void Add(qint32 lErrNumber, const QString& sSource, const QString& sDescription,
             const QString& sHelpContext = QString(), const QString& sHelpFile = QString());
    void Remove(const QVariant& Index = QVariant());
    qint32 ErrNumber(const QVariant& Index = QVariant()) const;
    QString Description(const QVariant& Index = QVariant()) const;
    qint32 HelpContext(const QVariant& Index = QVariant()) const;
    QString HelpFile(const QVariant& Index = QVariant()) const;
    QString Source(const QVariant& Index = QVariant()) const;
    qint32 Count() const { return lErrors; }

private:
    // The entry an Index names, nullptr for "read as 0 or empty".
    const ErrorEntry* entry(const QVariant& Index) const;
    QList<ErrorEntry> m_entries;
};

} // namespace rst
