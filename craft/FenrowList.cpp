/*
 * Decides which completed requests are still listed, turns an enumeration text into code and text
 * pairs, and supplies the date and time. TypeText and TypeCode search the list that
 * ParseOtherTypes builds, in opposite directions. Today goes through Now, so a function given to
 * SetClock governs both.
 */
#include "craft/FenrowList.h"

#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"

namespace FenrowList {

namespace {

std::function<QDateTime()>& clock()
{
    // Created on the first call, so the order of static initialisation does not matter; Now and
    // SetClock share this one object.
    static std::function<QDateTime()> c;
    return c;
}

} // namespace

bool ListedByCompletion(const QDate& completed, const QDate& today, int days)
{
    if (!completed.isValid())
        return true;
    // With days = 3, a completion on 1 July is listed on 4 July and gone on 5 July.
    return completed.daysTo(today) <= days;
}

QList<OtherTypeEntry> ParseOtherTypes(const QString& enumeration)
{
    QList<OtherTypeEntry> out;
    QString list = enumeration;
    for (qint32 i = 1;; ++i) {
        const QString item = modZTQ::GetToken(list, QLatin1Char(';'), i);
        if (item.trimmed().isEmpty())
            break;
        // Odd items open an entry and even ones fill it: "A;Alpha;B" gives A with Alpha, then B
        // without text.
        if (i % 2)
            out.append({item, QString()});
        else
            out.last().sText = item;
    }
    return out;
}

QString TypeList(const QList<OtherTypeEntry>& types)
{
    QString out;
    for (const OtherTypeEntry& e : types)
        if (!e.sText.isEmpty())
            out += e.sText + QLatin1Char('\t');
    return out;
}

QString TypeText(const QList<OtherTypeEntry>& types, const QString& code)
{
    for (const OtherTypeEntry& e : types)
        if (e.sCode == code)
            return e.sText;
    return QString();
}

QString TypeCode(const QList<OtherTypeEntry>& types, const QString& text)
{
    for (const OtherTypeEntry& e : types)
        if (e.sText == text)
            return e.sCode;
    return QString();
}

bool OwnCraftspersonOnly()
{
    return gsOptFenrowCFMode == QLatin1String("S");
}

QString OwnCraftspersonCondition(const QString& cfId)
{
    return QStringLiteral("cf_id = '") + modZTQ::SqlEscape(cfId) + QLatin1Char('\'');
}

QDateTime Now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void SetClock(std::function<QDateTime()> c)
{
    clock() = std::move(c);
}

} // namespace FenrowList
