/*
 * Fills the numbered rows of the parts window from the database and keeps the lookup indexes in
 * step with them. InitNodeTable comes first, because it makes the root row 1; LoadParts then reads
 * PT and hands each part and its lines to Append, which numbers and indexes them. LoadPTRefresh
 * later finds rows through the part index and rewrites them in place. Both readers use
 * SetPartValues, so a part reads the same after a load and after a refresh.
 */
#include "parts/PartNodes.h"

#include "core/Progress.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQSql.h"
#include "platform/odbcmodel.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// Empty or non-numeric text gives 0, because toFloat returns 0 when it fails.
float number(QStringView text) { return text.trimmed().toFloat(); }

const PartNodeEntry& emptyEntry()
{
    static const PartNodeEntry e;
    return e;
}

} // namespace

namespace PartNodes {

QString TrimLocationText(const QString& text)
{
    return text.startsWith(QLatin1String("--")) ? text.mid(2) : text;
}

QString LocationText(const QString& bl, const QString& fl, const QString& rm, const QString& storage)
{
    using platform::trimmedRight;
    // With bl and fl blank, rm "101" and storage "A", the joined "--101 A" comes back as "101 A".
    // With only bl blank, "-02-101 A" has a single leading dash and stays whole.
    return TrimLocationText(trimmedRight(bl) + QLatin1Char('-') + trimmedRight(fl) + QLatin1Char('-') + trimmedRight(rm)
                            + QLatin1Char(' ') + trimmedRight(storage));
}

QString QuantityText(float value) { return QString::number(double(value)); }

QString CostText(float value)
{
    QString s = QString::number(double(value), 'f', 2);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    // A small negative such as -0.001 rounds to "-0.00" and is "-.00" by now; dropping the sign
    // gives zero one form.
    return s == QLatin1String("-.00") ? QStringLiteral(".00") : s;
}

} // namespace PartNodes

void PartNodeTable::InitNodeTable()
{
    // Rows and indexes are cleared together, since the indexes hold row numbers that mean nothing
    // once the rows are gone.
    m_rows.clear();
    m_lines.clear();
    m_requests.clear();
    m_parts.clear();
    lPartsRead = 0;
    PartNodeEntry root;
    root.kind = PartNodes::kRoot;
    m_rows.append(root);
}

const PartNodeEntry& PartNodeTable::Row(qint32 n) const
{
    return HasRow(n) ? m_rows.at(n - 1) : emptyEntry();
}

PartNodeEntry& PartNodeTable::Row(qint32 n)
{
    // A write to a row that does not exist lands here and is lost; the reset at each miss keeps it
    // from showing up in the next one. A reference to a real row lasts only until the next Append,
    // which may move the vector's storage.
    static PartNodeEntry scratch;
    if (!HasRow(n)) {
        scratch = PartNodeEntry();
        return scratch;
    }
    return m_rows[n - 1];
}

qint32 PartNodeTable::Append(PartNodeEntry entry)
{
    m_rows.append(std::move(entry));
    const qint32 n = lNodes();
    const PartNodeEntry& e = m_rows.last();
    if (e.kind == PartNodes::kPart) {
        if (!m_parts.contains(e.key))
            m_parts.insert(e.key, n);
    } else if (e.kind == PartNodes::kLine) {
        m_lines[e.ownerPart].append(n);
        m_requests[e.key].append(n);
    }
    return n;
}

// Leaves kind and key alone, so a refresh can call it without touching the indexes.
void PartNodeTable::SetPartValues(PartNodeEntry& e, const std::function<QString(const char*)>& field)
{
    e.text = platform::trimmedRight(field("description"));
    e.onHand = number(field("qty_on_hand"));
    e.onOrder = number(field("qty_on_order"));
    e.onReserve = number(field("qty_on_reserve"));
    e.averageCost = number(field("cost_unit_avg"));
    e.physicalCount = number(field("qty_physical_count"));
    e.location = PartNodes::LocationText(field("bl_id"), field("fl_id"), field("rm_id"), field("storage"));
}

