/*
 * Turns loosely typed values into texts, column values and SQL fragments, and shows message boxes.
 * FieldTypeInfo describes an ADO type and its attribute bits as a string of tags such as
 * "|number|boolean|acceptsNull"; SetFieldValue and SqlLiteral then choose their conversion by
 * searching that string, so the tag spellings and the order of the searches matter. CompareText
 * gives the normalised form that SqlLiteral uses for numbers and SqlCondition for search patterns,
 * and SqlQuote prepares text for a quoted literal. The functions keep no state between calls.
 */
#include "schematool/modZTQ.h"

#include "core/modAppIdentity.h"
#include "platform/ui.h"

namespace rst::modZTQ {

int PresentBox(const QString& kind, const QString& title, const QString& text)
{
    platform::MessageRequest req;
    req.kind = kind;
    req.title = title;
    req.text = text;
    req.buttons = platform::MB_OK;
    return platform::showMessageBox(req);
}

// Only doubles the apostrophes: "5' beam" becomes "5'' beam". The enclosing quotes are left to the
// caller, as SqlLiteral and SqlCondition add them.
QString SqlQuote(const QVariant& value)
{
    QString t = TextOf(value);
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return t;
}

void ShowMessage(const QVariant& message, const QString& helpText, const QString& errorText,
                 const QVariant& errorObject, qint16 mode)
{
    Q_UNUSED(errorText);
    Q_UNUSED(errorObject);
    const QString cr = QStringLiteral("\r");
    PresentBox(QStringLiteral("ShowMessage"), ::gsAppTitle,
               TextOf(message) + cr + cr + QStringLiteral("Quick Help: ") + helpText + cr);
    // Mode 3 marks a fatal message: the program ends with exit code 1, but only after the box call
    // has returned.
    if (mode == 3)
        platform::endProgram(1);
}

QString NullIfEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("null") : text;
}

