#pragma once
// What the craftsperson's work list decides without its window: which
// completed requests it still lists, the other-cost types of the ni_type
// enumeration with their display texts, and the clock it reads "today" and
// "now" from (tests set it).
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace FenrowList {

// A request is listed unless its completion lies more than `days` midnights
// before today; one without completion is always listed, one completed in the
// future too.
bool ListedByCompletion(const QDate& completed, const QDate& today, int days);

struct OtherTypeEntry {
    QString sCode;
    QString sText;
};
// The entries of an enumeration "code;text;code;text;", up to the first item
// that is empty after trimming; items are kept as they stand.
QList<OtherTypeEntry> ParseOtherTypes(const QString& enumeration);
// The display texts of the entries that have one, each followed by a tab.
QString TypeList(const QList<OtherTypeEntry>& types);
// The text of the first entry whose code is `code` exactly; empty when none.
QString TypeText(const QList<OtherTypeEntry>& types, const QString& code);
// The code of the first entry whose text is `text` exactly; empty when none.
QString TypeCode(const QList<OtherTypeEntry>& types, const QString& text);

// FNRW_CF "S": a craftsperson may assign only the own code.
bool OwnCraftspersonOnly();
// The condition of a craftsperson lookup that lists exactly that code.
QString OwnCraftspersonCondition(const QString& cfId);

// The clock of the work list and its dialogs.
QDateTime Now();
QDate Today();
// Tests: a fixed clock; an empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);

} // namespace FenrowList
