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
bool RunAll(const QStringList& statements, QString& error, bool firstMustChange)
{
    clsDBTransaction t;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        qint64 rows = 0;
        if (!RunQuiet(statements[i], error, &rows)) {
            t.rollback();
            return false;
        }
        if (i == 0 && firstMustChange && rows == 0) {
            t.rollback();
            error = QStringLiteral("Another user deleted or renamed this row after you opened it; your changes were "
                                   "not saved.");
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
    Columns(qint16 inst, std::initializer_list<const char*> names)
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

} // namespace

void LoadProcedures(CorvikNodes& t)
{
    platform::WaitCursor wait;
    t.lProcFirst = t.lNodeCount() + 1;
    clsDBINST q;
    if (openQuery(q, CorvikSql::ProceduresQuery())) {
        clsDB& db = goDB();
        const Columns c(q.inst, {"pmp_id", "description", "pmp_type", "tr_id", "units", "units_hour", "ac_id",
                                 "pmps_id", "instructions"});
        QString previous;
        bool first = true;
        qint32 procRow = 0;
        while (db.SnapshotOK(q.inst)) {
            const QString pmp = text(q.inst, c.ord[0]);
            if (first || pmp != previous) {
                PmNode n;
                n.sKey = n.sOrigKey = pmp;
                n.sDesc = text(q.inst, c.ord[1]);
                n.sKind = CorvikKind::PM;
                n.sPmpType = text(q.inst, c.ord[2]);
                n.sTrID = text(q.inst, c.ord[3]);
                n.sUnits = text(q.inst, c.ord[4]);
                n.fUnitsHour = leadingNumber(text(q.inst, c.ord[5]));
                n.sAcID = text(q.inst, c.ord[6]);
                procRow = t.Append(n);
                previous = pmp;
                first = false;
            }
            const QString step = text(q.inst, c.ord[7]);
            if (!step.isEmpty()) {
                PmNode n;
                n.sKey = n.sOrigKey = step;
                QString instructions = text(q.inst, c.ord[8]);
                n.sDesc = modZTQ::TrimTrailingCrLf(instructions);
                n.lParentRow = procRow;
                n.sParentKey = pmp;
                n.sKind = CorvikKind::Step;
                t.Append(n);
            }
            db.MoveNext(q.inst);
        }
    }
    t.lProcLast = t.lNodeCount();
}

void LoadEquipment(CorvikNodes& t)
{
    platform::WaitCursor wait;
    t.lEqFirst = t.lNodeCount() + 1;
    clsDBINST q;
    if (openQuery(q, CorvikSql::EquipmentQuery(gsEqUseField, gsEqDeptFilter))) {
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
    }
    t.lEqLast = t.lNodeCount();
}

bool ProcedureExists(const QString& pmpId)
{
    return hasRow(CorvikSql::ProcedureExistsQuery(pmpId));
}

bool SaveChanges(CorvikNodes& t)
{
    platform::WaitCursor wait;
    bool allWritten = true;
    for (qint32 r = 1; r <= t.lNodeCount(); ++r) {
        PmNode& n = t[r];
        const CorvikSql::SaveStep s = CorvikSql::SaveStatements(n);
        if (!s.acts)
            continue;
        if (s.insertsProcedure && ProcedureExists(n.sKey)) {
            // Another user stored the id after this window read the procedures:
            // the update after the insert would change that user's row.
            modZTQ::ShowMessage(QStringLiteral("The procedure name is already in use."),
                                QStringLiteral("Try a different name that is in the list."), 0);
            n.sFlag = QStringLiteral("DX");
            allWritten = false;
            continue;
        }
        QString error;
        if (!RunAll(s.statements, error, s.updatesStoredRow)) {
            ShowWriteFailure(error);
            allWritten = false;
            continue;
        }
        n.sFlag = s.newFlag;
        if (n.sKind == CorvikKind::PM || n.sKind == CorvikKind::Step)
            n.sOrigKey = n.sKey;
    }
    return allWritten;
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
    {
        clsDBINST q;
        q.sSql(CorvikSql::EquipmentExistsQuery(code));
        if (goDB().RecordCount(q.inst) > 0) {
            modZTQ::ShowMessage(
                QStringLiteral("This equipment code (") + code + QStringLiteral(") already exists in the database."),
                QStringLiteral("It may be not designated to be a PM type of equipment or it may be assigned already "
                               "to another maintenance department which makes it not visable in your equipment list."),
                0);
            return NewEquipmentResult::Exists;
        }
    }
    QString error;
    {
        clsDBTransaction tr;
        if (RunQuiet(CorvikSql::EquipmentInsert(code, gsEqUseField, gsLoginFilter, use), error))
            Commit(tr, error);
    }
    if (!hasRow(CorvikSql::EquipmentExistsQuery(code))) {
        ShowWriteFailure(error);
        return NewEquipmentResult::Failed;
    }
    return NewEquipmentResult::Inserted;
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

bool UpdateSchedule(const CorvikSql::ScheduleFields& f, qint32 pmsId)
{
    QString error;
    if (RunAll({CorvikSql::ScheduleUpdate(f, pmsId)}, error))
        return true;
    ShowWriteFailure(error);
    return false;
}

} // namespace CorvikData
