#pragma once
// The node table of the Corvik window (aNodes): every procedure, step,
// equipment item and schedule the window shows, read once when it opens.
//
// Rows are numbered from 1; row 0 exists and is never used. Row 1 is the root
// of the procedures ("TOPMOSTPM"), row 2 the root of the equipment
// ("TOPMOSTEQ"). Rows are only ever appended, so a row number names the same
// node for the life of the window; a deleted node keeps its row and a flag
// beginning with "D".
//
// Children are found by key alone: row j belongs under row i when j's
// sParentKey equals i's sKey (kinds are not compared; an equipment row is
// never its own child). The table keeps a parent key -> child rows index in
// row order, so a child lookup does not scan the table. sParentKey is set
// through Append or SetParentKey so that the index follows it.

#include "core/LoadedRow.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

struct PmNode {
    QString sFlag;            // "" as stored, "U", "I", "D" to write, "UX", "IX", "DX" written
    qint32 lTreeIndex = 0;    // the node's tree node
    QString sKind;            // "TOPMOSTPM", "TOPMOSTEQ", "PM", "STEP", "EQ", "EPM"
    qint32 lParentRow = 0;    // STEP: its procedure's row; EPM: its equipment's row
    QString sParentKey;       // STEP: pmp_id; EPM: eq_id; EQ: its own eq_id
    qint32 lGroupIndex = 0;   // tree node under which schedules (or new steps) are added
    qint32 lPmsID = 0;        // EPM: pms_id
    QString sKey;             // pmp_id, the step number, eq_id, or the schedule's pmp_id
    QString sOrigKey;         // the key the row is stored under (PM, STEP)
    QString sDesc;
    QString sPmpType;
    QString sTrID;
    QString sUnits;
    float fUnitsHour = 0;
    QString sAcID;
    QString sEqStd;
    QString sCategory;
    QString sUse;
    QString sBlID;
    QString sFlID;
    QString sRmID;
    QString sDateInService;
    QString sStatus;
    QString sCondition;
    // PM, STEP: the stored row as this window read or wrote it last, so that
    // a save writes only the columns changed here, and only while the row
    // still holds what was read (empty for a row not read from the database).
    std::optional<LoadedRow> stored;
};

namespace CorvikKind {
inline const QString TopPM = QStringLiteral("TOPMOSTPM");
inline const QString TopEQ = QStringLiteral("TOPMOSTEQ");
inline const QString PM = QStringLiteral("PM");
inline const QString Step = QStringLiteral("STEP");
inline const QString EQ = QStringLiteral("EQ");
inline const QString EPM = QStringLiteral("EPM");
} // namespace CorvikKind

// True for a row that draws and lists nowhere ("D" and "DX").
inline bool IsDeletedFlag(const QString& flag) { return flag.startsWith(QLatin1Char('D')); }
// The flag of a row the user has just changed: a row whose insert has not
// gone through yet ("I") stays to be inserted, with the change; any other
// row is to be updated ("U").
inline QString ChangedFlag(const QString& flag)
{
    return flag == QLatin1String("I") ? flag : QStringLiteral("U");
}

class CorvikNodes {
public:
    CorvikNodes() { InitNodes(); }

    // The two root rows alone; the section bounds empty.
    void InitNodes();
    // Appends a row (its sParentKey included) and returns its number.
    qint32 Append(const PmNode& node);
    // Widens the section bounds to the whole table, so the next tree build
    // sees the rows appended since loading.
    void WidenSections();

    qint32 lNodeCount() const { return qint32(m_rows.size()) - 1; }
    bool IsRow(qint32 row) const { return row >= 1 && row <= lNodeCount(); }
    // Row 0 for a number outside the table, so a stale number reads an empty node.
    PmNode& operator[](qint32 row) { return m_rows[size_t(IsRow(row) ? row : 0)]; }
    const PmNode& operator[](qint32 row) const { return m_rows[size_t(IsRow(row) ? row : 0)]; }

    // Changes a row's parent key and moves it in the child index.
    void SetParentKey(qint32 row, const QString& key);

    // The rows under `row` in row order: sParentKey equal to its sKey, not
    // deleted, not the row itself; with bounds, only rows first..last.
    QList<qint32> Children(qint32 row) const;
    QList<qint32> Children(qint32 row, qint32 first, qint32 last) const;

    // False when another procedure row (deleted ones too) has the id; `lRow`
    // is the row being edited, -1 for a new procedure. The caller passes the
    // id upper-cased; each row's key is upper-cased for the compare.
    bool CheckProcedure(const QString& sId, qint32 lRow) const;
    // False when an equipment row has the id (`lRow` is not used).
    bool CheckEQProcedure(const QString& sId, qint32 lRow) const;

    // The section bounds the tree build scans.
    qint32 lProcFirst = 3;
    qint32 lProcLast = 2;
    qint32 lEqFirst = 3;
    qint32 lEqLast = 2;

    // Selection records, slots 1 to 5 (0 unused): 1 current, 2 last tree
    // click, 3 last list click, 4 clipboard, 5 saved.
    qint32 lClickRow[6] = {};
    QString sClickKind[6];
    QChar sClickSource[6] = {u' ', u' ', u' ', u' ', u' ', u' '};
    void CopySlot(int to, int from)
    {
        lClickRow[to] = lClickRow[from];
        sClickKind[to] = sClickKind[from];
        sClickSource[to] = sClickSource[from];
    }
    void SetSlot(int slot, qint32 row, const QString& kind, QChar source)
    {
        lClickRow[slot] = row;
        sClickKind[slot] = kind;
        sClickSource[slot] = source;
    }

private:
    std::vector<PmNode> m_rows;
    QHash<QString, QList<qint32>> m_children;   // parent key -> rows in row order
};
