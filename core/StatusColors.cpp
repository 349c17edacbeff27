/*
 * Keeps two parallel stores: the status rows as read from TVN_STATUS, and the style now in force
 * for each code. Loading fills both; switching the colours tool only rewrites the styles from the
 * stored rows, without reading the database again. Grid rows are painted from the styles, so a
 * change shows once ApplyToRow runs for the row.
 */
#include "core/StatusColors.h"

#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "platform/ui.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QHash>

namespace {

const QString kColorsTool = QStringLiteral("mnuStatusCodeColorsOn");

QHash<QString, StatusStyles::Style>& styles()
{
    static QHash<QString, StatusStyles::Style> s;
    return s;
}

// The colours tool's state: true (1) while the colours are off.
bool colorsOff()
{
    // Without a main toolbar the colours count as on.
    ToolBarHost* atb = MainLink::atbMain();
    return atb && atb->State(kColorsTool);
}

// A colour column: the default when blank; a text that is no whole number
// counts as the default too.
quint32 colorOf(const QString& text, quint32 fallback)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    bool ok = false;
    // Only the low 32 bits are kept, so a negative number wraps instead of falling back to the
    // default.
    const qlonglong n = t.toLongLong(&ok);
    return ok ? quint32(n) : fallback;
}

} // namespace

QColor WinColorToQColor(quint32 n)
{
    // 255 (0x0000FF) gives pure red and 0xFF0000 pure blue; the highest byte is ignored.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

quint32 QColorToWinColor(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

namespace StatusStyles {

void Add(const QString& key) { styles().insert(key, Style{}); }

void Set(const QString& key, quint32 back, quint32 fore)
{
    // Looks the key up instead of using operator[], which would create a style for an unknown
    // code.
    auto it = styles().find(key);
    if (it != styles().end())
        *it = Style{back, fore};
}

void SetPlain(const QString& key) { Set(key, 0xFFFFFF, 0); }

std::optional<Style> Find(const QString& key)
{
    auto it = styles().constFind(key);
    if (it == styles().constEnd())
        return std::nullopt;
    return *it;
}

QStringList Keys() { return styles().keys(); }

void Clear() { styles().clear(); }

bool ApplyToRow(SpreadGrid& grid, int row, const QString& statusCode)
{
    const std::optional<Style> s = Find(statusCode.trimmed());
    if (!s)
        return false;
    const QColor back = WinColorToQColor(s->back);
    const QColor fore = WinColorToQColor(s->fore);
    // Grid columns count from 1, so MaxCols itself is included.
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        grid.SetBackColor(c, row, back);
        grid.SetForeColor(c, row, fore);
    }
    return true;
}

} // namespace StatusStyles

namespace modTavrin {

void LoadStatusColors()
{
    platform::WaitCursor wait;
    MainLink::SetPanel(QStringLiteral("Status"), QStringLiteral("Loading Status Colors..."));
    platform::yield();

    // Both stores are emptied before the connection test, so a load without a project leaves no
    // colours of the previous one.
    gaStatusColors.clear();
    StatusStyles::Clear();
    // Without a project connection there are no status codes to colour.
    if (!goDBExists() && gsConnect.isEmpty())
        return;
    const bool on = !colorsOff();

    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * FROM TVN_STATUS ORDER BY TVN_STATUS.status_id"));
    while (goDB().SnapshotOK(q.inst)) {
        const QString statusId = goDB().GetField(QStringLiteral("status_id"), q.inst);
        if (!statusId.trimmed().isEmpty()) {
            StatusColorEntry e;
            // An empty or unreadable value becomes 0, which shows the code plain.
            e.enable = goDB().GetField(QStringLiteral("enable_colors"), q.inst).trimmed().toShort();
            // Trailing blanks removed (a fixed-width column pads the code).
            QString code = statusId;
            while (code.endsWith(QLatin1Char(' ')))
                code.chop(1);
            e.status = code;
            e.description = goDB().GetField(QStringLiteral("description"), q.inst);
            e.backColor = colorOf(goDB().GetField(QStringLiteral("back_color"), q.inst), 0xFFFFFF);
            e.foreColor = colorOf(goDB().GetField(QStringLiteral("fore_color"), q.inst), 0);
            gaStatusColors.append(e);
            // The style must be added first, since Set ignores a key it does not know.
            StatusStyles::Add(e.status);
            // The load shows a code's colours only for an enable of exactly 1.
            if (e.enable == 1 && on)
                StatusStyles::Set(e.status, e.backColor, e.foreColor);
            else
                StatusStyles::SetPlain(e.status);
        }
        // Stands outside the test for a blank code; inside it, a blank status id would keep the
        // loop on the same row for ever.
        goDB().MoveNext(q.inst);
    }
}

void ResetStatusColorGlobals()
{
    gaStatusColors.clear();
    StatusStyles::Clear();
}

void ApplyStatusColors()
{
    const bool off = colorsOff();
    for (const StatusColorEntry& e : std::as_const(gaStatusColors)) {
        // Any enable but 0 counts here: a code with enable 2 is plain after the load and coloured
        // after this call.
        if (!off && e.enable != 0)
            StatusStyles::Set(e.status, e.backColor, e.foreColor);
        else
            StatusStyles::SetPlain(e.status);
    }
    // The caption names what the next click does, not the present state.
    if (ToolBarHost* atb = MainLink::atbMain())
        atb->SetCaption(kColorsTool, off ? QStringLiteral("Turn Colors ON") : QStringLiteral("Turn Colors OFF"));
}

} // namespace modTavrin
