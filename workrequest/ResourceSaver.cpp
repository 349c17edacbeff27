/*
 * Turns the resource rows of a work request into SQL and runs it. SavePass walks the rows; for
 * each one with a pending state, Plan compares the cells with the stored key and returns
 * statements in running order, the flags and the key entry the caller has to keep, without running
 * anything itself. FindKind supplies the table, the key's shape and the column list that the
 * statement builders read. The database and the tags are reached through Services, which
 * DatabaseServices binds to the shared connection. The pass stops at the first failure.
 */
#include "workrequest/ResourceSaver.h"

#include "core/ResourceKinds.h"
#include "core/clsDB.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/odbc.h"

#include <QLocale>

namespace ResourceSaver {

namespace {

const QString kAp = QStringLiteral("'");

QString quoted(const QString& text)
{
    return kAp + modZTQ::SqlEscape(text) + kAp;
}

QString delimited(const QString& number)
{
    const QString d = modZTQ::SqlDelim(QStringLiteral("L"));
    return d + number + d;
}

// The request id and line ids as whole numbers between the numeric delimiters.
QString idSql(const QString& wrKey)
{
    return delimited(QString::number(qint64(modZTQ::Val(wrKey))));
}

// Hours, costs and quantities of the trade, labour and tool kinds: trades
// always write their estimated cost, tools have no double time or work type.
enum class HourKind { Trade, Labour, Tool };
QVector<ValueColumn> hourValues(HourKind kind)
{
    const bool dbl = kind != HourKind::Tool;
    QVector<ValueColumn> v;
    // With an empty cell 7 a trade still writes zero as its estimated cost, while labour and tools
    // leave the column out of the update.
    v << ValueColumn{6, "hours_est", Form::DelimNumber}
      << ValueColumn{7, "cost_estimated", kind == HourKind::Trade ? Form::CostAlways : Form::DelimNumber}
      << ValueColumn{12, "comments", Form::Text};
    if (dbl)
        v << ValueColumn{13, "cost_double", Form::Number};
    v << ValueColumn{14, "cost_over", Form::Number} << ValueColumn{15, "cost_straight", Form::Number}
      << ValueColumn{16, "cost_total", Form::Number} << ValueColumn{17, "date_end", Form::Date}
      << ValueColumn{18, "date_start", Form::Date} << ValueColumn{19, "hours_diff", Form::Number};
    if (dbl)
        v << ValueColumn{20, "hours_double", Form::Number};
    v << ValueColumn{21, "hours_over", Form::Number} << ValueColumn{22, "hours_straight", Form::Number}
      << ValueColumn{23, "hours_total", Form::Number} << ValueColumn{24, "time_end", Form::Time}
      << ValueColumn{25, "time_start", Form::Time};
    if (dbl)
        v << ValueColumn{26, "work_type", Form::Text};
    return v;
}

// The kinds share the row's cells: 23 is qty_actual here but hours_total in hourValues, and 26 is
// status here but work_type there, so a cell number means something only together with the row's
// kind.
QVector<ValueColumn> partValues(bool withLocation)
{
    QVector<ValueColumn> v;
    if (withLocation)
        v << ValueColumn{3, "loc_id", Form::Text};
    v << ValueColumn{6, "qty_estimated", Form::Number} << ValueColumn{7, "cost_estimated", Form::DelimNumber}
      << ValueColumn{12, "comments", Form::Text} << ValueColumn{16, "cost_actual", Form::Number}
      << ValueColumn{21, "debited", Form::Number} << ValueColumn{22, "qty_picked", Form::Number}
      << ValueColumn{23, "qty_actual", Form::Number} << ValueColumn{24, "qty_running_reserved", Form::Number}
      << ValueColumn{25, "tvn_method", Form::TextIfFilled} << ValueColumn{26, "status", Form::Text};
    return v;
}

// UpdateStatement writes a line's code when it comes to cell 4, so the by-location parts list
// needs this pair; without it a changed code would not be written to the line.
const QVector<ValueColumn> kAssigned = {{4, "date_assigned", Form::Date}, {5, "time_assigned", Form::Time}};

// A kind's saver: its word, table, code column and letter from the kinds'
// table (parts by parts mode); a TVN_WRPT line is keyed by its line id and
// carries its date and time, and an other-cost line never takes a new key.
Kind makeKind(ResourceKinds::Id id, Stock::Mode mode, const char* proc, QVector<ValueColumn> values)
{
    const ResourceKinds::Kind& r = ResourceKinds::Of(id);
    Kind k;
    k.id = id;
    k.word = r.word;
    k.table = ResourceKinds::LineTable(r, mode);
    k.codeColumn = r.codeColumn;
    k.letter = r.letter;
    k.procedure = QString::fromLatin1(proc);
    k.lineTable = ResourceKinds::KeyedByLine(r, mode);
    k.datedKey = r.datedKey || k.lineTable;
    k.rekeyable = id != ResourceKinds::Id::Other;
    k.tvnType = ResourceKinds::LineType(r, mode);
    k.values = std::move(values);
    return k;
}

// The conditions of a keyed table's row: request, code and (dated kinds)
// date and time, the Oracle wrappers applied to the whole statement.
QString keyedStatement(const Kind& k, const QString& head, const QString& wrKey, const QString& code,
                       const QDate& date, const QTime& time)
{
    QString sql = head + QStringLiteral(" where wr_id = ") + idSql(wrKey) + QStringLiteral(" and ") +
                  k.codeColumn + QStringLiteral(" = ") + quoted(code);
    if (!k.datedKey)
        return sql;
    const QString isoDate = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    const QString isoTime = time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
    sql += QStringLiteral(" and date_assigned = ") + modZTQ::SqlDate(isoDate) +
           QStringLiteral(" and time_assigned = ") + modZTQ::SqlTime(isoTime);
    sql = modZTQ::OracleDateWhere(QStringLiteral("date_assigned"), sql, isoDate);
    return modZTQ::OracleTimeWhere(QStringLiteral("time_assigned"), sql, isoTime);
}

// Writes the key columns alone; the update that follows in the plan finds the row by this key and
// fills in the rest. Date and time therefore have to come from the same cells, in the same form,
// as keyedStatement uses.
QString keyInsert(const Kind& k, const QString& wrKey, const RowCells& row)
{
    QString cols = QStringLiteral("wr_id, ") + k.codeColumn;
    QString vals = idSql(wrKey) + QStringLiteral(", ") + quoted(row[2]);
    if (k.datedKey) {
        cols += QStringLiteral(", date_assigned, time_assigned");
        vals += QStringLiteral(", ") + ValueSql(Form::Date, row[4]) + QStringLiteral(", ") +
                ValueSql(Form::Time, row[5]);
    }
    return QStringLiteral("insert into ") + k.table + QStringLiteral(" (") + cols + QStringLiteral(") values (") +
           vals + QLatin1Char(')');
}

bool sameKey(const Kind& k, const RowCells& row, const StoredKey& key)
{
    if (row[2] != key.sCode)
        return false;
    if (!k.datedKey)
        return true;
    const QTime t = CellTime(row[5]);
    // Times compare as whole seconds, 14:05:30 being 50730, and a missing time counts as -1, so
    // two missing times match while a missing one differs from midnight, which is 0.
    const auto secs = [](const QTime& x) { return x.isValid() ? x.hour() * 3600 + x.minute() * 60 + x.second() : -1; };
    return CellDate(row[4]) == key.dtDate && secs(t) == secs(key.dtTime);
}

// Leaves the line id unset: Plan copies the stored one when a line changes its key, and SavePass
// fills in the one read back for a new line.
StoredKey keyOfRow(const Kind& k, const RowCells& row)
{
    StoredKey key;
    key.sType = k.letter;
    key.sCode = row[2];
    // A new trade entry keeps no date or time: its key is the code alone.
    if (k.id != ResourceKinds::Id::Trade) {
        key.dtDate = CellDate(row[4]);
        key.dtTime = CellTime(row[5]);
    }
    return key;
}

} // namespace

// Each kind is built once, on the first call, and lives as long as the program, so a RowPlan can
// keep the pointer. The mode matters for parts alone, which have one column list without and one
// with location, date and time. A word that the kinds' table does not know gives null, which Plan
// and SavePass check for.
const Kind* FindKind(const QString& word, Stock::Mode mode)
{
    using ResourceKinds::Id;
    using M = Stock::Mode;
    static const Kind trade =
        makeKind(Id::Trade, M::SingleLocation, "SaveDataREStrade", kAssigned + hourValues(HourKind::Trade));
    static const Kind labour = makeKind(Id::Labor, M::SingleLocation, "SaveDataRESlabor", hourValues(HourKind::Labour));
    static const Kind tool = makeKind(Id::Tool, M::SingleLocation, "SaveDataREStool", hourValues(HourKind::Tool));
    static const Kind type =
        makeKind(Id::ToolType, M::SingleLocation, "SaveDataREStype", hourValues(HourKind::Tool) + kAssigned);
    static const Kind partS = makeKind(Id::Part, M::SingleLocation, "SaveDataRESpart", partValues(false));
    static const Kind partM = makeKind(Id::Part, M::ByLocation, "SaveDataRESpart", partValues(true) + kAssigned);
    static const Kind other = makeKind(Id::Other, M::SingleLocation, "SaveDataRESother",
                                       QVector<ValueColumn>{{6, "qty_estimated", Form::Number},
                                                            {7, "cost_estimated", Form::DelimNumber},
                                                            {12, "comments", Form::Text},
                                                            {16, "cost_actual", Form::Number},
                                                            {21, "ni_type", Form::TextIfFilled},
                                                            {22, "qty_picked", Form::Number},
                                                            {23, "qty_actual", Form::Number},
                                                            {24, "rate", Form::Number},
                                                            {26, "status", Form::Text}} +
                                           kAssigned);
    const ResourceKinds::Kind* k = ResourceKinds::ByWord(word);
    if (!k)
        return nullptr;
    switch (k->id) {
    case Id::Trade:
        return &trade;
    case Id::Labor:
        return &labour;
    case Id::Tool:
        return &tool;
    case Id::ToolType:
        return &type;
    case Id::Part:
        return mode == M::SingleLocation ? &partS : &partM;
    case Id::Other:
        return &other;
    }
    return nullptr;
}

// --- Value forms ------------------------------------------------------------

QDate CellDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The grid's own form, then what a load or a typed text may hold.
    for (const char* f : {"MM/dd/yyyy", "M/d/yyyy", "MM/dd/yy", "M/d/yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            // Qt puts a two-digit year in the 1900s, so 03 is read as 1903 and moved to 2003, 29
            // becomes 2029 and 30 stays 1930. The tests on the format keep a year typed with four
            // digits, such as 1903, as it is.
            if (d.year() < 1930 && QString::fromLatin1(f).endsWith(QLatin1String("yy")) &&
                !QString::fromLatin1(f).endsWith(QLatin1String("yyyy")))
                d = d.addYears(100);
            return d;
        }
    }
    // A date with a time after it ("2003-07-01 00:00:00").
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank > 0 ? CellDate(t.left(blank)) : QDate();
}