bool PartNodeTable::LoadParts(Progress* progress, QString* error)
{
    auto show = [&](int bar, const QString& text) {
        if (!progress)
            return;
        progress->SetValue(bar);
        if (!text.isEmpty())
            progress->SetText(text);
    };
    if (progress)
        progress->SetMaximum(100);
    show(5, QString());
    platform::yield();

    platform::odbc::DataSourceModel datLookup(goDB().DataConnection());
    datLookup.setRecordSource(QStringLiteral("SELECT * from PT order by part_id"));
    // The connection is tested before refresh is tried, and the same test picks the error text.
    // Failure returns before the first Append, so the rows stay as they were.
    if (!datLookup.connection() || !datLookup.refresh()) {
        if (error)
            *error = datLookup.connection() ? datLookup.lastError().text() : QStringLiteral("No database connection.");
        show(100, QString());
        return false;
    }
    datLookup.fetchAll();
    const int total = datLookup.rowCount();
    const platform::odbc::ColumnSet& cols = datLookup.columns();
    QHash<QByteArray, int> colIndex;
    auto column = [&](const char* name) {
        auto it = colIndex.constFind(name);
        // A name is searched for once per load, not once per row; a missing column is remembered
        // as -1 and read as empty text.
        if (it == colIndex.cend())
            it = colIndex.insert(name, cols.indexOf(QLatin1String(name)));
        return *it;
    };

    const bool withLines = gsOptStelmarWR != QLatin1String("0");
    // Every part line is read in one query, joined to its request for the
    // description and the status, and filed by its part_id as stored: a
    // part takes the lines whose part_id equals its (right-trimmed) key, as
    // "where part_id = '<key>'" would give them, each part's in wr_id order.
    // Read when the first part needs them, so that a load stopped at once
    // reads none.
    QHash<QString, QVector<PartNodeEntry>> lines;
    bool linesRead = false;
    auto readLines = [&] {
        // Set before the query runs, so that a query that yields no lines is not repeated for
        // every part.
        linesRead = true;
        const QString table = Stock::LineTable();
        clsDBINST q;
        // Values are read right-trimmed: a part_id with trailing blanks,
        // which no trimmed key equals, is left out here.
        q.sSql(QStringLiteral("SELECT L.part_id, L.wr_id, L.qty_actual, L.qty_estimated, L.qty_picked, L.status, "
                              "L.comments, WR.description, WR.status FROM ")
               + table
               + QStringLiteral(" L LEFT OUTER JOIN WR ON WR.wr_id = L.wr_id WHERE L.part_id = RTRIM(L.part_id) "
                                "ORDER BY L.wr_id"));
        clsDB& db = goDB();
        // Fields are read by position in the SELECT list, which tells L.status (5) from WR.status
        // (8); a change to that list must change these numbers too.
        auto text = [&](qint32 column) { return db.GetFieldView(QString(), q.inst, column); };
        while (db.SnapshotOK(q.inst)) {
            const QStringView part = text(0);
            if (!part.isEmpty()) {
                PartNodeEntry line;
                line.kind = PartNodes::kLine;
                line.key = platform::trimmedRight(text(1).toString());
                line.ownerPart = part.toString();
                line.qtyActual = number(text(2));
                line.qtyEstimated = number(text(3));
                line.qtyPicked = number(text(4));
                line.partStatus = platform::trimmedRight(text(5).toString());
                line.comments = text(6).toString();
                line.requestDescription = platform::trimmedRight(text(7).toString());
                const QString status = platform::trimmedRight(text(8).toString());
                // The outer join keeps a line whose request is not in WR; its description and
                // status are then empty, and so is statusText.
                if (goStatusLookup && !status.isEmpty())
                    line.statusText = goStatusLookup->FindDescription(modTavrin::NormalizeStatusCode(status));
                line.text = line.key + QLatin1Char('-') + line.requestDescription;
                lines[line.ownerPart].append(std::move(line));
            }
            db.MoveNext(q.inst);
        }
    };

    for (int r = 0; r < total; ++r) {
        // A stop is not a failure: the rows appended so far stay, and the function still returns
        // true.
        if (Progress::Stopping(progress))
            break;
        PartNodeEntry part;
        part.kind = PartNodes::kPart;
        auto field = [&](const char* name) {
            const int c = column(name);
            return c < 0 ? QString() : datLookup.text(r, c);
        };
        part.key = platform::trimmedRight(field("part_id"));
        SetPartValues(part, field);
        // Copied out because the entry is moved away by the next line.
        const QString partId = part.key;
        Append(std::move(part));
        ++lPartsRead;

        if (withLines && !partId.isEmpty()) {
            if (!linesRead)
                readLines();
            const auto found = lines.constFind(partId);
            if (found != lines.constEnd())
                for (const PartNodeEntry& line : *found)
                    Append(line);
        }

        // The share is worked out in double, as integer division would give 0 until the last part:
        // 100 of 400 is 0.25 and shows as 25. The yield lets a click on Stop be handled, for the
        // test at the top of the loop to see.
        if (lPartsRead % 100 == 0) {
            show(int(double(lPartsRead) / total * 100), QString::number(lPartsRead) + QStringLiteral(" of ")
                                                          + QString::number(total)
                                                          + QStringLiteral(" records retrieved so far..."));
            platform::yield();
        }
    }
    show(100, QString());
    return true;
}

void PartNodeTable::LoadPTRefresh(const QString& idList)
{
    if (idList.isEmpty())
        return;
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * from PT where part_id in (") + idList + QLatin1Char(')'));
    clsDB& db = goDB();
    while (db.SnapshotOK(q.inst)) {
        auto field = [&](const char* name) { return db.GetField(QLatin1String(name), q.inst); };
        const qint32 n = FindPart(platform::trimmedRight(field("part_id")));
        // An id without a row gives 0 and is skipped: a refresh updates rows and adds none.
        if (n > 0)
            SetPartValues(m_rows[n - 1], field);
        db.MoveNext(q.inst);
    }
}
