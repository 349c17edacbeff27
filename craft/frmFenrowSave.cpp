// The work list's editing, saving and status notices.
#include "craft/frmFenrow.h"

#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "craft/FenrowSql.h"
#include "craft/modCalcs.h"
#include "mail/StatusMail.h"
#include "mail/modEmail.h"
#include "platform/mapisession.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

const QString kMark = QStringLiteral("U");

// Up while a save runs, also when it ends by an exception.
struct Flag {
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
    bool& flag;
};

// Every save of the window goes through here. The re-costing yields to the
// message loop, so a click can ask for another save (Close, Escape, Refresh,
// the popup, a move to another request, an add button) while one runs: that
// one does nothing and reports false, so that its caller neither closes the
// window, reloads, prints nor moves on while the save going still writes.
template <typename Save>
bool alone(bool& saving, Save&& save)
{
    if (saving)
        return false;
    Flag going(saving);
    return save();
}

bool sendsMail(const QString& type)
{
    return type == QLatin1String("M") || type == QLatin1String("S");
}

// Ends a save's transaction; a refused commit, which no statement has shown
// yet, is told to the user and kept as the first error. Without a
// transaction (none could begin) each statement stood alone.
bool committed(clsDBTransaction& t, QString& firstError)
{
    if (!t.active() || t.commit())
        return true;
    modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), t.error(), 0);
    if (firstError.isEmpty())
        firstError = t.error();
    return false;
}

// The rows whose stored values another user changed since the list read
// them, each with the fields; told once the save's transaction has ended.
struct Changed {
    QStringList rows;
    QStringList fields;
    QStringList gone;      // rows another user deleted or closed out meanwhile
    QList<int> goneRows;   // ... their grid rows, which leave the window once told
    bool any() const { return !rows.isEmpty() || !gone.isEmpty(); }
    void goneAt(int row, const QString& name)
    {
        gone << name;
        goneRows << row;
    }
};

// Locks the stored row found by `key` for the rest of the save's transaction
// and compares the columns the save writes with what the list read. True
// when another user changed one of them: the row is kept as `name` with
// the fields `fields` names, and the other user's values count as loaded,
// so that saving again writes over them. `row` is the row's in its grid.
template <typename Fields>
bool changedMeanwhile(LoadedRow& stored, const QString& key, const QStringList& write, int row, const QString& name,
                      Fields fields, Changed& changed)
{
    if (write.isEmpty() || key.isEmpty())
        return false;
    const LoadedRow::Check check = stored.Lock(key, write);
    if (check.state == LoadedRow::State::Gone) {
        // The update would change nothing while the save told of success.
        changed.goneAt(row, name);
        return true;
    }
    if (check.state != LoadedRow::State::Conflict)
        return false;
    changed.rows << name;
    changed.fields << fields(check.columns);
    stored.Adopt(check);
    return true;
}

// After an update that went through: true when it changed no row although
// the save had something of the user's to write, so the row went between
// the check and the update (a server without row locks); kept as gone.
bool goneBetween(const QStringList& write, int row, const QString& name, Changed& changed)
{
    if (write.isEmpty() || goDB().lLastDirectRows != 0)
        return false;
    changed.goneAt(row, name);
    return true;
}

// "Changed: " and the grid's headings of `columns`, as the user reads them;
// `gridColumns` gives the grid column of each stored column.
using GridColumns = QList<std::pair<const char*, int>>;

QString changedHeadings(const SpreadGrid* grid, const QStringList& columns, const GridColumns& gridColumns)
{
    QStringList names;
    for (const QString& column : columns) {
        QString name = column == QLatin1String("comments") ? QStringLiteral("Craftsperson Notes") : column;
        for (const auto& [stored, col] : gridColumns)
            if (column == QLatin1String(stored))
                name = grid->Text(col, 0);
        names << name;
    }
    names.removeDuplicates();
    return QStringLiteral("Changed: ") + names.join(QStringLiteral(", "));
}

