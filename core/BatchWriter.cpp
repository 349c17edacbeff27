#include "core/BatchWriter.h"

#include "core/Dialect.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/odbc.h"
#include "platform/ui.h"

bool BatchWriter::RunSetWise(const QStringList& statements, Progress* progress,
                             const std::function<bool(const std::vector<qint64>& rows)>& accept)
{
    const auto conn = goDB().DataConnection();
    if (!conn || conn->inTransaction())
        return false;
    clsDBTransaction t;
    if (!t.active())
        return false;
    std::vector<qint64> rows;
    if (!goDB().sSqlDirectQuiet(statements, rows) || (accept && !accept(rows))) {
        t.rollback();
        return false;
    }
    if (!t.commit())
        return false;
    if (progress) {
        progress->SetMaximum(100);
        progress->SetValue(100);
    }
    return true;
}

BatchWriter::BatchWriter(Progress* progress, qint32 rows)
    : m_defer(CurrentDialect().sendsManyStatements()), m_progress(progress), m_rows(rows)
{
    if (m_progress)
        m_progress->SetMaximum(100);
    m_slice.start();
}

BatchWriter::~BatchWriter()
{
    write();
}

void BatchWriter::beginUnit()
{
    m_unit = Unit{};
    m_inUnit = true;
}

void BatchWriter::guard(const QString& sql)
{
    m_unit.guard = sql;
}

void BatchWriter::statement(const QString& sql, bool needsRow)
{
    m_unit.sql << sql;
    m_unit.needsRow.push_back(needsRow);
}

void BatchWriter::undoWith(std::function<QString()> sql)
{
    m_unit.undo = std::move(sql);
}

void BatchWriter::endUnit()
{
    m_inUnit = false;
    if (m_defer) {
        m_pending.push_back(std::move(m_unit));
        if (int(m_pending.size()) >= kUnitsPerBatch)
            write();
    } else {
        runUnit(m_unit);
    }
    m_unit = Unit{};
}

void BatchWriter::rowDone(qint32 row)
{
    if (m_progress && m_rows > 0) {
        const int value = int(qint64(row) * 100 / m_rows);
        if (value != m_shown) {
            m_progress->SetValue(value);
            m_shown = value;
        }
    }
    if (m_slice.elapsed() >= kSliceMs) {
        write();
        // Inside a transaction of the caller's (a save that rebuilds the
        // lists as one of its steps) the batch could not be committed, and
        // nothing the user does may run inside it: no turn of the loop then.
        const auto conn = goDB().DataConnection();
        if (!conn || !conn->inTransaction())
            platform::yield();
        m_slice.restart();
    }
}

void BatchWriter::finish()
{
    write();
}

void BatchWriter::write()
{
    if (!m_pending.empty()) {
        // A failure somewhere among them: they run again one statement at a
        // time, so that each unit fares (and is logged and reported) exactly
        // as it would have without the round trips saved.
        if (!sendPending())
            for (const Unit& unit : m_pending)
                runUnit(unit);
        m_pending.clear();
    }
    commitBatch();
}

bool BatchWriter::sendPending()
{
    clsDBTransaction t;
    if (!t.active())
        return false;
    clsDB& db = goDB();
    QStringList trip;
    std::vector<bool> needsRow;
    std::vector<qint64> rows;
    auto send = [&] {
        if (trip.isEmpty())
            return true;
        bool ok = db.sSqlDirectMany(trip, rows) && rows.size() == needsRow.size();
        for (size_t i = 0; ok && i < rows.size(); ++i)
            ok = !needsRow[i] || rows[i] != 0;
        trip.clear();
        needsRow.clear();
        return ok;
    };
    // The units go in runs of up to one trip of guards: the guards first, in
    // one round trip, then the statements of the units whose guard changed
    // its one row. A part line's mark and its stock statement so still
    // travel two to a trip, as they would one after the other.
    const size_t count = m_pending.size();
    std::vector<bool> left(count, false);
    size_t from = 0;
    while (from < count) {
        QStringList guards;
        std::vector<size_t> guarded;
        size_t to = from;
        for (; to < count && guards.size() < kStatementsPerTrip; ++to)
            if (!m_pending[to].guard.isEmpty()) {
                guards << m_pending[to].guard;
                guarded.push_back(to);
            }
        if (!guards.isEmpty()) {
            if (!db.sSqlDirectMany(guards, rows) || rows.size() != guarded.size())
                return false;  // rolled back by t
            for (size_t i = 0; i < guarded.size(); ++i) {
                if (rows[i] == 0)
                    left[guarded[i]] = true;
                else if (rows[i] != 1)
                    return false;
            }
        }
        for (size_t u = from; u < to; ++u) {
            if (left[u])
                continue;
            const Unit& unit = m_pending[u];
            trip << unit.sql;
            needsRow.insert(needsRow.end(), unit.needsRow.begin(), unit.needsRow.end());
            if (trip.size() >= kStatementsPerTrip && !send())
                return false;
        }
        from = to;
    }
    return send() && t.commit();
}

void BatchWriter::runUnit(const Unit& unit)
{
    if (!m_batch) {
        m_batch.emplace();
        m_units = 0;
    }
    clsDB& db = goDB();
    bool whole = true;
    int done = 0;
    if (!unit.guard.isEmpty()) {
        db.sSqlDirect(unit.guard);
        if (db.bLastDirectOK && db.lLastDirectRows == 0)
            return;  // done by another run: nothing of the unit runs
        whole = db.bLastDirectOK && db.lLastDirectRows == 1;
        if (db.bLastDirectOK)
            ++done;
    }
    for (qsizetype i = 0; whole && i < unit.sql.size(); ++i) {
        db.sSqlDirect(unit.sql[i]);
        whole = db.bLastDirectOK && (!unit.needsRow[size_t(i)] || db.lLastDirectRows != 0);
        if (db.bLastDirectOK)
            ++done;
    }
    if (!whole && !m_batch->active() && done > 0 && unit.undo)
        db.sSqlDirect(unit.undo());
    if (!whole) {
        m_batch->rollback();
        m_batch.reset();
        return;
    }
    if (++m_units >= kUnitsPerBatch)
        commitBatch();
}

void BatchWriter::commitBatch()
{
    if (!m_batch)
        return;
    const bool active = m_batch->active();
    const bool written = m_batch->commit();
    const QString error = m_batch->error();
    m_batch.reset();
    // A failed statement has been reported by the statement path and its unit
    // rolled back already; what is left to report is a refused commit.
    if (active && !written && !error.isEmpty())
        modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), error, 0);
}
