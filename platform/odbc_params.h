#pragma once
// The shape of a data statement: an INSERT, UPDATE or DELETE text with its
// literal values taken out, so that statements that differ only in those
// values can run as one prepared statement on a server that plans each text.

#include <QString>
#include <QStringList>

namespace platform::odbc {

struct StatementShape {
    // The text with each literal taken out replaced by a parameter marker:
    // "?" for a string (untyped, as a quoted literal is), "CAST(? AS integer)",
    // "CAST(? AS bigint)" or "CAST(? AS numeric)" for a number, the type the
    // server gives the number written in the text.
    QString text;
    // The literals' values, in order: a string without its quotes (a doubled
    // quote as one), a number as written.
    QStringList values;
};

// Splits `sql` into its shape. Only a literal where a parameter certainly
// means the same is taken out: a string or a number (with an optional minus)
// right after a comparison of a column or a parenthesised expression, or one
// whole element of an INSERT's VALUES rows. False (the statement stays text)
// for anything else: not an INSERT, UPDATE or DELETE, no literal taken out,
// or anything whose meaning could change (comments, "$", "?", "::", ";",
// prefixed or typed strings, backslashes, ON CONFLICT, RETURNING...).
bool splitStatement(const QString& sql, StatementShape& out);

} // namespace platform::odbc