// Tells the rows another user changed or deleted, if any; `one` and `many`
// name the row (the rows, as %1): "The part on row %1", "The parts on rows
// %1". The save's first error says so when it has none.
void tellChanged(const Changed& c, const QString& one, const QString& many, const QString& label,
                 QString& firstError)
{
    if (!c.any())
        return;
    if (firstError.isEmpty())
        firstError = QStringLiteral("Changed by another user.");
    if (!c.gone.isEmpty()) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(c.gone.size() == 1 ? (one + QStringLiteral(" no longer exists.")).arg(c.gone[0])
                                               : (many + QStringLiteral(" no longer exist."))
                                                     .arg(c.gone.join(QStringLiteral(", "))),
                            QStringLiteral("Another user closed it out or deleted it after you opened it; your "
                                           "changes were not saved.\n"
                                           "It is no longer shown. None of your other changes were saved either; "
                                           "saving again stores them."),
                            0);
    }
    if (c.rows.isEmpty())
        return;
    QStringList detail;
    for (int k = 0; k < c.rows.size(); ++k)
        detail << (c.rows.size() > 1 ? label + QLatin1Char(' ') + c.rows[k] + QStringLiteral(": ") : QString())
                      + c.fields[k];
    // What happens next: the other user's values now count as read.
    detail << QStringLiteral("None of your changes were saved. Saving again writes them over the other user's "
                             "values.");
    platform::setWaitCursor(false);
    modZTQ::ShowMessage(c.rows.size() == 1
                            ? (one + QStringLiteral(" was changed by another user after you opened it.")).arg(c.rows[0])
                            : (many + QStringLiteral(" were changed by another user after you opened them."))
                                  .arg(c.rows.join(QStringLiteral(", "))),
                        detail.join(QLatin1Char('\n')), 0);
}

// The columns of `changed` that go together: a completion is its date and time.
QStringList withPairs(QStringList changed)
{
    const QString date = QStringLiteral("date_completed");
    const QString time = QStringLiteral("time_completed");
    if (changed.contains(date) != changed.contains(time))
        changed << (changed.contains(date) ? time : date);
    return changed;
}

} // namespace

FenrowSql::Columns frmFenrow::RequestColumns(qint32 wrId, const QString& status, const QDateTime& completion,
                                             const QString& completedBy)
{
    FenrowSql::RequestRow r;
    r.wrId = wrId;
    r.status = status;
    r.completion = completion;
    r.completedBy = completedBy;
    return FenrowSql::RequestColumns(r);
}

LoadedRow& frmFenrow::StoredRow(RequestState& st)
{
    if (!st.loaded) {
        st.loaded.emplace(QStringLiteral("WR"), QStringLiteral("wr_id"));
        st.loaded->Take(QHash<QString, QString>{{QStringLiteral("status"), st.loadedStatus},
                                                {QStringLiteral("date_completed"), st.loadedDateText},
                                                {QStringLiteral("time_completed"), st.loadedTimeText},
                                                {QStringLiteral("completed_by"), st.loadedCompletedBy}});
        st.loaded->SetBaseline(RequestColumns(st.wrId, st.loadedStatus, st.loadedCompletion, st.loadedCompletedBy));
    }
    return *st.loaded;
}

FenrowSql::ResourceLine frmFenrow::ResourceLineOf(int i) const
{
    FenrowSql::ResourceLine l;
    l.type = spdResources->Text(1, i);
    l.code = spdResources->Text(2, i);
    l.straight = spdResources->Text(4, i);
    l.over = spdResources->Text(5, i);
    l.dbl = spdResources->Text(6, i);
    l.total = spdResources->Text(7, i);
    l.dateAssigned = spdResources->Text(8, i);
    l.timeAssigned = spdResources->Text(9, i);
    l.wrId = spdResources->Text(12, i).toLongLong();
    l.syncFlag = spdResources->Text(13, i);
    l.notes = asNotes.value(i - 1);
    return l;
}

