#pragma once
// Status colours: the background and text colour of each work request status
// code, read from TVN_STATUS into gaStatusColors, and the format styles of the
// search window's result grid, one per status code, keyed by the code.
//
// The result grid gives every result row the style of the row's status code:
//     StatusStyles::ApplyToRow(grid, row, statusCode);
// A code without a style (a blank status id, an unknown code) keeps the
// grid's own colours.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class SpreadGrid;

struct StatusColorEntry {
    qint16 enable = 0;          // enable_colors; 0 when empty
    QString status;             // status_id as read, trailing blanks removed
    QString description;
    quint32 backColor = 0xFFFFFF;  // Windows colour number: red in the lowest byte
    quint32 foreColor = 0;
};

// One entry per status code in the order of status_id (entry i is grid row i+1).
inline QList<StatusColorEntry> gaStatusColors;

// Windows colour numbers (0x00BBGGRR) and Qt colours.
QColor WinColorToQColor(quint32 n);
quint32 QColorToWinColor(const QColor& c);

namespace StatusStyles {

struct Style {
    quint32 back = 0xFFFFFF;
    quint32 fore = 0;
};

// Adds (or resets to white on black) the style of a status code.
void Add(const QString& key);
// Colours an existing style; a key without a style is ignored.
void Set(const QString& key, quint32 back, quint32 fore);
// White background, black text.
void SetPlain(const QString& key);
std::optional<Style> Find(const QString& key);
QStringList Keys();
// Drops every style (the result grid ends with the search window).
void Clear();
// Gives every cell of grid row `row` the style of `statusCode`; false (the
// row untouched) when the code has no style.
bool ApplyToRow(SpreadGrid& grid, int row, const QString& statusCode);

} // namespace StatusStyles

namespace modTavrin {
// Rebuilds gaStatusColors and the styles from TVN_STATUS ("Loading Status
// Colors..."). A code shows its colours only with enable exactly 1 and the
// colours tool in state 0 (colours on).
void LoadStatusColors();
// Empties gaStatusColors and the styles (tests).
void ResetStatusColorGlobals();
// Recolours every style for the colours tool's state: colours for each code
// whose enable is not 0 unless the tool is in state 1 (off); sets the tool's
// text "Turn Colors ON" (state 1) or "Turn Colors OFF". The search window
// runs it after every search, the colour commands after their change.
void ApplyStatusColors();
} // namespace modTavrin