QTime CellTime(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    for (const char* f : {"hh:mm:ss AP", "h:mm:ss AP", "hh:mm AP", "h:mm AP", "HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        // The C locale reads AM and PM whatever the language of the user's system; upper-casing
        // brings "2:30 pm" to the same form.
        const QTime x = QLocale::c().toTime(t.toUpper(), QString::fromLatin1(f));
        if (x.isValid())
            return x;
    }
    // A full timestamp: its time of day.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    // The first colon has to follow the blank: "2003-07-01 14:30:00" goes on as "14:30:00", while
    // an unreadable "2:30 xx" ends as an invalid time.
    return blank > 0 && t.indexOf(QLatin1Char(':')) > blank ? CellTime(t.mid(blank + 1)) : QTime();
}

QString CellNumber(const QString& text)
{
    return platform::odbc::formatDouble(modZTQ::Val(text));
}

// An empty result tells UpdateStatement to leave the column out, so an emptied number cell keeps
// the number already stored. Form::Text returns at least the two quotes and is therefore written
// even when the cell is empty, which clears the column.
QString ValueSql(Form form, const QString& text)
{
    const bool filled = !text.isEmpty();
    switch (form) {
    case Form::Text:
        return quoted(text);
    case Form::TextIfFilled:
        return filled ? quoted(text) : QString();
    case Form::DelimNumber:
        return filled ? delimited(CellNumber(text)) : QString();
    case Form::Number:
        return filled ? CellNumber(text) : QString();
    case Form::CostAlways:
        return delimited(CellNumber(text));
    // An empty or unreadable date reaches SqlDate as an empty text, exactly as in keyedStatement,
    // so a key that was inserted and the condition that looks for it later are built from the same
    // text.
    case Form::Date: {
        const QDate d = CellDate(text);
        return modZTQ::SqlDate(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    }
    case Form::Time: {
        const QTime t = CellTime(text);
        return modZTQ::SqlTime(t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString());
    }
    }
    return {};
}

// A row loaded with "I" keeps it whatever happened since: after a key change the working flag is
// "U", yet "I" is written. Otherwise the working flag is written, with "U" standing in for an
// empty one.
QString FlagToWrite(const QString& loadedFlag, const QString& workingFlag)
{
    if (loadedFlag == QLatin1String("I"))
        return QStringLiteral("I");
    return workingFlag.isEmpty() ? QStringLiteral("U") : workingFlag;
}

// --- One row ------------------------------------------------------------------

QString UpdateStatement(const Kind& kind, const RowCells& row, const QString& wrKey, const QString& flag,
                        qint32 lineId)
{
    QStringList sets;
    if (!row[27].isEmpty())
        sets << QStringLiteral("tvn_syncrecno = ") + CellNumber(row[27]);
    sets << QStringLiteral("tvn_syncflag = ") + quoted(flag);
    for (const ValueColumn& v : kind.values) {
        if (kind.lineTable && v.col == 4)  // the code goes before the line's date and time
            sets << kind.codeColumn + QStringLiteral(" = ") + quoted(row[2]);
        const QString value = ValueSql(v.form, row[v.col]);
        if (!value.isEmpty())
            sets << QString::fromLatin1(v.name) + QStringLiteral(" = ") + value;
    }
    const QString head = QStringLiteral("update ") + kind.table + QStringLiteral(" set ") +
                         sets.join(QStringLiteral(", "));
    if (kind.lineTable)
        return head + QStringLiteral(" where wrpt_id = ") + delimited(QString::number(lineId));
    // The condition is made from the row's present cells, so after a key change Plan's delete and
    // key insert must have run first, or no row matches.
    return keyedStatement(kind, head, wrKey, row[2], CellDate(row[4]), CellTime(row[5]));
}

QString PartReadBack(Stock::Mode mode, const QString& wrKey, const StoredKey& key)
{
    const Kind& k = *FindKind(QStringLiteral("PART"), mode);
    const QString head = QStringLiteral("select debited, status, qty_running_reserved from ") + k.table;
    if (k.lineTable)
        return head + QStringLiteral(" where wrpt_id = ") + delimited(QString::number(key.lLineID));
    return keyedStatement(k, head, wrKey, key.sCode, key.dtDate, key.dtTime);
}

// The insert does not return the wrpt_id, so the new line is found by the tag it carries in
// comments. This has to run before the line's update, which overwrites the tag with cell 12.
QString LineReadBack(const QString& tag, const QString& wrKey)
{
    return QStringLiteral("select wrpt_id, comments from TVN_WRPT where comments = ") + quoted(tag) +
           QStringLiteral(" and wr_id = ") + idSql(wrKey);
}

// Decides from the deletion mark and the stored key what a row needs. A stored row is deleted,
// rekeyed or just updated; a row without a stored key is inserted if it has a code and is not
// marked deleted. An unknown kind gives a plan with a null kind and no statements.
RowPlan Plan(const RowCells& rowIn, const StoredKey* stored, const QString& wrKey, Stock::Mode mode,
             const QString& tag)
{
    RowPlan p;
    p.kind = FindKind(rowIn[1], mode);
    if (!p.kind)
        return p;
    const Kind& k = *p.kind;
    const QString state = rowIn[11];
    const bool deleted = state == QLatin1String("D");

    // The defaults the row is written with (the cells show them afterwards).
    RowCells row = rowIn;
    if (!deleted) {
        const bool hasWorkType = k.word == QLatin1String("TRADE") || k.word == QLatin1String("LABOR");
        const bool hasStatus = k.word == QLatin1String("PART") || k.word == QLatin1String("OTHER");
        // Cell 26 is the work type for trades and labour and the status for parts and other costs.
        // The default goes into cellDefaults as well because the caller's cells stay unchanged,
        // and SavePass needs it for a new line's update.
        if (row[26].isEmpty() && (hasWorkType || hasStatus)) {
            row[26] = hasWorkType ? QStringLiteral("UnSp") : QStringLiteral("N");
            p.cellDefaults.insert(26, row[26]);
        }
    }

    p.workingFlag = row[28];
    if (stored) {
        const bool keyChanged = k.rekeyable && !sameKey(k, row, *stored);
        if (k.lineTable) {
            if (deleted) {
                p.statements << Statement{Step::Delete, QStringLiteral("delete from TVN_WRPT where wrpt_id = ") +
                                                            delimited(QString::number(stored->lLineID))};
                p.workingFlag = QStringLiteral("D");
            } else if (keyChanged) {
                // The line keeps its row and wrpt_id; the update at the end writes the new code,
                // date and time, so no delete or insert is needed.
                p.workingFlag = QStringLiteral("U");
                p.entry = RowPlan::Entry::Rekey;
                p.newKey = keyOfRow(k, row);
                p.newKey.sType = stored->sType;
                p.newKey.lLineID = stored->lLineID;
            }
        } else if (deleted || keyChanged) {
            // The delete uses the stored key because the cells may already hold the new one. With
            // code A changed to B, the plan deletes A, inserts the key B and then updates B.
            p.statements << Statement{Step::Delete,
                                      keyedStatement(k, QStringLiteral("delete from ") + k.table, wrKey,
                                                     stored->sCode, stored->dtDate, stored->dtTime)};
            p.workingFlag = QStringLiteral("D");
            if (!deleted) {
                p.statements << Statement{Step::KeyInsert, keyInsert(k, wrKey, row)};
                p.workingFlag = QStringLiteral("U");
                p.entry = RowPlan::Entry::Rekey;
                p.newKey = keyOfRow(k, row);
                p.newKey.sType = stored->sType;
                // keyOfRow leaves a trade's date and time unset, so the stored ones are carried
                // over.
                if (k.id == ResourceKinds::Id::Trade) {
                    p.newKey.dtDate = stored->dtDate;
                    p.newKey.dtTime = stored->dtTime;
                }
            }
        }
    } else if (!row[2].isEmpty() && !deleted) {
        if (k.lineTable) {
            p.statements << Statement{Step::LineInsert,
                                      QStringLiteral("insert into TVN_WRPT (wr_id, comments, tvn_type) values (") +
                                          idSql(wrKey) + QStringLiteral(", ") + quoted(tag) + QStringLiteral(", ") +
                                          quoted(k.tvnType) + QLatin1Char(')')};
            p.newLine = true;
        } else {
            p.statements << Statement{Step::KeyInsert, keyInsert(k, wrKey, row)};
        }
        p.entry = RowPlan::Entry::Append;
        p.newKey = keyOfRow(k, row);
        p.workingFlag = QStringLiteral("I");
    }

    p.update = !deleted;
    p.flagToWrite = FlagToWrite(row[28], p.workingFlag);
    // A new line's wrpt_id is not known yet, so its update cannot be built here; SavePass makes it
    // after the read-back.
    if (p.update && !p.newLine)
        p.statements << Statement{Step::Update,
                                  UpdateStatement(k, row, wrKey, p.flagToWrite, stored ? stored->lLineID : 0)};
    // A key change in a keyed table passes through "D" as well but ends at "U", so a row that was
    // only rekeyed is not discarded.
    p.discard = p.workingFlag == QLatin1String("D");
    return p;
}

// --- The pass ------------------------------------------------------------------

Services DatabaseServices()
{
    Services s;
    s.run = [](const QString& sql) {
        goDB().sSqlDirect(sql);
        return goDB().bLastDirectOK;
    };
    s.readLine = [](const QString& sql) {
        clsDBINST q;
        q.sSql(sql);
        if (!goDB().SnapshotOK(q.inst))
            return qint32(0);
        return qint32(modZTQ::Val(goDB().GetField(QStringLiteral("wrpt_id"), q.inst)));
    };
    s.tag = [] { return modTavrin::NewInstanceTag(); };
    s.discard = [](const QString& recNo) {
        // The outcome of DiscardConflict is taken from this flag, so it is raised first; otherwise
        // a failure left by an earlier statement could be reported as this one's.
        goDB().bLastDirectOK = true;
        modTavrin::DiscardConflict(recNo);
        return goDB().bLastDirectOK;
    };
    return s;
}

PassResult SavePass(const QVector<RowInput>& rows, const QString& wrKey, Stock::Mode mode,
                    const Services& services)
{
    PassResult result;
    for (const RowInput& in : rows) {
        const QString state = in.cells[11];
        // An empty state means there is nothing to save; a retired row was deleted by an earlier
        // pass, which handed out that mark below.
        if (state.isEmpty() || state == kRetired)
            continue;
        const bool needsTag = !in.stored && FindKind(in.cells[1], mode) &&
                              FindKind(in.cells[1], mode)->lineTable;
        const QString tag = needsTag ? services.tag() : QString();
        const RowPlan plan = Plan(in.cells, in.stored ? &*in.stored : nullptr, wrKey, mode, tag);
        RowOutcome out;
        out.lRow = in.lRow;
        out.cells = plan.cellDefaults;
        // Column 28 follows the flag now stored, so that a line inserted from
        // this window keeps "I" through later saves until the sync server has it.
        if (plan.update)
            out.cells.insert(28, plan.flagToWrite);
        // A row of an unknown kind is not written; its state is cleared all the same.
        out.cells.insert(11, state == QLatin1String("D") ? kRetired : QString());
        if (plan.kind) {
            qint32 lineId = in.stored ? in.stored->lLineID : 0;
            for (const Statement& st : plan.statements) {
                if (!services.run(st.sql)) {
                    result.ok = false;
                    return result;
                }
                if (st.step == Step::LineInsert) {
                    lineId = services.readLine(LineReadBack(tag, wrKey));
                    if (lineId == 0) {
                        modZTQ::ShowAppError(QStringLiteral("Cannot obtain a unique WRPT_ID"), plan.kind->procedure,
                                             QStringLiteral("0"), QString(), 3);
                        result.ok = false;
                        return result;
                    }
                }
            }
            if (plan.newLine) {
                // Plan filled the defaults into its own copy, so they are laid over the cells
                // again; otherwise this update would write an empty status.
                RowCells row = in.cells;
                for (auto it = plan.cellDefaults.cbegin(); it != plan.cellDefaults.cend(); ++it)
                    row[it.key()] = it.value();
                if (!services.run(UpdateStatement(*plan.kind, row, wrKey, plan.flagToWrite, lineId))) {
                    result.ok = false;
                    return result;
                }
            }
            if (plan.discard && !in.cells[27].isEmpty() && !services.discard(in.cells[27])) {
                result.ok = false;
                return result;
            }
            out.entry = plan.entry;
            out.newKey = plan.newKey;
            // Later updates and deletes find the line by this id alone, so a key returned without
            // it would miss the line.
            if (plan.newLine)
                out.newKey.lLineID = lineId;
        }
        result.rows << out;
    }
    return result;
}

} // namespace ResourceSaver
