#pragma once
// The node table of the parts window: one row per thing the window shows,
// numbered from 1. Row 1 is the root ("TOPMOSTPT"); the load appends every
// part of PT ("PT") in part_id order, each followed by its work request part
// lines ("WR") in wr_id order; a part made in the window is appended at the
// end. Rows are never removed or moved: a row's number is its identity, kept
// by its tree node (as the tag) and by its list item (in the key).
//
// Beside the rows the table keeps two indexes, so that nothing scans it per
// part: the rows of kind "WR" by owner part (the lines under a part's tree
// node) and the first row of kind "PT" by part id (the refresh after stock
// movements). Numbers are single precision, as the window shows them.
//
//     PartNodeTable t;
//     t.InitNodeTable();
//     t.LoadParts(&progress);   // core/Progress.h; nullptr: nothing shown
//     for (qint32 r = 2; r <= t.lNodes(); ++r) ...

#include <QHash>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <functional>

class Progress;

struct PartNodeEntry {
    QString kind;        // "TOPMOSTPT", "PT" or "WR"
    QString ownerPart;   // WR: the part_id whose line this is
    QString key;         // PT: part_id; WR: wr_id as text; root: empty
    QString text;        // PT: description; WR: wr_id, "-", the request's description
    float onHand = 0;
    float onOrder = 0;
    float onReserve = 0;
    float physicalCount = 0;
    QString location;    // PT: the location text (LocationText)
    float averageCost = 0;
    QString statusText;           // WR: the description of the request's status
    QString requestDescription;   // WR: the request's description
    float qtyActual = 0;
    float qtyEstimated = 0;
    float qtyPicked = 0;
    QString partStatus;   // WR: the line's own status code
    QString comments;     // WR
};

namespace PartNodes {

inline const QString kRoot = QStringLiteral("TOPMOSTPT");
inline const QString kPart = QStringLiteral("PT");
inline const QString kLine = QStringLiteral("WR");

// Drops the first two characters of a text that begins with "--" (a part with
// neither building nor floor); any other text comes back unchanged.
QString TrimLocationText(const QString& text);
// bl_id "-" fl_id "-" rm_id " " storage, each right-trimmed, through TrimLocationText.
QString LocationText(const QString& bl, const QString& fl, const QString& rm, const QString& storage);
// A quantity as the list shows it: the plain number (12, 2.5).
QString QuantityText(float value);
// The average cost as "#.00": 12.50, .50, .00, -.50.
QString CostText(float value);

} // namespace PartNodes

class PartNodeTable {
public:
    // Back to the root row alone.
    void InitNodeTable();
    // Reads every part of PT and, unless STELMAR_WR is "0", their lines (WRPT
    // in parts mode "S", else TVN_WRPT) with the request's description and
    // status text: the lines in one query joined to WR, filed by part in
    // memory, so that the load grows with the rows and not with parts times
    // lines. The progress goes out of 100: 5 at the start, then after
    // every hundredth part the share read with "n of total records retrieved
    // so far...", 100 at the end; the message loop runs at the start and at
    // those steps, and the load stops before the next part once
    // Progress::Stopping says so (the progress's Stop, or without a progress
    // the shared stop flag). False, with the
    // driver's text in `error`, when the part query fails (the table then
    // holds what it held).
    bool LoadParts(Progress* progress, QString* error = nullptr);
    // Reads the parts of `idList` (quoted ids, comma-separated, as they stand
    // inside "in (...)") again and updates their rows; an empty list does nothing.
    void LoadPTRefresh(const QString& idList);

    qint32 lNodes() const { return qint32(m_rows.size()); }
    qint32 lPartsRead = 0;
    // Row n (1-based); row 0 and rows past the end are an empty entry.
    const PartNodeEntry& Row(qint32 n) const;
    PartNodeEntry& Row(qint32 n);
    bool HasRow(qint32 n) const { return n >= 1 && n <= lNodes(); }

    // Appends a row and indexes it; its number.
    qint32 Append(PartNodeEntry entry);
    // The rows of kind "WR" whose owner part is `part`, in row order.
    QVector<qint32> LinesOf(const QString& part) const { return m_lines.value(part); }
    // The first row of kind "PT" with that key; 0 when none.
    qint32 FindPart(const QString& part) const { return m_parts.value(part, 0); }
    // The rows of kind "WR" whose key is the request id, in row order.
    QVector<qint32> RowsOfRequest(const QString& wrId) const { return m_requests.value(wrId); }

    // Fills a part row's values from a PT row read through `field`.
    static void SetPartValues(PartNodeEntry& e, const std::function<QString(const char*)>& field);

private:
    QVector<PartNodeEntry> m_rows;
    QHash<QString, QVector<qint32>> m_lines;
    QHash<QString, QVector<qint32>> m_requests;
    QHash<QString, qint32> m_parts;
};
