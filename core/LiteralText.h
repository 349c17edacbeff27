#pragma once
// The few tests and forms of statement text that the dialect and the schema
// tool's table statements both apply to names, types and defaults.

#include <QString>

namespace LiteralText {

// Whether `text` holds `part`, in any case ("varchar" holds "CHAR").
inline bool Has(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

// Whether `text` reads as a number as it stands (not empty, not blank).
inline bool IsNumber(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

// A text literal: in apostrophes, its own apostrophes doubled.
inline QString Quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace LiteralText
