/*
 * Sorts QVariant values by their stored type and converts between numbers and text, with a full
 * stop as the decimal point. The kind tests look at the type id alone; IsNumeric also reads the
 * characters when the value is a text. IsNumericText accepts or rejects a text as a whole, where
 * LeadingNumber takes what it can from the front. TextOf goes the other way and hands
 * floating-point values to NumberText.
 */
#include "schematool/rstVariant.h"

#include <QLocale>
#include <cmath>

namespace rst {

// The unsigned 16 and 32 bit kinds, the 64 bit kinds and Bool pass IsNumberKind but not this test.
bool IsWholeNumberKind(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

bool IsNumberKind(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool IsNumericText(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    // Without a digit the text is no number: this turns down "", "-" and ".".
    return digits;
}

bool IsNumeric(const QVariant& v)
{
    if (IsNumberKind(v))
        return true;
    if (v.metaType().id() == QMetaType::QString)
        return IsNumericText(v.toString());
    return false;
}

double LeadingNumber(const QString& text)
{
    QString digits;
    bool point = false, any = false;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
            ++i;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        digits += text[i];
        ++i;
    }
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Blanks between digits are skipped too, so "1 2.5x" collects "12.5", stops at the x and
        // gives 12.5.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            any = true;
        } else if (c == QLatin1Char('.') && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return 0;
    bool ok = false;
    const double d = QLocale::c().toDouble(digits, &ok);
    return ok ? d : 0;
}

QString NumberText(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    // The limit keeps the cast within qlonglong's range. 1e15 itself takes the line below and
    // comes out as "1e+15".
    if (std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    return QString::number(d, 'g', 15);
}

QString TextOf(const QVariant& v)
{
    if (IsEmpty(v) || IsNull(v))
        return QString();
    // A reference to no object throws as well, because IsObject tests the type and not the
    // pointer.
    if (IsObject(v))
        throw TypeMismatch();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Float:
    case QMetaType::Double:
        return NumberText(v.toDouble());
    default:
        return v.toString();
    }
}

} // namespace rst
