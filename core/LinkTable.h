#pragma once
// The linked files of one open work request (TVN_LINKS rows), as the work
// request window holds them while the user edits its link grid, and the
// statements that store one grid row again.
//
// Entries are numbered from 1 (entry 0 stays empty and reads as link id 0);
// the grid's hidden index column names the entry of a stored row. Link ids
// are held in 64 bits, so no id the database generates is cut.
//
// Stored paths. A file below the program's home folder is stored with
// "<HOME>" in place of that folder, the rest of the path keeping its own
// case; opening a stored path expands "<HOME>", turns "\" into "/" and finds
// each element without regard to case (platform::localPath), so paths that an
// older release stored upper-cased, or with Windows separators, still open.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <QtGlobal>

struct LinkEntry {
    qint64 lLinkID = 0;
    QString sLinkCode;
    QString sLinkType;
    QString sDescription;
    QDate dLinkDate;
    QTime tLinkTime;
    QString sFileName;
    bool bToAttach = false;
    QString sZoomMethod;   // display form: "Actual", "Factor", "Full Page"
    float rZoomFactor = 0;
};

// The texts of one row of the link grid as the save reads and fills them.
struct LinkGridRow {
    QString sAttach;       // column 1: "1" ticked, "0" or empty not
    QString sCode;         // 2
    QString sDescription;  // 3
    QString sType;         // 5
    QString sFileName;     // 6
    QString sZoom;         // 8 (display form)
    QString sFactor;       // 9
    QString sDate;         // 10 "MM/DD/YYYY"
    QString sTime;         // 11 "HH:MM:SS AM"
    QString sState;        // 13: "", "X" or "D"
    QString sIndex;        // 14: entry number, empty or 0 when not stored
};

class LinkTable {
public:
    // The load keeps at most this many rows of one request.
    static constexpr int kMaxLoaded = 350;
    // Text limits of the description and the file name (their columns' sizes).
    static constexpr int kDescriptionLimit = 2000;
    static constexpr int kFileNameLimit = 512;
    static constexpr int kCodeLimit = 32;

    int Count() const { return int(m_entries.size()); }
    // Entry n (1-based); an empty entry for 0 or a number outside the table.
    const LinkEntry& Entry(int n) const;
    // Empties the table.
    void Clear() { m_entries.clear(); }
    // Adds an entry and returns its number (the new count).
    int Append(const LinkEntry& entry);

    // Reads the links of request sKey (at most kMaxLoaded, in the database's
    // order). An empty date reads as now, an empty flag as not attached, an
    // empty zoom factor as 0, the zoom method in its display form. A key that
    // is not a whole number reads nothing.
    void Load(const QString& sKey);

    // What storing one grid row did.
    struct SaveOutcome {
        bool ok = true;         // false: a statement failed; the row keeps its state
        bool inserted = false;  // a new link was inserted: `entry` is its entry
        LinkEntry entry;        // the new link's id, and its date and time when both were given
    };
    // Stores grid row `row` of request sKey: a stored row marked "D" is
    // deleted, a new row is inserted (tagged, its id read back by tag and
    // request) and then updated with every value, a changed row is updated,
    // and a row added and deleted before any save writes nothing. Empty
    // factor and attach texts are written as 0. The table itself is not
    // changed: the caller appends a new entry (Append) once the save that
    // wrote it has committed. A failed insert gives no entry. A new row whose
    // id cannot be read back ends the program with "Cannot obtain a unique Link ID".
    SaveOutcome SaveRow(const QString& sKey, const LinkGridRow& row) const;

private:
    QVector<LinkEntry> m_entries;  // entry n at m_entries[n - 1]
};

namespace modLinks {

// Zoom method display text to its stored code and back, without regard to
// case: "Actual" ACT, "Factor" FACT, "Full Page" PAGE. Another text gives an
// empty code; an empty code gives "Actual", another code an empty text.
QString PutZoomMethod(const QString& display);
QString GetZoomMethod(const QString& code);

// The link type of a file by its extension (the text after the last "."),
// without regard to case: "jpg" JPEG, "bmp" Bitmap, any other (also "jpeg")
// empty. A name without "." gives empty text.
QString LinkTypeOfFile(const QString& fileName);
// True when the name has an extension from which a type is taken (it holds ".").
bool HasExtension(const QString& fileName);

// The program's home folder: the program folder less a final "bin" folder.
QString HomeFolder();
// The stored form of a path: a leading home folder (matched without regard to
// case, at a folder boundary) becomes "<HOME>"; the rest keeps its case.
QString StoredPath(const QString& path, const QString& home = HomeFolder());
// The path of this machine of a stored path: "<HOME>" expanded, "\" turned
// into "/", each element matched without regard to case.
QString OpenPath(const QString& stored, const QString& home = HomeFolder());

// The picture filter of the file dialog: *.jpg and *.bmp in either case.
QString PictureDialogFilter();

} // namespace modLinks