// Knows no column type and decides from the text alone: "12" stays bare, "A1" becomes 'A1' and an
// empty text becomes null. SqlLiteral is the counterpart that goes by the column's tags.
QString SqlValue(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("null");
    if (IsNumericText(text))
        return text;
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Reduces a value to a form in which equal contents compare equal: numbers go through NumberText,
// other texts are trimmed and upper-cased, so " ab " gives "AB". Null, Empty, Nothing and objects
// all give an empty text.
QString CompareText(const QVariant& value)
{
    try {
        if (IsNull(value) || IsEmpty(value) || IsNothing(value))
            return QString();
        if (IsObject(value))
            return QString();
        if (IsNumeric(value)) {
            const QString text = value.metaType().id() == QMetaType::Bool
                ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                : TextOf(value);
            return NumberText(LeadingNumber(text));
        }
        // A type mismatch raised during the conversion ends as an empty text too, so callers
        // cannot tell it from a blank value.
        return TextOf(value).trimmed().toUpper();
    } catch (const TypeMismatch&) {
        return QString();
    }
}

// Unlike CompareText this keeps the letter case and does not renumber; nothing is caught here, so
// a failing conversion reaches the caller.
QString SafeText(const QVariant& value)
{
    if (IsNull(value) || IsNothing(value))
        return QString();
    return TextOf(value).trimmed();
}

// The type supplies the first tags and the attributes append theirs. Other functions search the
// result case-sensitively: "Null" finds "acceptsNull" and "readsNull" but not the "nullTerminated"
// of adBSTR. Renaming a tag therefore changes what is written to fields and SQL. An unlisted type
// contributes no tag.
QString FieldTypeInfo(int adoType, qint32 attributes)
{
    QString s;
    switch (adoType) {
    case adEmpty: s = QStringLiteral("|empty"); break;
    case adSmallInt:
    case adUnsignedSmallInt: s = QStringLiteral("|number|integer|2bt"); break;
    case adInteger: s = QStringLiteral("|number|integer|4bt"); break;
    case adSingle: s = QStringLiteral("|number|single|float"); break;
    case adDouble: s = QStringLiteral("|number|double|float"); break;
    case adCurrency: s = QStringLiteral("|number|currency|double"); break;
    case adDate: s = QStringLiteral("|number|date"); break;
    case adBSTR: s = QStringLiteral("|string|nullTerminated"); break;
    case adError: s = QStringLiteral("|error"); break;
    case adBoolean: s = QStringLiteral("|number|boolean"); break;
    case adDecimal: s = QStringLiteral("|number|double|decimal"); break;
    case adTinyInt: s = QStringLiteral("|number|integer|1bt|signed"); break;
    case adUnsignedTinyInt: s = QStringLiteral("|number|byte|integer|1bt"); break;
    case adUnsignedInt: s = QStringLiteral("|number|long|4bt"); break;
    case adBigInt: s = QStringLiteral("|number|double|8bt|signed"); break;
    case adUnsignedBigInt: s = QStringLiteral("|number|double|8bt"); break;
    case adFileTime: s = QStringLiteral("|date"); break;
    case adGUID: s = QStringLiteral("|GUID|string"); break;
    case adBinary: s = QStringLiteral("|object|binary|variant"); break;
    case adChar:
    case adWChar: s = QStringLiteral("|string"); break;
    case adNumeric:
    case adVarNumeric: s = QStringLiteral("|number|typeUnspecified|double"); break;
    case adUserDefined: s = QStringLiteral("|userDefined"); break;
    case adDBDate: s = QStringLiteral("|isDate|date"); break;
    case adDBTime: s = QStringLiteral("|isTime|date"); break;
    case adDBTimeStamp: s = QStringLiteral("|isTimeStamp|date"); break;
    case adVarChar: s = QStringLiteral("|string|varChar"); break;
    case adLongVarChar: s = QStringLiteral("|string|longVarChar"); break;
    case adVarWChar: s = QStringLiteral("|string|varWChar"); break;
    case adLongVarWChar: s = QStringLiteral("|string|longVarWChar"); break;
    case adVarBinary: s = QStringLiteral("|object|varBinary|variant"); break;
    case adLongVarBinary: s = QStringLiteral("|object|longVarBinary|variant"); break;
    default: break;
    }
    // Must precede the bit tests: adFldUnspecified is -1 in ADO, with all bits set, and would
    // otherwise collect every attribute tag.
    if (attributes == adFldUnspecified)
        return s + QStringLiteral("|unspecified");
    if (attributes & adFldCacheDeferred)
        s += QStringLiteral("|cached");
    if (attributes & adFldIsNullable)
        s += QStringLiteral("|acceptsNull");
    if (attributes & adFldKeyColumn)
        s += QStringLiteral("|primaryKey");
    if (attributes & adFldLong)
        s += QStringLiteral("|canDoChunk");
    if (attributes & adFldMayBeNull)
        s += QStringLiteral("|readsNull");
    if (attributes & adFldRowID)
        s += QStringLiteral("|rowID");
    if (attributes & adFldUnknownUpdatable)
        s += QStringLiteral("|unknownUpdatable");
    if (attributes & adFldUpdatable)
        s += QStringLiteral("|updatable");
    return s;
}

QString FieldTypeInfo(const Field& field)
{
    return FieldTypeInfo(field.Type(), field.Attributes());
}

void SetFieldValue(Field field, const QVariant& value)
{
    const QString info = FieldTypeInfo(field);
    // Nothing takes the first fallback the column allows: Null, then an empty string, then 0. With
    // none of these tags it falls through to the blank handling below.
    if (IsNothing(value)) {
        if (info.contains(QLatin1String("Null"))) {
            field.setValue(Null());
            return;
        }
        if (info.contains(QLatin1String("string"))) {
            field.setValue(QString());
            return;
        }
        if (info.contains(QLatin1String("number"))) {
            field.setValue(QVariant(qint16(0)));
            return;
        }
    }
    // The IsObject test comes before TextOf so that an object is not converted to text just to see
    // whether it is blank.
    const bool blank = IsNull(value) || IsEmpty(value) || IsNothing(value)
        || (!IsObject(value) && TextOf(value).isEmpty());
    if (blank) {
        if (info.contains(QLatin1String("Null")))
            field.setValue(Null());
        else if (info.contains(QLatin1String("string")))
            field.setValue(QString());
        else if (info.contains(QLatin1String("number")))
            field.setValue(QVariant(qint16(0)));
        else if (info.contains(QLatin1String("boolean")))
            field.setValue(false);
        return;
    }
    // Tested before "number" because adBoolean carries both tags. A numeric text is true unless
    // zero, other text only when it reads "true" in any case: "2" and "TRUE" give true, "0" and
    // "yes" give false.
    if (info.contains(QLatin1String("boolean"))) {
        const QString t = TextOf(value);
        field.setValue(IsNumericText(t) ? LeadingNumber(t) != 0 : t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    } else if (info.contains(QLatin1String("number"))) {
        field.setValue(LeadingNumber(TextOf(value)));
    } else if (info.contains(QLatin1String("string"))) {
        field.setValue(TextOf(value));
    }
}

// A non-empty typeInfo takes precedence over the field's own tags, so field may be null. An Empty
// value stands for the field's current content, and Nothing is treated as Null.
QString SqlLiteral(Field* field, const QVariant& value, const QString& typeInfo)
{
    const QString info = !typeInfo.isEmpty() ? typeInfo : (field ? FieldTypeInfo(*field) : QString());
    QVariant v = value;
    if (IsEmpty(v) && field)
        v = field->Value();
    if (IsNothing(v))
        v = Null();
    // Comes before the type branches so that a nullable column gets null; for other columns Null
    // becomes false, 0 or '' according to the tag.
    if (info.contains(QLatin1String("Null")) && IsNull(v))
        return QStringLiteral("null");
    if (info.contains(QLatin1String("boolean"))) {
        bool b = false;
        if (!IsNull(v)) {
            const QString t = TextOf(v);
            b = IsNumericText(t) ? LeadingNumber(t) != 0 : t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
        return b ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (info.contains(QLatin1String("number"))) {
        if (IsNull(v))
            return QStringLiteral("0");
        return CompareText(v);
    }
    if (info.contains(QLatin1String("string"))) {
        if (IsNull(v) || IsEmpty(v) || TextOf(v).isEmpty())
            return QStringLiteral("''");
        // Always quoted: a code "01" left bare would be stored as the number 1.
        return QLatin1Char('\'') + SqlQuote(TextOf(v).trimmed()) + QLatin1Char('\'');
    }
    // Reached when no tag matched, as with adDBTimeStamp or adBinary: the result is an empty text,
    // not a literal.
    return QString();
}

// Returns operator and operand together, to be placed after a column name. Null needs IS NULL
// because = never matches it in SQL; a value that CompareText reduces to nothing is compared with
// ''. Otherwise the pattern matches anywhere in the column: "rm'a " gives LIKE '%RM''A%'.
QString SqlCondition(const QVariant& value)
{
    if (IsNull(value))
        return QStringLiteral("IS NULL");
    const QString c = CompareText(value);
    if (c.isEmpty())
        return QStringLiteral("= ''");
    return QStringLiteral("LIKE '%") + SqlQuote(c) + QStringLiteral("%'");
}

} // namespace rst::modZTQ
