// The one query of a printed view: the select list, the joined tables, the
// restriction and the order, each as the view's statements give it. The
// restriction texts, conditions and formulas of a view are SQL fragments of
// the ARCHIBUS view folder (trusted configuration) and go in as written.

#include "reports/ViewModel.h"

#include "core/modZTQ.h"
#include "core/modZTQSql.h"

namespace {

// The table count and the join chain both test through here, so a kind added to this list changes
// the aliases and the FROM clause together.
bool isTableStatement(const QString& kind)
{
    return kind == QLatin1String("AddOwner") || kind == QLatin1String("AddAssigned") ||
           kind == QLatin1String("AddStandard");
}

// The text after the first comma and the one character after it.
QString afterFirstComma(const QString& text)
{
    // The one extra character is the space after the comma: "wr, wr.status" gives "wr.status".
    return text.mid(text.indexOf(QLatin1Char(',')) + 2);
}

} // namespace

// Depends on lTableCount, which BuildSelectList sets. With two tables "wr.status" becomes
// "wrstatus"; with one table or none the text comes back unchanged.
QString ViewModel::RemovePeriod(const QString& sString) const
{
    if (lTableCount < 2)
        return sString;
    QString s = sString;
    s.remove(QLatin1Char('.'));
    return s;
}

QString ViewModel::BuildSelectList()
{
    lTableCount = 0;
    QString fields;
    // RemovePeriod sees the count reached so far, so a "FldOn" alias loses its period only when
    // two table statements stand before it in the list.
    for (const ViewStatement& st : gaViewStatements) {
        if (isTableStatement(st.sKind))
            ++lTableCount;
        if (st.sKind == QLatin1String("FldOn"))
            fields += QStringLiteral(" (") + st.sArg1 + QStringLiteral(") as ") + RemovePeriod(st.sArg1) + QLatin1Char(',');
    }
    QString virtuals;
    const QString firstTable = gaVirtualFields.isEmpty() ? QString() : gaVirtualFields.first().sTable;
    for (const VirtualField& vf : gaVirtualFields) {
        // The alias is named as the fields are: without its period when the
        // view has two or more tables ("wr.vf_total" is no column name).
        virtuals += QLatin1Char(' ') + vf.sSetFormula + QStringLiteral(" as ") +
                    RemovePeriod(firstTable + QLatin1Char('.') + vf.sName) + QLatin1Char(',');
    }
    QString all = fields + virtuals;
    if (!all.isEmpty())
        all.chop(1);
    if (lTableCount > 1)
        return all;
    // With one table the prefix goes from formula and alias alike: "wr.a+wr.b as wr.vf_total"
    // becomes "a+b as vf_total". The star already brings every stored column, so the "FldOn" list
    // is dropped here.
    if (!virtuals.isEmpty()) {
        QString part = virtuals.left(virtuals.size() - 1);
        part.remove(firstTable + QLatin1Char('.'));
        return QStringLiteral(" *, ") + part;
    }
    return QStringLiteral(" * ");
}

QString ViewModel::BuildFrom(const ViewDictionary& dictionary) const
{
    QString result;
    QString previous;
    for (const ViewStatement& st : gaViewStatements) {
        if (!isTableStatement(st.sKind))
            continue;
        const QString& t = st.sArg1;
        if (result.isEmpty()) {
            result = QStringLiteral(" (") + t + QStringLiteral(") ");
        } else {
            // Each table joins to the one just before it, not to the first, and the previous
            // table's key name (its period included) serves both sides of the ON.
            const QString key = GetTableID(dictionary, previous);
            // The closing parenthesis is taken off and put back after the new join, so one pair
            // encloses the whole chain: " (wr) " becomes "(wr LEFT OUTER JOIN wo ON wr.wr_id =
            // wo.wr_id) " when the key is wr_id.
            QString open = result.trimmed();
            open.chop(1);
            result = open + QStringLiteral(" LEFT OUTER JOIN ") + t + QStringLiteral(" ON ") + previous + key +
                     QStringLiteral(" = ") + t + key + QStringLiteral(") ");
        }
        previous = t;
    }
    if (!result.contains(QLatin1String(" LEFT OUTER JOIN "), Qt::CaseInsensitive)) {
        result.remove(QLatin1Char('('));
        result.remove(QLatin1Char(')'));
    }
    return result;
}