FenrowSql::OtherLine frmFenrow::OtherLineOf(int i) const
{
    FenrowSql::OtherLine l;
    l.code = spdOther->Text(1, i);
    l.niType = PutNIPartType(spdOther->Text(2, i));
    l.estimated = spdOther->Text(3, i);
    l.picked = spdOther->Text(4, i);
    l.actual = spdOther->Text(5, i);
    l.costEstimated = spdOther->Text(6, i);
    l.rate = spdOther->Text(7, i);
    l.costActual = spdOther->Text(8, i);
    l.dateAssigned = spdOther->Text(10, i);
    l.timeAssigned = spdOther->Text(11, i);
    l.syncFlag = spdOther->Text(14, i);
    l.wrptId = spdOther->Text(15, i).toLongLong();
    return l;
}

FenrowSql::PartLine frmFenrow::PartLineOf(int i) const
{
    FenrowSql::PartLine l;
    l.partId = spdParts->Text(1, i);
    l.locId = spdParts->Text(2, i);
    l.picked = spdParts->Text(4, i);
    l.actual = spdParts->Text(5, i);
    l.dateAssigned = spdParts->Text(6, i);
    l.timeAssigned = spdParts->Text(7, i);
    l.wrId = spdParts->Text(9, i).toLongLong();
    l.syncFlag = spdParts->Text(10, i);
    l.wrptId = spdParts->Text(11, i).toLongLong();
    return l;
}

void frmFenrow::SaveRow(qint32 row)
{
    if (row <= 0 || row > iListRows)
        return;
    platform::WaitCursor wait;
    spdResults->SetText(colChanged, row, kMark);
    spdResults->SetText(colStatus, row, fptStatus->Text());
    spdResults->SetText(colStatusCode, row, sStatusTag);
}

void frmFenrow::SetDirtyParts(qint32 row)
{
    spdParts->SetText(8, row, kMark);
}

void frmFenrow::SetDirtyOther(qint32 row)
{
    spdOther->SetText(12, row, kMark);
}

bool frmFenrow::writeStatement(const QString& sql)
{
    if (sql.isEmpty())
        return true;
    goDB().sSqlDirect(sql);
    if (goDB().bLastDirectOK)
        return true;
    if (sSaveError.isEmpty())
        sSaveError = goDB().sLastDirectError;
    return false;
}

// What one save wrote inside its transaction, made final once it commits,
// and the rows another user changed or deleted meanwhile, told otherwise.
struct frmFenrow::SavePass {
    struct Request {
        int row;
        FenrowSql::RequestRow r;
        FenrowSql::Columns columns;
    };
    struct Line {
        SpreadGrid* grid;      // the mark of the line, emptied once stored
        int markCol;
        int row;
        LoadedRow* loaded;     // its stored values, taken as loaded once stored
        FenrowSql::Columns columns;
    };
    QList<Request> requests;
    QList<Line> lines;
    Changed requestsChanged, partsChanged, resourcesChanged, othersChanged;
    bool any() const
    {
        return requestsChanged.any() || partsChanged.any() || resourcesChanged.any() || othersChanged.any();
    }
};

bool frmFenrow::writeRequestRows(SavePass& pass)
{
    // A status, completion or completed-by that another user changed since
    // the list read it is told with the others and stops the whole pass.
    for (int i = 1; i <= iListRows; ++i) {
        if (spdResults->Text(colChanged, i) != kMark)
            continue;
        RequestState& st = aRequests[i - 1];
        FenrowSql::RequestRow r;
        r.wrId = CellText(i, colID).mid(3).toInt();
        r.status = CellText(i, colStatusCode);
        r.completion = st.completion;
        r.completedBy = CellText(i, colCompletedBy);
        LoadedRow& stored = StoredRow(st);
        const FenrowSql::Columns columns = RequestColumns(st.wrId, r.status, st.completion, r.completedBy);
        const QStringList write = withPairs(stored.Changed(columns));
        r.writeStatus = write.contains(QStringLiteral("status"));
        r.writeCompletion = write.contains(QStringLiteral("date_completed"));
        r.writeCompletedBy = write.contains(QStringLiteral("completed_by"));
        const QString key = modZTQ::SqlLong(r.wrId);
        const QString name = QString::number(r.wrId);
        const auto fields = [](const QStringList& columns) {
            return LoadedRow::ChangedFields(QStringLiteral("wr"), columns);
        };
        if (changedMeanwhile(stored, key, write, i, name, fields, pass.requestsChanged))
            continue;
        // The failed statement has shown its box.
        if (!writeStatement(FenrowSql::RequestUpdate(r)))
            return false;
        if (goneBetween(write, i, name, pass.requestsChanged))
            continue;
        if (!write.isEmpty())
            stored.Written(key, write);
        pass.requests.append({i, r, columns});
    }
    return true;
}

