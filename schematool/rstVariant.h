#pragma once
// The values the schema tool moves around: a QVariant that is empty (invalid),
// Null (the database NULL, see platform/odbcrecords.h), a number, a Boolean,
// a text, or a shared object reference (any class derived from HiveObject).
//
// The tool's current run-time error is one object, gErr: the collections and
// helpers that "record the current error" set it, and their callers read it
// after the call.

#include "platform/odbcrecords.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace rst {

// Base of every object a collection can hold by shared reference.
class HiveObject {
public:
    virtual ~HiveObject() = default;
};
using HiveObjectPtr = std::shared_ptr<HiveObject>;

} // namespace rst

Q_DECLARE_METATYPE(rst::HiveObjectPtr)

namespace rst {

inline QVariant Empty() { return QVariant(); }
inline QVariant Null() { return platform::odbc::nullValue(); }
inline bool IsEmpty(const QVariant& v) { return !v.isValid(); }
inline bool IsNull(const QVariant& v) { return platform::odbc::isNullValue(v); }

// A value holding an object reference (possibly an empty one).
inline bool IsObject(const QVariant& v) { return v.metaType() == QMetaType::fromType<HiveObjectPtr>(); }
inline QVariant FromObject(const HiveObjectPtr& o) { return QVariant::fromValue(o); }
template <class T>
QVariant FromObject(const std::shared_ptr<T>& o)
{
    return QVariant::fromValue(std::static_pointer_cast<HiveObject>(o));
}
// The object of a value, nullptr when it holds none or one of another class.
template <class T = HiveObject>
std::shared_ptr<T> ObjectOf(const QVariant& v)
{
    if (!IsObject(v))
        return nullptr;
    return std::dynamic_pointer_cast<T>(v.value<HiveObjectPtr>());
}
// An object reference that refers to no object.
inline bool IsNothing(const QVariant& v) { return IsObject(v) && !v.value<HiveObjectPtr>(); }

// Numbers of the whole kinds a collection takes as a position.
bool IsWholeNumberKind(const QVariant& v);
// Any number or Boolean.
bool IsNumberKind(const QVariant& v);
// True for a number, a Boolean, or a text that reads as a plain decimal
// number: optional blanks, an optional sign, digits with at most one full
// stop, optional blanks ("12", " -3.5 ", ".5"). Exponents, thousands
// separators and currency signs do not count. The one test of the tool.
bool IsNumeric(const QVariant& v);
bool IsNumericText(const QString& text);
// The leading number of a text, read with a full stop as decimal point,
// blanks skipped; 0 when there is none.
double LeadingNumber(const QString& text);
// A number in its shortest decimal form ("7", "1.5", "-0.25").
QString NumberText(double d);
// The text form of a value: "" for empty and Null, numbers in their shortest
// form, Booleans "True"/"False", texts unchanged. Throws TypeMismatch for an
// object reference.
QString TextOf(const QVariant& v);

// A value that cannot be turned into what was asked for.
struct TypeMismatch : std::runtime_error {
    TypeMismatch() : std::runtime_error("Type mismatch") {}
};

// The tool's run-time error.
struct RuntimeError {
    qint32 Number = 0;
    QString Source;
    QString Description;
    qint32 HelpContext = 0;
    QString HelpFile;
    void Clear() { *this = RuntimeError(); }
};
inline RuntimeError gErr;

} // namespace rst
