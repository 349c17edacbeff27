/*
 * Reads and writes the trades, tool types and parts of one PM step. Load queries the three kinds
 * in turn and returns entries whose stored code and amount later identify a row and reveal another
 * user's change. For a save, RowStatements turns one grid row and its load entry into SQL text
 * without touching the database, and WriteRow runs that text in one transaction. Both must be
 * given the same kind, step, row and load entry, because WriteRow checks the row that the
 * statements are about to change. Reads and writes share stepCondition, so they address the same
 * step.
 */
#include "pm/StepResources.h"

#include "core/LoadedRow.h"
#include "core/ResourceKinds.h"
#include "core/clsDB.h"
#include "pm/CorvikData.h"
#include "pm/CorvikSql.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"

#include <QLocale>

namespace StepResources {

// The list is built once, on the first call, and KindOfLetter and KindOfName return pointers into
// it, so it must stay static and unchanged. Its order decides what Load leaves out at the row
// limit.
const QList<Kind>& Kinds()
{
    auto kind = [](ResourceKinds::Id id) {
        const ResourceKinds::Kind& k = ResourceKinds::Of(id);
        return Kind{k.letter.at(0), k.word, k.stepTable, k.codeColumn, k.stepAmountColumn};
    };
    static const QList<Kind> kinds = {kind(ResourceKinds::Id::Trade), kind(ResourceKinds::Id::ToolType),
                                      kind(ResourceKinds::Id::Part)};
    return kinds;
}

namespace {

// The step kind of a resource kind; nullptr for none, or a kind a step has
// no resources of.
const Kind* stepKindOf(const ResourceKinds::Kind* kind)
{
    if (kind)
        for (const Kind& k : Kinds())
            if (k.name == kind->word)
                return &k;
    return nullptr;
}

} // namespace

const Kind* KindOfLetter(QChar letter)
{
    return stepKindOf(ResourceKinds::ByLetter(QString(letter)));
}

const Kind* KindOfName(const QString& name)
{
    return stepKindOf(ResourceKinds::ByWord(name));
}

namespace {

QString stepNumber(const QString& pmpsId)
{
    // The step number goes into SQL as a whole number only.
    const QString key = modZTQ::SqlKeyFromText(pmpsId);
    // A text that gives no whole number becomes 0, so the SQL stays well formed and addresses step
    // number 0.
    return key.isEmpty() ? modZTQ::SqlLong(0) : key;
}

QString stepCondition(const QString& pmpId, const QString& pmpsId)
{
    return QStringLiteral("pmp_id = '") + modZTQ::SqlEscape(pmpId) + QStringLiteral("' and pmps_id = ")
           + stepNumber(pmpsId);
}

QString number(double v)
{
    // Fifteen significant digits keep a typed decimal as typed: 2.1 gives 2.1, where 17 digits
    // would give 2.1000000000000001.
    return QString::number(v, 'g', 15);
}

} // namespace

QString SelectQuery(const Kind& k, const QString& pmpId, const QString& pmpsId)
{
    return QStringLiteral("SELECT * FROM ") + k.table + QStringLiteral(" where ") + stepCondition(pmpId, pmpsId);
}

QList<Loaded> Load(const QString& pmpId, const QString& pmpsId)
{
    QList<Loaded> out;
    for (const Kind& k : Kinds()) {
        if (out.size() >= kMaxRows)
            break;
        clsDBINST q;
        q.sSql(SelectQuery(k, pmpId, pmpsId));
        // The limit counts rows over all kinds together: with 15 trades and 10 tool types stored,
        // the first 5 tool types are taken and the parts are not queried.
        while (out.size() < kMaxRows && goDB().SnapshotOK(q.inst)) {
            Loaded l;
            l.letter = k.letter;
            l.code = goDB().GetField(k.codeColumn, q.inst);
            l.storedAmount = goDB().GetField(k.amountColumn, q.inst);
            l.amount = QLocale::c().toDouble(l.storedAmount.trimmed());
            l.stored = l.code;
            out.append(l);
            goDB().MoveNext(q.inst);
        }
    }
    return out;
}

QString StoredAmount(const Kind& k, const QString& pmpId, const QString& pmpsId, const QString& code)
{
    clsDBINST q;
    q.sSql(QStringLiteral("select ") + k.amountColumn + QStringLiteral(" from ") + k.table + QStringLiteral(" where ")
           + stepCondition(pmpId, pmpsId) + QStringLiteral(" and ") + k.codeColumn + QStringLiteral(" = ")
           + modZTQ::SqlText(code));
    return goDB().SnapshotOK(q.inst) ? goDB().GetField(k.amountColumn, q.inst) : QString();
}

// Takes an optional sign, digits and one decimal point, then converts that part alone. For "2.5h"
// the scan stops at index 3 and gives 2.5; "1.2.3" stops at the second point and gives 1.2; a lone
// "-" does not convert and gives 0.
double LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    bool point = false;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t[end].isDigit() || (!point && t[end] == QLatin1Char('.')))) {
        if (t[end] == QLatin1Char('.'))
            point = true;
        ++end;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t.left(end), &ok);
    return ok ? v : 0;
}