namespace {

// What a marked line writes: the condition that finds its stored row (empty
// for a line not stored yet), the columns it writes and all it compares,
// the statement, and the grid column of each stored column the user may
// be told of.
struct LineWrite {
    QString key;
    QStringList write;
    FenrowSql::Columns columns;
    QString sql;
    GridColumns headings;
};

} // namespace

bool frmFenrow::writeResourceRows(SavePass& pass)
{
    // Each line writes only what changed here, and only while the stored
    // row still holds it as the list read it; a line another user changed
    // or deleted is told with the others and stops the whole pass.
    const auto marked = [&](SpreadGrid* grid, int markCol, qint32 rows, QList<LoadedRow>& lines, Changed& changed,
                            const auto& lineWrite) {
        for (int i = 1; i <= rows && i <= lines.size(); ++i) {
            if (grid->Text(markCol, i) != kMark)
                continue;
            LoadedRow& loaded = lines[i - 1];
            const LineWrite w = lineWrite(i, loaded);
            const QString name = QString::number(i);
            const auto fields = [&](const QStringList& columns) { return changedHeadings(grid, columns, w.headings); };
            if (changedMeanwhile(loaded, w.key, w.write, i, name, fields, changed))
                continue;
            // The failed statement has shown its box.
            if (!writeStatement(w.sql))
                return false;
            if (!w.sql.isEmpty() && goneBetween(w.write, i, name, changed))
                continue;
            if (!w.write.isEmpty() && !w.key.isEmpty())
                loaded.Written(w.key, w.write);
            pass.lines.append({grid, markCol, i, &loaded, w.columns});
        }
        return true;
    };
    const Stock::Mode mode = Stock::CurrentMode();
    return marked(spdParts, 8, iPartRows, aPartLines, pass.partsChanged,
                  [&](int i, LoadedRow& loaded) {
                      FenrowSql::PartLine l = PartLineOf(i);
                      const FenrowSql::Columns columns = FenrowSql::PartLineColumns(l, mode);
                      const QStringList write = loaded.Changed(columns);
                      l.writePicked = write.contains(QStringLiteral("qty_picked"));
                      l.writeActual = write.contains(QStringLiteral("qty_actual"));
                      l.writeLocation = write.contains(QStringLiteral("loc_id"));
                      return LineWrite{FenrowSql::PartLineCondition(l, mode), write, columns,
                                       FenrowSql::PartLineUpdate(l, mode),
                                       {{"loc_id", 2}, {"qty_picked", 4}, {"qty_actual", 5}}};
                  })
           && marked(spdResources, 10, iResourceRows, aResourceLines, pass.resourcesChanged,
                     [&](int i, LoadedRow& loaded) {
                         FenrowSql::ResourceLine l = ResourceLineOf(i);
                         const FenrowSql::Columns columns = FenrowSql::ResourceLineColumns(l);
                         // The hours go together: the total is their sum.
                         const QStringList changed = loaded.Changed(columns);
                         l.writeHours = std::any_of(changed.cbegin(), changed.cend(), FenrowSql::IsHoursColumn);
                         l.writeNotes = changed.contains(QStringLiteral("comments"));
                         QStringList write;
                         for (const auto& [column, literal] : columns)
                             if (FenrowSql::IsHoursColumn(column) ? l.writeHours : changed.contains(column))
                                 write << column;
                         return LineWrite{FenrowSql::ResourceLineCondition(l), write, columns,
                                          FenrowSql::ResourceLineUpdate(l),
                                          {{"hours_straight", 4}, {"hours_over", 5}, {"hours_double", 6},
                                           {"hours_total", 7}}};
                     })
           && marked(spdOther, 12, iOtherRows, aOtherLines, pass.othersChanged, [&](int i, LoadedRow& loaded) {
                  FenrowSql::OtherLine l = OtherLineOf(i);
                  const FenrowSql::Columns columns = FenrowSql::OtherLineColumns(l);
                  const QStringList write = loaded.Changed(columns);
                  l.write = write;
                  const QString key =
                      l.wrptId > 0 ? QStringLiteral("wrpt_id = ") + QString::number(l.wrptId) : QString();
                  return LineWrite{key, write, columns, FenrowSql::OtherLineUpdate(l),
                                   {{"part_code", 1}, {"ni_type", 2}, {"qty_estimated", 3}, {"qty_picked", 4},
                                    {"qty_actual", 5}, {"cost_estimated", 6}, {"rate", 7}, {"cost_actual", 8}}};
              });
}