// Of several "SetPermSqlRest" statements the last one's text is kept, while "AddPermRest"
// conditions accumulate in statement order.
QString ViewModel::BuildRestriction(const QDate& today) const
{
    QString r;
    QString d;
    QString c;
    for (const ViewStatement& st : gaViewStatements) {
        if (st.sKind == QLatin1String("SetPermSqlRest")) {
            r = afterFirstComma(st.sArg1);
            // Everything from the first plus on is cut: "wr, wr.date_due <=+CURRENT DATE" leaves
            // "wr.date_due <=", and the date literal kept in d completes it.
            const qsizetype plus = r.indexOf(QLatin1Char('+'));
            if (plus >= 0) {
                r = r.left(plus);
                // The engine's own date literal: a "#yyyy-mm-dd#" literal is
                // refused by every served engine.
                if (st.sArg1.contains(QLatin1String("CURRENT DATE")))
                    d = QLatin1Char(' ') + modZTQ::SqlDate(today);
            }
        } else if (st.sKind == QLatin1String("AddPermRest")) {
            QString list = st.sArg1;
            const QString joining = modZTQ::GetToken(list, QLatin1Char(','), 2);
            const QString item3 = modZTQ::GetToken(list, QLatin1Char(','), 3);
            const QString op = modZTQ::GetToken(list, QLatin1Char(','), 4);
            const QString value = modZTQ::GetToken(list, QLatin1Char(','), 5);
            QString f = item3.trimmed();
            // A WHERE clause cannot name a select alias, so a virtual field is replaced by its
            // formula, without the table prefix in a one-table view, as in the select list.
            if (item3.contains(QLatin1String("vf_"), Qt::CaseInsensitive)) {
                for (const VirtualField& vf : gaVirtualFields) {
                    if (f != vf.sName)
                        continue;
                    f = vf.sSetFormula;
                    if (lTableCount <= 1)
                        f.remove(vf.sTable + QLatin1Char('.'));
                }
            }
            // The first condition drops its joining word, since nothing stands before it to join
            // to.
            if (c.trimmed().isEmpty())
                c += f + op + value;
            else
                c += joining + QLatin1Char(' ') + f + op + value;
        }
    }
    // The date must follow r directly, because it completes the comparison r was cut at.
    if (!r.isEmpty() && !c.isEmpty())
        return QStringLiteral(" WHERE ") + c + QStringLiteral(" AND ") + r + d;
    if (!c.isEmpty())
        return QStringLiteral(" where ") + c;
    if (!r.isEmpty())
        return QStringLiteral(" where ") + r + d;
    return QString();
}

QString ViewModel::BuildSort() const
{
    QString s;
    // The last "SetSort" wins.
    for (const ViewStatement& st : gaViewStatements)
        if (st.sKind == QLatin1String("SetSort"))
            s = afterFirstComma(st.sArg1);
    return s.isEmpty() ? QString() : QStringLiteral(" order by ") + s;
}

QString ViewModel::BuildQuery(const ViewDictionary& dictionary, const QDate& today)
{
    // Must run first: it sets the lTableCount that BuildRestriction reads, and ValueColumn
    // afterwards.
    const QString select = BuildSelectList();
    const QString from = BuildFrom(dictionary).toUpper();
    const QString where = BuildRestriction(today);
    const QString sort = BuildSort();
    return QStringLiteral("select ") + select + QStringLiteral(" FROM ") + from + where + sort;
}

// Has to give the same name as the select list: the bare column under the star of a one-table
// view, the alias without its period otherwise.
QString ViewModel::ValueColumn(const ViewField& f) const
{
    if (lTableCount < 2)
        return f.sName;
    return RemovePeriod(f.sFullName);
}
