#include "core/BatchWriter.h"

#include "core/modZTQ.h"
#include "platform/ui.h"

#include <QProgressBar>

BatchWriter::BatchWriter(QProgressBar* bar, qint32 rows) : m_bar(bar), m_rows(rows)
{
    if (m_bar)
        m_shown = m_bar->value();
    m_slice.start();
}

BatchWriter::~BatchWriter()
{
    if (m_inUnit)
        m_batch.reset();  // rolls back: the unit in progress must not be kept half done
    else
        commitBatch();
}

void BatchWriter::beginUnit()
{
    if (!m_batch) {
        m_batch.emplace();
        m_units = 0;
    }
    m_inUnit = true;
}

void BatchWriter::endUnit(bool whole)
{
    m_inUnit = false;
    if (!m_batch)
        return;
    if (!whole) {
        m_batch->rollback();
        m_batch.reset();
        return;
    }
    if (++m_units >= kUnitsPerBatch)
        commitBatch();
}

void BatchWriter::rowDone(qint32 row)
{
    if (m_bar && m_rows > 0) {
        const int value = int(qint64(row) * 100 / m_rows);
        if (value != m_shown) {
            m_bar->setValue(value);
            m_shown = value;
        }
    }
    if (m_slice.elapsed() >= kSliceMs) {
        if (!m_inUnit)
            commitBatch();
        platform::yield();
        m_slice.restart();
    }
}

void BatchWriter::finish()
{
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