bool frmFenrow::endPass(SavePass& pass, clsDBTransaction& t, bool ok)
{
    ok = ok && !pass.any() && committed(t, sSaveError);
    if (!ok) {
        // Ended before any box shows, so that no row stays locked meanwhile.
        t.rollback();
        for (RequestState& st : aRequests)
            if (st.loaded)
                st.loaded->Drop();
        for (QList<LoadedRow>* lines : {&aPartLines, &aResourceLines, &aOtherLines})
            for (LoadedRow& l : *lines)
                l.Drop();
        tellChanged(pass.requestsChanged, QStringLiteral("Request %1"), QStringLiteral("Requests %1"),
                    QStringLiteral("Request"), sSaveError);
        tellChanged(pass.partsChanged, QStringLiteral("The part on row %1"), QStringLiteral("The parts on rows %1"),
                    QStringLiteral("Row"), sSaveError);
        tellChanged(pass.resourcesChanged, QStringLiteral("The resource on row %1"),
                    QStringLiteral("The resources on rows %1"), QStringLiteral("Row"), sSaveError);
        tellChanged(pass.othersChanged, QStringLiteral("The other cost on row %1"),
                    QStringLiteral("The other costs on rows %1"), QStringLiteral("Row"), sSaveError);
        dropGone(pass);
        return false;
    }
    for (const SavePass::Request& w : pass.requests) {
        RequestState& st = aRequests[w.row - 1];
        spdResults->SetText(colChanged, w.row, QString());
        // The requestor hears of the status once it is stored.
        if (st.noticePending)
            sendNotice(w.row);
        st.noticePending = false;
        st.loadedStatus = w.r.status;
        StoredRow(st).Accept(w.columns);
    }
    for (const SavePass::Line& w : pass.lines) {
        w.grid->SetText(w.markCol, w.row, QString());
        w.loaded->Accept(w.columns);
    }
    return true;
}

void frmFenrow::dropGone(const SavePass& pass)
{
    // Told, a row another user deleted leaves the window as it has left the
    // database: the next save does not try it again, and the user's other
    // changes, still marked, can be saved. The rows go last first, so that
    // the numbers of the others stay true until their turn.
    const auto lastFirst = [](QList<int> rows) {
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        return rows;
    };
    for (int row : lastFirst(pass.partsChanged.goneRows))
        dropLine(spdParts, aPartLines, iPartRows, row);
    for (int row : lastFirst(pass.resourcesChanged.goneRows)) {
        if (!dropLine(spdResources, aResourceLines, iResourceRows, row))
            continue;
        asNotes.removeAt(row - 1);
        if (iNotesRow > row)
            --iNotesRow;
        else if (iNotesRow == row)
            clearNotes();   // they were that line's
    }
    for (int row : lastFirst(pass.othersChanged.goneRows))
        dropLine(spdOther, aOtherLines, iOtherRows, row);
    for (int row : lastFirst(pass.requestsChanged.goneRows))
        dropRequest(row);
}

