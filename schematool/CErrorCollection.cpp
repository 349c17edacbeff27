/*
 * Keeps recorded errors in a list and mirrors its size in lErrors. IsError copies the global gErr
 * into the list through Add, and the reading members all resolve their optional index through
 * entry. The bounds checks use lErrors, not the list itself, so whatever changes m_entries must
 * update lErrors as well.
 */
#include "schematool/CErrorCollection.h"

namespace rst {

void CErrorCollection::clear()
{
    m_entries.clear();
    lErrors = 0;
}

bool CErrorCollection::IsError()
{
    if (gErr.Number == 0)
        return false;
    // gErr is not reset here, so a second call with the same pending error records it again.
    Add(gErr.Number, gErr.Source, gErr.Description, QString::number(gErr.HelpContext), gErr.HelpFile);
    return true;
}

void CErrorCollection::Add(qint32 lErrNumber, const QString& sSource, const QString& sDescription,
                           const QString& sHelpContext, const QString& sHelpFile)
{
    qint32 number = lErrNumber;
    if (number == 0)
        number = gErr.Number;
    if (number == 0)
        return;
    m_entries.append(ErrorEntry{sDescription, sHelpContext, sHelpFile, number, sSource});
    lErrors = qint32(m_entries.size());
}

// Unlike the reading members, an index out of range is ignored here instead of thrown.
void CErrorCollection::Remove(const QVariant& Index)
{
    if (IsEmpty(Index)) {
        if (!m_entries.isEmpty())
            m_entries.removeLast();
    } else {
        if (!IsNumeric(Index))
            return;
        // Numeric text counts as an index too, and a fraction is cut off below: 1.7 removes entry
        // 1.
        const double i = IsNumberKind(Index) ? Index.toDouble() : LeadingNumber(Index.toString());
        if (i < 0 || i >= lErrors)
            return;
        m_entries.removeAt(qsizetype(i));
    }
    lErrors = qint32(m_entries.size());
}

const ErrorEntry* CErrorCollection::entry(const QVariant& Index) const
{
    if (IsEmpty(Index))
        return m_entries.isEmpty() ? nullptr : &m_entries.last();
    if (!IsNumeric(Index))
        return nullptr;
    const double i = IsNumberKind(Index) ? Index.toDouble() : LeadingNumber(Index.toString());
    if (i < 0 || i >= lErrors)
        throw SubscriptOutOfRange();
    // The pointer is into m_entries, so it holds only until the list next changes.
    return &m_entries[qsizetype(i)];
}

qint32 CErrorCollection::ErrNumber(const QVariant& Index) const
{
    const ErrorEntry* e = entry(Index);
    return e ? e->Number : 0;
}

QString CErrorCollection::Description(const QVariant& Index) const
{
    const ErrorEntry* e = entry(Index);
    return e ? e->Description : QString();
}

// Help contexts are stored as text: blank reads as 0, and text that is not a number throws
// TypeMismatch.
qint32 CErrorCollection::HelpContext(const QVariant& Index) const
{
    const ErrorEntry* e = entry(Index);
    if (!e || e->HelpContext.trimmed().isEmpty())
        return 0;
    if (!IsNumericText(e->HelpContext))
        throw TypeMismatch();
    return qint32(LeadingNumber(e->HelpContext));
}

QString CErrorCollection::HelpFile(const QVariant& Index) const
{
    const ErrorEntry* e = entry(Index);
    return e ? e->HelpFile : QString();
}

QString CErrorCollection::Source(const QVariant& Index) const
{
    const ErrorEntry* e = entry(Index);
    return e ? e->Source : QString();
}

} // namespace rst