QStringList RowStatements(const Kind& k, const QString& pmpId, const QString& pmpsId, const Row& row,
                          const Loaded& loaded)
{
    // A loaded row re-coded from A to B gives the delete of A and then the insert of B; with its
    // code kept it gives one update. A row both entered and deleted in the grid (position 0) gives
    // an empty list, which WriteRow takes as done.
    QStringList out;
    const QString cond = stepCondition(pmpId, pmpsId);
    const bool wasLoaded = row.position != 0;
    const bool changed = wasLoaded && row.code != loaded.code;
    if (wasLoaded && (changed || row.deleted))
        out << QStringLiteral("delete from ") + k.table + QStringLiteral(" where ") + cond + QStringLiteral(" and ")
                   + k.codeColumn + QStringLiteral(" = '") + modZTQ::SqlEscape(loaded.stored) + QStringLiteral("'");
    if (row.deleted)
        return out;
    const double amount = LeadingNumber(row.units);
    if (!wasLoaded || changed) {
        out << QStringLiteral("insert into ") + k.table + QStringLiteral(" (pmp_id,pmps_id,") + k.codeColumn
                   + QStringLiteral(",") + k.amountColumn + QStringLiteral(") values ('")
                   + modZTQ::SqlEscape(pmpId) + QStringLiteral("', ") + stepNumber(pmpsId) + QStringLiteral(",'")
                   + modZTQ::SqlEscape(row.code) + QStringLiteral("',") + CorvikSql::SingleText(float(amount))
                   + QStringLiteral(")");
    } else {
        out << QStringLiteral("update ") + k.table + QStringLiteral(" set  ") + k.amountColumn
                   + QStringLiteral(" = ") + number(amount) + QStringLiteral(" where (") + cond
                   + QStringLiteral(" and ") + k.codeColumn + QStringLiteral(" = '") + modZTQ::SqlEscape(row.code)
                   + QStringLiteral("')");
    }
    return out;
}

Written WriteRow(const Kind& k, const QString& pmpId, const QString& pmpsId, const Row& row, const Loaded& loaded,
                 const QStringList& statements, QString& error, QString* storedAmount)
{
    if (statements.isEmpty())
        return Written::Yes;
    const bool kept = row.position != 0 && !row.deleted;
    clsDBTransaction t;
    if (kept) {
        // The check runs inside the transaction and before the first statement, so a Changed
        // result returns with none of them run. The row is looked up by the code as loaded, since
        // row.code may already be the new one.
        LoadedRow stored(k.table, QString());
        stored.Take(QHash<QString, QString>{{k.amountColumn, loaded.storedAmount}});
        const QString where = stepCondition(pmpId, pmpsId) + QStringLiteral(" and ") + k.codeColumn
                              + QStringLiteral(" = ") + modZTQ::SqlText(loaded.stored);
        if (stored.Lock(where, {k.amountColumn}).state != LoadedRow::State::Unchanged)
            return Written::Changed;
    }
    if (!CorvikData::RunAll(statements, error))
        return Written::Failed;
    // Read back before the commit, while this write still holds the row: read
    // after it, another user's change made in between would count as this
    // window's own, and the next save would write over it untold.
    if (storedAmount && !row.deleted)
        *storedAmount = StoredAmount(k, pmpId, pmpsId, row.code);
    return CorvikData::Commit(t, error) ? Written::Yes : Written::Failed;
}

} // namespace StepResources