bool frmFenrow::dropLine(SpreadGrid* grid, QList<LoadedRow>& lines, qint32& rows, int row)
{
    if (row < 1 || row > rows || row > lines.size())
        return false;
    grid->DeleteRows(row);
    lines.removeAt(row - 1);
    --rows;
    return true;
}

void frmFenrow::clearNotes()
{
    const bool was = bLoading;
    bLoading = true;
    fpmNotes->clear();
    bLoading = was;
    iNotesRow = 0;
    lblCFnotes->setText(QStringLiteral("Craftsperson Notes:"));
}

void frmFenrow::dropRequest(int row)
{
    if (row < 1 || row > iListRows)
        return;
    const bool shown = aRequests[row - 1].wrId == lCurrentWR;
    spdResults->DeleteRows(row);
    aRequests.removeAt(row - 1);
    --iListRows;
    m_enteredRow = 0;
    if (!shown)
        return;
    // Its lines went with it: the list shows the request that took its place.
    lCurrentWR = 0;
    if (iListRows > 0) {
        SelectRequest(qMin(row, iListRows));
        return;
    }
    ClearResourceGrids();
    asNotes.clear();
    clearNotes();
    fptStatus->SetText(QString());
    sStatusTag.clear();
    bListEmpty = true;
    lblMsg->setText(QStringLiteral("No Work Requests/Orders for ") + CraftspersonName());
    EnableWorkArea(false);
    for (QPushButton* b : cmdAdd)
        b->setEnabled(false);
}

bool frmFenrow::writePass(bool requestRows, bool resourceRows)
{
    SavePass pass;
    clsDBTransaction t;
    const bool ok = (!requestRows || writeRequestRows(pass)) && (!resourceRows || writeResourceRows(pass));
    return endPass(pass, t, ok);
}

bool frmFenrow::SaveRequestRows()
{
    // The marked rows are written together or not at all; their marks, the
    // loaded values and the notices follow only once the whole is stored.
    return alone(bSaving, [this] { return writePass(true, false); });
}

bool frmFenrow::SaveResourceRows()
{
    // The marked lines are written together or not at all; their marks go
    // only once the whole is stored, and a failed one ends the pass.
    return alone(bSaving, [this] { return writePass(false, true); });
}

bool frmFenrow::SaveAll()
{
    return alone(bSaving, [this] { return saveAll(); });
}

bool frmFenrow::saveAll()
{
    if (bListEmpty)
        return true;
    platform::WaitCursor wait;
    sSaveError.clear();
    SaveRow(CurrentRow());
    sbStatus->showMessage(QStringLiteral("Saving..."));
    // The request rows and the lines on show are one pass: a request whose
    // row another user changed keeps its lines unwritten too, so that no
    // line is stored without its request being flagged for re-costing.
    if (!writePass(true, true)) {
        sbStatus->showMessage(QStringLiteral("Ready."));
        return false;
    }
    sbStatus->showMessage(QStringLiteral("Recalculating..."));
    const modCalcs::RunResult run = modCalcs::RecalcFlaggedRequests();
    // The re-costing wrote the costs of the other lines on show: what they
    // hold now counts as read, not as another user's change.
    for (int i = 1; i <= iOtherRows && i <= aOtherLines.size(); ++i)
        if (const qint64 id = spdOther->Text(15, i).toLongLong(); id > 0)
            aOtherLines[i - 1].Refresh(QStringLiteral("wrpt_id = ") + QString::number(id),
                                       {QStringLiteral("cost_estimated"), QStringLiteral("cost_actual")});
    sbStatus->showMessage(QStringLiteral("Ready."));
    if (run.failed.isEmpty())
        return true;
    // A failed statement has shown its box; a refused commit has not.
    if (!run.commitError.isEmpty())
        modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), run.commitError, 0);
    if (sSaveError.isEmpty())
        sSaveError = run.error;
    return false;
}

int frmFenrow::CurrentRow() const
{
    for (int r = 1; r <= iListRows && r <= aRequests.size(); ++r)
        if (aRequests[r - 1].wrId == lCurrentWR)
            return r;
    return 0;
}

