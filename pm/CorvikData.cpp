#include "pm/CorvikData.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace CorvikData {

bool RunQuiet(const QString& sql, QString& error, qint64* rows)
{
    std::vector<qint64> counts;
    if (!goDB().sSqlDirectQuiet({sql}, counts, &error)) {
        if (error.isEmpty())
            error = sql;
        return false;
    }
    if (rows)
        *rows = counts.empty() ? 0 : counts.back();
    return true;
}

// Runs the statements in one transaction; the driver's text of the first
// failure (or of a refused commit) in `error`.
bool RunAll(const QStringList& statements, QString& error)
{
    clsDBTransaction t;
    for (const QString& sql : statements) {
        if (!RunQuiet(sql, error)) {
            t.rollback();
            return false;
        }
    }
    return Commit(t, error);
}

bool Commit(clsDBTransaction& t, QString& error)
{
    if (t.commit())
        return true;
    error = t.error();
    return false;
}

void ShowWriteFailure(const QString& error)
{
    modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), error, 0);
}

namespace {

// A query whose failure is shown once with the driver's text and read as no rows.
bool openQuery(clsDBINST& q, const QString& sql)
{
    goDB().iError = 0;
    q.sSqlTest(modZTQ::TranslateSql(sql));
    if (goDB().iError != -9999)
        return true;
    modZTQ::ShowMessage(QStringLiteral("The preventive maintenance data cannot be read."), goDB().sLastQueryError, 0);
    goDB().iError = 0;
    return false;
}

// The ordinals of the named columns of a query (-1 for one it lacks).
struct Columns {
    Columns(qint16 inst, std::initializer_list<const char*> names) : Columns(inst, std::vector<const char*>(names)) {}
    Columns(qint16 inst, const std::vector<const char*>& names)
    {
        clsDB& db = goDB();
        const qint32 count = db.FieldCount(inst);
        for (const char* name : names) {
            qint32 found = -1;
            for (qint32 i = 0; i < count && found < 0; ++i)
                if (db.FieldName(inst, qint16(i)).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    found = i;
            ord.push_back(found);
        }
    }
    std::vector<qint32> ord;
};

QString text(qint16 inst, qint32 ordinal)
{
    if (ordinal < 0)
        return {};
    QStringView v = goDB().GetFieldView(QString(), inst, ordinal);
    while (!v.isEmpty() && v.back().isSpace())
        v.chop(1);
    return v.toString();
}

// A column's text as the query layer reads it, untrimmed: what a later
// check of the row compares with.
QString rawText(qint16 inst, qint32 ordinal)
{
    return ordinal < 0 ? QString() : goDB().GetFieldView(QString(), inst, ordinal).toString();
}

// The leading number of a text; 0 when there is none.
float leadingNumber(const QString& s)
{
    bool ok = false;
    const float f = QLocale::c().toFloat(s.trimmed(), &ok);
    if (ok)
        return f;
    static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = lead.match(s);
    return m.hasMatch() ? QLocale::c().toFloat(m.captured(0).trimmed()) : 0.0f;
}

bool hasRow(const QString& sql)
{
    clsDBINST q;
    if (!openQuery(q, sql))
        return false;
    return goDB().SnapshotOK(q.inst);
}

// The columns of a procedure row the window keeps, in the order the readers
// name them; and those of a step row.
const std::vector<const char*> kProcedureColumns = {"pmp_id", "description", "pmp_type", "tr_id",
                                                    "units", "units_hour", "ac_id"};
const std::vector<const char*> kStepColumns = {"pmps_id", "instructions"};

// The procedure of the current row of `inst` into the node, with the row as
// read; `c` holds the ordinals of kProcedureColumns.
void takeProcedure(PmNode& n, qint16 inst, const Columns& c)
{
    n.sKey = n.sOrigKey = text(inst, c.ord[0]);
    n.sDesc = text(inst, c.ord[1]);
    n.sKind = CorvikKind::PM;
    n.sPmpType = text(inst, c.ord[2]);
    n.sTrID = text(inst, c.ord[3]);
    n.sUnits = text(inst, c.ord[4]);
    n.fUnitsHour = leadingNumber(text(inst, c.ord[5]));
    n.sAcID = text(inst, c.ord[6]);
    QHash<QString, QString> raw;
    for (size_t i = 0; i < kProcedureColumns.size(); ++i)
        raw.insert(QLatin1String(kProcedureColumns[i]), rawText(inst, c.ord[i]));
    n.stored.emplace(QStringLiteral("PMP"), QStringLiteral("pmp_id"));
    n.stored->Take(raw);
    n.stored->SetBaseline(CorvikSql::ProcedureColumns(n));
}

// The step of the current row of `inst` (number and instructions at the
// ordinals `number` and `instructions`) into the node, with the row as read.
void takeStep(PmNode& n, qint16 inst, qint32 number, qint32 instructions)
{
    n.sKey = n.sOrigKey = text(inst, number);
    QString t = text(inst, instructions);
    n.sDesc = modZTQ::TrimTrailingCrLf(t);
    n.sKind = CorvikKind::Step;
    n.stored.emplace(QStringLiteral("PMPS"), QString());
    n.stored->Take(QHash<QString, QString>{{QStringLiteral("pmps_id"), rawText(inst, number)},
                                           {QStringLiteral("instructions"), rawText(inst, instructions)}});
    n.stored->SetBaseline(CorvikSql::StepColumns(n));
}

// What a read of one stored row found.
enum class Found { Row, None, Unknown };

// A quiet read of one row: Unknown when the database refused the query.
Found readOne(clsDBINST& q, const QString& sql)
{
    goDB().iError = 0;
    q.sSqlTest(modZTQ::TranslateSql(sql));
    if (goDB().iError == -9999) {
        goDB().iError = 0;
        return Found::Unknown;
    }
    return goDB().SnapshotOK(q.inst) ? Found::Row : Found::None;
}

// The node takes its stored row again: a procedure by `pmpId`, a step by
// its procedure and `stepNumber`.
Found reloadProcedure(PmNode& n, const QString& pmpId)
{
    QStringList names;
    for (const char* c : kProcedureColumns)
        names << QLatin1String(c);
    clsDBINST q;
    const Found f = readOne(q, QStringLiteral("select ") + names.join(QStringLiteral(", "))
                                   + QStringLiteral(" from PMP where pmp_id = ") + CorvikSql::ProcedureKey(pmpId));
    if (f == Found::Row)
        takeProcedure(n, q.inst, Columns(q.inst, kProcedureColumns));
    return f;
}

Found reloadStep(PmNode& n, const QString& stepNumber)
{
    const QString where = CorvikSql::StepCondition(n.sParentKey, stepNumber);
    if (where.isEmpty())
        return Found::Unknown;
    clsDBINST q;
    const Found f = readOne(q, QStringLiteral("select pmps_id, instructions from PMPS where ") + where);
    if (f == Found::Row) {
        const Columns c(q.inst, kStepColumns);
        takeStep(n, q.inst, c.ord[0], c.ord[1]);
    }
    return f;
}

} // namespace

void LoadProcedures(CorvikNodes& t)
{
    platform::WaitCursor wait;
    t.lProcFirst = t.lNodeCount() + 1;
    clsDBINST q;
    if (openQuery(q, CorvikSql::ProceduresQuery())) {
        clsDB& db = goDB();
        std::vector<const char*> names = kProcedureColumns;
        names.insert(names.end(), kStepColumns.begin(), kStepColumns.end());
        const Columns c(q.inst, names);
        const qint32 stepAt = qint32(kProcedureColumns.size());
        QString previous;
        bool first = true;
        qint32 procRow = 0;
        while (db.SnapshotOK(q.inst)) {
            const QString pmp = text(q.inst, c.ord[0]);
            if (first || pmp != previous) {
                PmNode n;
                takeProcedure(n, q.inst, c);
                procRow = t.Append(n);
                previous = pmp;
                first = false;
            }
            if (!text(q.inst, c.ord[size_t(stepAt)]).isEmpty()) {
                PmNode n;
                takeStep(n, q.inst, c.ord[size_t(stepAt)], c.ord[size_t(stepAt + 1)]);
                n.lParentRow = procRow;
                n.sParentKey = pmp;
                t.Append(n);
            }
            db.MoveNext(q.inst);
        }
    }
    t.lProcLast = t.lNodeCount();
}

namespace {

// Appends the equipment and schedule rows of the equipment query `sql`;
// the row of the first equipment item appended, 0 when none.
qint32 appendEquipment(CorvikNodes& t, const QString& sql)
{
    qint32 firstRow = 0;
    clsDBINST q;
    if (!openQuery(q, sql))
        return 0;
    clsDB& db = goDB();
    const Columns c(q.inst, {"eq_id", "description", "eq_std", "category", "eq_use", "bl_id", "fl_id", "rm_id",
                             "date_in_service", "status", "condition", "pmp_id", "pms_id"});
    QString previous;
    bool first = true;
    qint32 eqRow = 0;
    while (db.SnapshotOK(q.inst)) {
        const QString eq = text(q.inst, c.ord[0]);
        if (first || eq != previous) {
            PmNode n;
            n.sKey = eq;
            n.sDesc = text(q.inst, c.ord[1]);
            n.sKind = CorvikKind::EQ;
            n.sEqStd = text(q.inst, c.ord[2]);
            n.sCategory = text(q.inst, c.ord[3]);
            n.sUse = text(q.inst, c.ord[4]);
            n.sBlID = text(q.inst, c.ord[5]);
            n.sFlID = text(q.inst, c.ord[6]);
            n.sRmID = text(q.inst, c.ord[7]);
            n.sDateInService = text(q.inst, c.ord[8]);
            n.sStatus = text(q.inst, c.ord[9]);
            n.sCondition = text(q.inst, c.ord[10]);
            n.sParentKey = eq;
            eqRow = t.Append(n);
            if (firstRow == 0)
                firstRow = eqRow;
            previous = eq;
            first = false;
        }
        const QString pmp = text(q.inst, c.ord[11]);
        if (!pmp.isEmpty()) {
            PmNode n;
            n.sKey = n.sDesc = pmp;
            n.lParentRow = eqRow;
            n.sParentKey = eq;
            n.lPmsID = text(q.inst, c.ord[12]).toInt();
            n.sKind = CorvikKind::EPM;
            t.Append(n);
        }
        db.MoveNext(q.inst);
    }
    return firstRow;
}

} // namespace

void LoadEquipment(CorvikNodes& t)
{
    platform::WaitCursor wait;
    t.lEqFirst = t.lNodeCount() + 1;
    appendEquipment(t, CorvikSql::EquipmentQuery(gsEqUseField, gsEqDeptFilter));
    t.lEqLast = t.lNodeCount();
}

qint32 AppendEquipment(CorvikNodes& t, const QString& code)
{
    const qint32 row = appendEquipment(t, CorvikSql::EquipmentQuery(gsEqUseField, gsEqDeptFilter, code));
    if (row > 0)
        t.WidenSections();
    return row;
}

bool ProcedureExists(const QString& pmpId)
{
    return hasRow(CorvikSql::ProcedureExistsQuery(pmpId));
}

namespace {

const QString kCannotUpdate = QStringLiteral("Cannot update the database.");

// A row the save pass could not write: which row, what went wrong, why.
struct Refusal {
    QString row;
    QString title;
    QString reason;
};

// The row as the user knows it: by the key it is stored under.
QString rowName(const PmNode& n)
{
    const QString key = n.sFlag == QLatin1String("U") && !n.sOrigKey.isEmpty() ? n.sOrigKey : n.sKey;
    if (n.sKind == CorvikKind::PM)
        return QStringLiteral("Procedure ") + key;
    if (n.sKind == CorvikKind::Step)
        return QStringLiteral("Step ") + key + QStringLiteral(" of procedure ") + n.sParentKey;
    if (n.sKind == CorvikKind::EPM)
        return QStringLiteral("Schedule ") + QString::number(n.lPmsID) + QStringLiteral(" of ") + n.sParentKey;
    return n.sKey;
}

// One box for every row a pass refused, each named with its reason.
void tellRefusals(const QList<Refusal>& refusals)
{
    if (refusals.isEmpty())
        return;
    if (refusals.size() == 1) {
        const Refusal& r = refusals.first();
        modZTQ::ShowMessage(r.title, r.row + QStringLiteral(": ") + r.reason, 0);
        return;
    }
    QStringList lines;
    for (const Refusal& r : refusals)
        lines << r.row + QStringLiteral(": ") + (r.title == kCannotUpdate ? QString() : r.title + QLatin1Char(' '))
                     + r.reason;
    modZTQ::ShowMessage(kCannotUpdate, lines.join(QLatin1Char('\n')), 0);
}

// The title of a refused write whose key another user stores now: a new or
// renumbered step on a number in use, a new or renamed procedure on an id
// in use. Empty when the key is free (the write failed for another reason).
QString takenKeyTitle(const PmNode& n, const CorvikSql::SaveStep& s)
{
    const bool inserts = n.sFlag == QLatin1String("I");
    if (n.sKind == CorvikKind::Step && (inserts || s.changed.contains(QStringLiteral("pmps_id")))) {
        const QString where = CorvikSql::StepCondition(n.sParentKey, n.sKey);
        if (!where.isEmpty() && hasRow(QStringLiteral("select pmps_id from PMPS where ") + where))
            return QStringLiteral("Step ") + n.sKey + QStringLiteral(" is already used in this procedure.");
    }
    if (n.sKind == CorvikKind::PM && (inserts || s.changed.contains(QStringLiteral("pmp_id")))
        && ProcedureExists(n.sKey))
        return QStringLiteral("The procedure name is already in use.");
    return {};
}

// Writes one row's statements in one transaction. A new step needs its
// procedure; an edit needs its stored row as it was read. False, nothing
// written, with what to tell in `refusal`; `parentGone` when the step's
// procedure is no longer stored.
bool writeRow(const PmNode& n, const CorvikSql::SaveStep& s, Refusal& refusal, bool& parentGone)
{
    const bool pm = n.sKind == CorvikKind::PM;
    refusal = Refusal{rowName(n), kCannotUpdate, QString()};
    QString error;
    {
        clsDBTransaction t;
        if (!s.parentKey.isEmpty()
            && LoadedRow(QStringLiteral("PMP"), QStringLiteral("pmp_id")).Lock(s.parentKey, {}).state
                   == LoadedRow::State::Gone) {
            parentGone = true;
            refusal.reason = QStringLiteral("Another user deleted or renamed its procedure after you opened it; "
                                            "your changes were not saved.");
            return false;
        }
        if (s.checksStoredRow) {
            const LoadedRow unread = pm ? LoadedRow(QStringLiteral("PMP"), QStringLiteral("pmp_id"))
                                        : LoadedRow(QStringLiteral("PMPS"), QString());
            const LoadedRow::Check c = (n.stored ? *n.stored : unread).Lock(s.storedKey, s.changed);
            if (c.state == LoadedRow::State::Gone) {
                refusal.reason = QStringLiteral("Another user deleted or renamed this row after you opened it; your "
                                                "changes were not saved.");
                return false;
            }
            if (c.state == LoadedRow::State::Conflict) {
                refusal.title = pm ? QStringLiteral("This procedure was changed by another user after you opened it.")
                                   : QStringLiteral("This step was changed by another user after you opened it.");
                const QString table = pm ? QStringLiteral("PMP") : QStringLiteral("PMPS");
                refusal.reason = LoadedRow::ChangedFields(table, CorvikSql::FieldCaptions(table, c.columns));
                return false;
            }
        }
        bool ran = true;
        for (const QString& sql : s.statements)
            if (!(ran = RunQuiet(sql, error)))
                break;
        if (ran && Commit(t, error))
            return true;
    }
    // Rolled back: whose key it is can be read now.
    const QString taken = takenKeyTitle(n, s);
    if (!taken.isEmpty())
        refusal.title = taken;
    refusal.reason = error;
    return false;
}

// A row and, for a procedure, its steps leave the window: the database no
// longer holds them.
void drop(CorvikNodes& t, qint32 r)
{
    t[r].sFlag = QStringLiteral("DX");
    if (t[r].sKind == CorvikKind::PM)
        for (qint32 j = 1; j <= t.lNodeCount(); ++j)
            if (t[j].sKind == CorvikKind::Step && t[j].lParentRow == r)
                t[j].sFlag = QStringLiteral("DX");
}

// A row takes what the database holds under its stored key: its values
// again, with `flag`, or it is dropped when nothing is stored there. An I
// row was never stored: a step shows the row another user stored under its
// number, a procedure is dropped. Left as it is when the read fails.
void reconcile(CorvikNodes& t, qint32 r, const QString& flag)
{
    PmNode& n = t[r];
    const bool inserted = n.sFlag == QLatin1String("I");
    const QString key = inserted || n.sOrigKey.isEmpty() ? n.sKey : n.sOrigKey;
    Found f = Found::Unknown;
    if (n.sKind == CorvikKind::PM)
        f = inserted ? Found::None : reloadProcedure(n, key);
    else if (n.sKind == CorvikKind::Step)
        f = reloadStep(n, key);
    else if (n.sKind == CorvikKind::EPM)
        f = hasRow(CorvikSql::ScheduleQuery(n.lPmsID)) ? Found::Row : Found::None;
    if (f == Found::Row)
        n.sFlag = flag;
    else if (f == Found::None)
        drop(t, r);
}

// What a node shows, to tell whether a reload changed it.
QString shown(const PmNode& n)
{
    return n.sFlag.left(1) + QLatin1Char('|') + n.sKey + QLatin1Char('|') + n.sDesc;
}

} // namespace

bool SaveChanges(CorvikNodes& t, QList<qint32>* changedRows)
{
    platform::WaitCursor wait;
    QList<Refusal> refusals;
    auto changed = [&](qint32 r, const QString& before) {
        if (changedRows && shown(t[r]) != before && !changedRows->contains(r))
            changedRows->append(r);
    };
    for (qint32 r = 1; r <= t.lNodeCount(); ++r) {
        PmNode& n = t[r];
        const CorvikSql::SaveStep s = CorvikSql::SaveStatements(n);
        if (!s.acts)
            continue;
        const QString before = shown(n);
        if (s.insertsProcedure && ProcedureExists(n.sKey)) {
            // Another user stored the id after this window read the procedures:
            // the update after the insert would change that user's row.
            refusals << Refusal{rowName(n), QStringLiteral("The procedure name is already in use."),
                                QStringLiteral("Try a different name that is in the list.")};
            drop(t, r);
            changed(r, before);
            continue;
        }
        Refusal refusal;
        bool parentGone = false;
        if (!writeRow(n, s, refusal, parentGone)) {
            refusals << refusal;
            // The row shows what is stored, so that the next pass leaves it alone.
            if (parentGone && t.IsRow(n.lParentRow)) {
                const QString parentBefore = shown(t[n.lParentRow]);
                reconcile(t, n.lParentRow, QString());
                changed(n.lParentRow, parentBefore);
            }
            if (!IsDeletedFlag(t[r].sFlag) || t[r].sFlag == QLatin1String("D"))
                reconcile(t, r, QString());
            changed(r, before);
            continue;
        }
        n.sFlag = s.newFlag;
        if (n.sKind == CorvikKind::PM || n.sKind == CorvikKind::Step) {
            n.sOrigKey = n.sKey;
            // The row as stored now is what the next edit is compared with.
            if (s.newFlag != QLatin1String("DX"))
                reconcile(t, r, s.newFlag);
        }
        changed(r, before);
    }
    tellRefusals(refusals);
    return refusals.isEmpty();
}

bool ProcedureNotInUse(const QString& pmpId)
{
    for (const QString& sql : CorvikSql::UsageQueries(pmpId))
        if (hasRow(sql))
            return false;
    return true;
}

QString AppendScheduleIds(const QString& pmpId, QString& list)
{
    clsDBINST q;
    if (openQuery(q, CorvikSql::SchedulesOfProcedureQuery(pmpId))) {
        while (goDB().SnapshotOK(q.inst)) {
            list += goDB().GetField(QStringLiteral("pms_id"), q.inst) + QLatin1Char(',');
            goDB().MoveNext(q.inst);
        }
    }
    return list;
}

bool CascadeDelete(CorvikNodes& t, const QString& pmpId, qint32 pmsId)
{
    platform::WaitCursor wait;
    const bool procedure = pmsId == 0;
    QList<qint32> flagged;
    QString list;
    if (!procedure) {
        for (qint32 r = 1; r <= t.lNodeCount(); ++r)
            if (t[r].lPmsID == pmsId)
                flagged << r;
        list = QString::number(pmsId);
    } else {
        for (qint32 r = 1; r <= t.lNodeCount(); ++r)
            if (t[r].sKind == CorvikKind::EPM && t[r].sKey == pmpId) {
                flagged << r;
                list += QString::number(t[r].lPmsID) + QLatin1Char(',');
            }
        AppendScheduleIds(pmpId, list);
        if (list.size() > 1)
            list.chop(1);
        for (qint32 r = 1; r <= t.lNodeCount(); ++r)
            if ((t[r].sKind == CorvikKind::PM && t[r].sKey == pmpId)
                || (t[r].sKind == CorvikKind::Step && t[r].sParentKey == pmpId))
                flagged << r;
    }
    QString error;
    if (!RunAll(CorvikSql::CascadeStatements(list, pmpId, procedure), error)) {
        ShowWriteFailure(error);
        return false;
    }
    for (qint32 r : flagged)
        t[r].sFlag = QStringLiteral("DX");
    return true;
}

namespace {

// The step numbers the procedure uses in its steps and their resources.
QList<qint32> usedStepNumbers(const QString& pmpId)
{
    QList<qint32> used;
    const QString where = QStringLiteral(" where pmp_id = ") + modZTQ::SqlText(pmpId);
    for (const char* table : {"PMPS", "PMPSTR", "PMPSPT", "PMPSTT"}) {
        clsDBINST q;
        if (!openQuery(q, QStringLiteral("select pmps_id from ") + QLatin1String(table) + where))
            continue;
        while (goDB().SnapshotOK(q.inst)) {
            used << goDB().GetField(QStringLiteral("pmps_id"), q.inst).toInt();
            goDB().MoveNext(q.inst);
        }
    }
    return used;
}

// The resources of every step of the procedure, parts, trades, tool types.
// False when a row's step number or amount is not a number.
bool readHeldResources(const QString& pmpId, QList<CorvikSql::HeldStepResource>& held)
{
    held.clear();
    const QStringList queries = CorvikSql::DetachQueries(pmpId);
    const char* kinds[] = {"PT", "TR", "TT"};
    const char* codes[] = {"part_id", "tr_id", "tool_type"};
    const char* amounts[] = {"qty_required", "hours_req", "hours_req"};
    for (int i = 0; i < 3; ++i) {
        clsDBINST q;
        if (!openQuery(q, queries[i]))
            return false;
        while (goDB().SnapshotOK(q.inst)) {
            CorvikSql::HeldStepResource h;
            bool okStep = false, okAmount = false;
            h.kind = QLatin1String(kinds[i]);
            h.step = goDB().GetField(QStringLiteral("pmps_id"), q.inst).toInt(&okStep);
            h.code = goDB().GetField(QLatin1String(codes[i]), q.inst);
            const QString amount = goDB().GetField(QLatin1String(amounts[i]), q.inst);
            h.amount = amount.isEmpty() ? 0 : QLocale::c().toDouble(amount, &okAmount);
            if (!okStep || (!amount.isEmpty() && !okAmount))
                return false;
            held << h;
            goDB().MoveNext(q.inst);
        }
    }
    return true;
}

} // namespace

bool SwapSteps(CorvikNodes& t, qint32 procedureRow, qint32 draggedRow, qint32 targetRow)
{
    if (!t.IsRow(procedureRow) || !t.IsRow(draggedRow) || !t.IsRow(targetRow) || draggedRow == targetRow)
        return false;
    const QString pmp = t[procedureRow].sKey;
    for (qint32 r : {draggedRow, targetRow}) {
        const PmNode& n = t[r];
        if (n.sKind != CorvikKind::Step || IsDeletedFlag(n.sFlag) || n.sParentKey != pmp || pmp.isEmpty())
            return false;
    }
    bool okA = false, okB = false;
    const qint32 a = t[targetRow].sKey.toInt(&okA);
    const qint32 b = t[draggedRow].sKey.toInt(&okB);
    if (!okA || !okB || a == b)
        return false;
    platform::WaitCursor wait;
    const auto [t1, t2] = CorvikSql::FreeStepNumbers(usedStepNumbers(pmp));
    if (t1 <= 0 || t2 <= 0)
        return false;

    QStringList statements;
    if (CorvikSql::DetachesResources()) {
        // These engines hold the resources by keys that follow the step: take
        // them off, renumber the steps, put them back under the new numbers.
        QList<CorvikSql::HeldStepResource> held;
        if (!readHeldResources(pmp, held))
            return false;
        auto renumber = [&held](qint32 to, qint32 from) {
            for (CorvikSql::HeldStepResource& h : held)
                if (h.step == from)
                    h.step = to;
        };
        renumber(t1, a);
        renumber(t2, b);
        renumber(b, t1);
        renumber(a, t2);
        statements << CorvikSql::DetachStatements(pmp) << CorvikSql::SwapStatements(pmp, a, b, t1, t2, false)
                   << CorvikSql::ReattachStatements(pmp, held);
    } else {
        statements = CorvikSql::SwapStatements(pmp, a, b, t1, t2, true);
    }
    QString error;
    {
        clsDBTransaction tr;
        for (const QString& sql : statements) {
            qint64 rows = 0;
            const bool ran = RunQuiet(sql, error, &rows);
            // A step row another user removed meanwhile is not swapped half-way.
            const bool stepRow = sql.startsWith(QLatin1String("update PMPS set"));
            if (!ran || (stepRow && rows == 0)) {
                if (ran)
                    error = QStringLiteral("A step of the procedure is no longer in the database.");
                tr.rollback();
                break;
            }
        }
        if (error.isEmpty())
            Commit(tr, error);
    }
    if (!error.isEmpty()) {
        ShowWriteFailure(error);
        return false;
    }
    PmNode& d = t[draggedRow];
    PmNode& g = t[targetRow];
    std::swap(d.sKey, g.sKey);
    d.sOrigKey = d.sKey;
    g.sOrigKey = g.sKey;
    return true;
}

bool DeleteStepResources(const QString& pmpId, const QString& stepNumber)
{
    const QStringList statements = CorvikSql::StepResourceDeletes(pmpId, stepNumber);
    if (statements.isEmpty())
        return false;
    platform::WaitCursor wait;
    QString error;
    if (RunAll(statements, error))
        return true;
    ShowWriteFailure(error);
    return false;
}

NewEquipmentResult InsertEquipment(const QString& code, const QString& use)
{
    if (hasRow(CorvikSql::EquipmentExistsQuery(code))) {
        modZTQ::ShowMessage(
            QStringLiteral("This equipment code (") + code + QStringLiteral(") already exists in the database."),
            QStringLiteral("It may be not designated to be a PM type of equipment or it may be assigned already "
                           "to another maintenance department which makes it not visable in your equipment list."),
            0);
        return NewEquipmentResult::Exists;
    }
    QString error;
    if (RunAll({CorvikSql::EquipmentInsert(code, gsEqUseField, gsLoginFilter, use)}, error))
        return NewEquipmentResult::Inserted;
    // The row found now is another user's, stored since the test above.
    if (hasRow(CorvikSql::EquipmentExistsQuery(code))) {
        modZTQ::ShowMessage(QStringLiteral("This equipment code (") + code
                                + QStringLiteral(") was just taken by another user."),
                            QStringLiteral("Your equipment was not added. Choose another code."), 0);
        return NewEquipmentResult::Taken;
    }
    ShowWriteFailure(error);
    return NewEquipmentResult::Failed;
}

qint32 NewSchedule(const QString& pmpId, const QString& eqId, const CorvikSql::ScheduleFields& f)
{
    clsDB& db = goDB();
    const QString tag = modTavrin::NewInstanceTag();
    if (tag.isEmpty()) {
        modZTQ::ShowAppError(QStringLiteral("Cannot create a new PM procedure."), QStringLiteral("Corvik"),
                             QStringLiteral("No instance tag could be made."), QStringLiteral("0"), 1);
        return 0;
    }
    clsDBTransaction tr;
    QString error;
    if (!RunQuiet(CorvikSql::ScheduleInsert(tag, pmpId, eqId), error)) {
        tr.rollback();
        ShowWriteFailure(error);
        return 0;
    }
    qint32 pmsId = 0;
    {
        clsDBINST q;
        if (openQuery(q, CorvikSql::ScheduleByTagQuery(tag)) && db.SnapshotOK(q.inst))
            pmsId = db.GetField(QStringLiteral("pms_id"), q.inst).toInt();
    }
    if (pmsId == 0) {
        tr.rollback();
        modZTQ::ShowAppError(QStringLiteral("Cannot create a new PM procedure."), QStringLiteral("Corvik"),
                             db.sLastDirectError, QStringLiteral("0"), 1);
        return 0;
    }
    RunQuiet(CorvikSql::ScheduleUpdate(f, pmsId), error);
    if (error.isEmpty())
        Commit(tr, error);
    if (!error.isEmpty()) {
        ShowWriteFailure(error);
        return 0;
    }
    return pmsId;
}

bool UpdateSchedule(LoadedRow& stored, const CorvikSql::ScheduleFields& f, qint32 pmsId, ScheduleWrite* outcome)
{
    ScheduleWrite result = ScheduleWrite::Written;
    const LoadedRow::Columns columns = CorvikSql::ScheduleColumns(f);
    const QStringList changed = stored.Changed(columns);
    const QString name = QStringLiteral("Schedule ") + QString::number(pmsId);
    QString error;
    {
        clsDBTransaction t;
        const LoadedRow::Check c = stored.Lock(modZTQ::SqlLong(pmsId), changed);
        if (c.state == LoadedRow::State::Gone) {
            result = ScheduleWrite::Gone;
            modZTQ::ShowMessage(kCannotUpdate,
                                name + QStringLiteral(": Another user deleted it after you opened it; your changes "
                                                      "were not saved."),
                                0);
        } else if (c.state == LoadedRow::State::Conflict) {
            result = ScheduleWrite::Conflict;
            modZTQ::ShowMessage(QStringLiteral("This schedule was changed by another user after you opened it."),
                                name + QStringLiteral(": ")
                                    + LoadedRow::ChangedFields(QStringLiteral("PMS"),
                                                               CorvikSql::FieldCaptions(QStringLiteral("PMS"), c.columns)),
                                0);
        } else {
            const QString update = CorvikSql::ScheduleUpdate(f, pmsId, &changed);
            if ((update.isEmpty() || RunQuiet(update, error)) && stored.Written(modZTQ::SqlLong(pmsId), changed)
                && Commit(t, error))
                stored.Accept(columns);
            else
                result = ScheduleWrite::Failed;
        }
    }
    if (result == ScheduleWrite::Failed)
        ShowWriteFailure(error);
    if (outcome)
        *outcome = result;
    return result == ScheduleWrite::Written;
}

bool UpdateSchedule(const CorvikSql::ScheduleFields& f, qint32 pmsId, ScheduleWrite* outcome)
{
    LoadedRow unread(QStringLiteral("PMS"), QStringLiteral("pms_id"));
    return UpdateSchedule(unread, f, pmsId, outcome);
}

} // namespace CorvikData