void frmFenrow::CheckCompleteLevel()
{
    const QString level = modTavrin::LookupFieldValue(QStringLiteral("tvn_status"), QStringLiteral("status_id"),
                                                      QStringLiteral("tvn_level"), QStringLiteral("Com"), QString());
    // Without a level for "Com" every user may complete.
    if (giUserLevel < qint32(modZTQ::Val(level)))
        cmdAdd[2]->setEnabled(false);
}

void frmFenrow::ShowNotesOf(int row)
{
    if (row <= 0 || row > iResourceRows || spdResources->Text(1, row) != QLatin1String("LABOR"))
        return;
    const bool was = bLoading;
    bLoading = true;
    fpmNotes->setPlainText(asNotes.value(row - 1));
    iNotesRow = row;
    lblCFnotes->setText(QStringLiteral("Craftsperson Notes: ") + spdResources->Text(2, row));
    bLoading = was;
}

void frmFenrow::fpmNotes_Change()
{
    if (bLoading || iNotesRow == 0 || iNotesRow > asNotes.size())
        return;
    spdResources->SetText(10, iNotesRow, kMark);
    asNotes[iNotesRow - 1] = fpmNotes->toPlainText();
}

void frmFenrow::spdResources_Change(int row)
{
    if (row <= 0 || row > iResourceRows)
        return;
    spdResources->SetText(10, row, kMark);
    const double total = modZTQ::Val(spdResources->Text(4, row)) + modZTQ::Val(spdResources->Text(5, row))
                         + modZTQ::Val(spdResources->Text(6, row));
    spdResources->SetText(7, row, FenrowSql::Number(total));
    // The notes box holds this row's notes only when it shows them.
    if (spdResources->Text(1, row) == QLatin1String("LABOR") && row == iNotesRow)
        asNotes[row - 1] = fpmNotes->toPlainText();
}

void frmFenrow::ChooseStatus(const QString& code)
{
    sStatusTag = code;
    fptStatus->SetText(goStatusLookup ? goStatusLookup->FindDescription(code) : QString());
    SendEmail(code);
    SaveRow(CurrentRow());
}

void frmFenrow::SendEmail(const QString& newStatus)
{
    Q_UNUSED(newStatus);   // the notice takes the status the row holds when it is stored
    const int row = CurrentRow();
    if (row <= 0)
        return;
    if (!CellText(row, colPMCode).isEmpty() && CellText(row, colRequestor).isEmpty())
        return;
    if (gsOptEmailFenrow != QLatin1String("1"))
        return;
    aRequests[row - 1].noticePending = true;
}

void frmFenrow::sendNotice(int row)
{
    const RequestState& st = aRequests[row - 1];
    const QString id = CellText(row, colID).mid(3);
    const QString requestor = CellText(row, colRequestor);
    const QString newStatus = CellText(row, colStatusCode);
    const QString message = modEmail::GetStatusMessage(st.loadedStatus, newStatus, id, CellText(row, colWorkOrder),
                                                       requestor, FenrowList::Today().toString(QStringLiteral("MM/dd/yyyy")));
    if (message.isEmpty() || !sendsMail(gsOptEmailType))
        return;
    StatusMail::Send(gsOptEmailType, StatusMail::Notice(st.loadedStatus, newStatus, id, message, requestor), *MAPIM);
}

void frmFenrow::SendGenericEmail()
{
    const int row = CurrentRow();
    if (row <= 0 || gsOptEmailFenrow != QLatin1String("1") || !sendsMail(gsOptEmailType))
        return;
    const QString id = CellText(row, colID).mid(3);
    const QString requestor = CellText(row, colRequestor);
    StatusMail::Message m{QStringLiteral("SendGenericEmail"),
                          CellText(row, colStatus),
                          QStringLiteral("Work Request: ") + id,
                          QString(),
                          requestor,
                          modEmail::GetEmployeeEmail(requestor),
                          gsOptEmailCC,
                          gsOptEmailBCC};
    StatusMail::Send(gsOptEmailType, m, *MAPIM);
}
