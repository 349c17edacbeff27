#pragma once
// SpreadGrid: the spreadsheet-style grid of the document windows, dialogs and
// lists (the `spd...` controls). A QTableView over its own table model; the
// model answers only for the cells the view asks about, so a grid of ten
// thousand rows fills and scrolls without delay.
//
// ADDRESSING. Every call names a cell as (column, row), in this order, both
// counted from 1 as the windows count them: SetText(11, r, "X") writes column
// 11 of row r. Row 0 is the heading row and column 0 the row-heading column:
// SetText(3, 0, "Location") writes the heading of column 3, SetText(0, 5, ...)
// the heading of row 5. Without a text of their own, column headings show the
// letters A, B, C... and row headings the row number. A call outside
// 0..MaxCols / 0..MaxRows does nothing (reads give empty text).
//
// CELL TEXTS AND TYPES. Every cell holds a text. A cell's type decides how it
// is shown and edited, and how a written text is kept:
//   Edit      plain text; a maximum length (typing stops there; 0 = none) and
//             upper-casing of typed text where asked.
//   Static    shown only, never edited (optionally word-wrapped).
//   Date      kept as "MM/DD/YYYY"; a written or typed date in month/day/year
//             order with a two- or four-digit year (two digits: 00-49 -> 20xx,
//             50-99 -> 19xx) is rewritten so; dates outside min..max refused.
//   Time      kept as "HH:MM:SS AM" (12-hour clock, seconds); a written or
//             typed time on a 12- or 24-hour clock is rewritten so.
//   Number    kept with exactly its decimals ("1.5" -> "1.500"), C locale,
//             right-aligned; values outside min..max refused.
//   CheckBox  "1" ticked, "0" not ticked, "" never set (shown not ticked).
//   Button    a push button showing the type's caption; the cell's own text
//             is kept but not shown.
//   ComboBox  a drop-down of the type's items (a tab-separated list); list-
//             only (the text is one of the items) or editable (any text).
// A cell without a type of its own has its column's type (SetColCellType),
// else an Edit cell without limit. Setting a type never changes the text: a
// caller that wants a text in its new format writes it again, as the windows
// do. Empty text is always accepted.
//
// REFUSED INPUT. A date, time or number (written or typed) that cannot be read
// or is out of range leaves the cell's old text and raises InvalidInput; it
// is never turned into an empty or zero value. A text typed or pasted into a
// cell is cut at the cell's maximum length and loses its line breaks and
// every other control character (a tab, a NUL).
//
// PROGRAMMATIC WRITES RAISE NOTHING. Change, Click etc. report what the user
// did; SetText, SetTexts and every other call raise no signal (InvalidInput
// excepted).
//
// EDITING (what a user of a spreadsheet expects):
//   - typing on a cell opens its editor; with EditModeReplace on (default) the
//     typed character replaces the text, with it off it is appended;
//   - F2 and a double click open the editor on the whole text;
//   - Enter in the editor (or on a cell) commits and moves as EnterAction says
//     (default: down); Up and Down commit and move up or down; Escape drops
//     the edit;
//   - Tab and Shift+Tab commit and move to the next and previous visible cell
//     (wrapping to the next row) while ProcessTab is on (default); after the
//     last cell Tab moves the focus on to the next control;
//   - a click on a ComboBox cell opens its list (after Click was raised, so a
//     Click handler may make the cell a combo first); a click or Space on a
//     CheckBox cell toggles it; a click or Space on a Button cell presses it.
//   Locked cells, Static cells and a ReadOnly/SingleSelect grid open no editor.
//
// SIGNAL ORDER. A user's edit of a cell: Change(col, row) when the committed
// text differs, then, when the edit moved on, LeaveCell. Moving to another cell
// (mouse, arrows, Tab, Enter): LeaveCell(col, row, newCol, newRow, cancel)
// first; a handler that sets `cancel` keeps the active cell where it is.
// A click: LeaveCell (when it moves), the box toggled or the button pressed
// (CheckToggled or ButtonClicked, then Change for a toggled box), then Click.
// Heading clicks give row 0 (column headings) or column 0 (row headings).
//
// PAINTING. SetRedraw(false) suspends painting and change reports to the view
// while a window fills or clears the grid; SetRedraw(true) lays the grid out
// at once (scroll range, scroll bars) and repaints once.
//
// COLUMN WIDTHS are in the grid's character units: one unit is
// kPixelsPerWidthUnit pixels (WidthUnitsToPixels); a shown column is never
// narrower than its heading needs. Column 0's width is the width of the row
// headings. A width set by the program raises nothing; a user
// dragging a column edge raises ColWidthChange and sets UserChangedWidths().
// ReadColWidths/SaveColWidths keep them per window as the values "C0", "C1",
// ... (decimal text) of a key under HKEY_CURRENT_USER; a window saves them only
// after the user changed one (UserChangedWidths), so that a grid nobody
// widened keeps the window's own widths.

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QDate>
#include <vector>

class SpreadModel;
class SpreadDelegate;

class SpreadGrid : public QTableView {
    Q_OBJECT
public:
    // --- cell types ------------------------------------------------------------
    enum class CellKind { Edit, Static, Date, Time, Number, CheckBox, Button, ComboBox };

    struct CellType {
        CellKind kind = CellKind::Edit;
        int maxLength = 0;            // Edit: longest typed text, 0 = no limit
        bool upperCase = false;       // Edit: typed text upper-cased
        bool wordWrap = false;        // Static, Edit: text wraps inside the cell
        QDate minDate{1900, 1, 1};    // Date
        QDate maxDate{2099, 12, 31};  // Date
        int decimals = 2;             // Number
        double minValue = -999999;    // Number
        double maxValue = 999999;     // Number
        QString buttonText;           // Button: its caption
        QStringList items;            // ComboBox: the list
        bool editable = false;        // ComboBox: any text may be typed
        Qt::Alignment align = {};     // horizontal alignment; empty = the kind's own
                                      // (Number right, CheckBox and Button centred, else left)

        static CellType Edit(int maxLength = 0, bool upperCase = false);
        static CellType Static(bool wordWrap = false);
        static CellType Date(const QDate& min = QDate(1900, 1, 1), const QDate& max = QDate(2099, 12, 31));
        static CellType Time();
        static CellType Number(int decimals, double min = -999999, double max = 999999);
        static CellType CheckBox();
        static CellType Button(const QString& text);
        // `tabList`: the items separated by tab characters ("TRADE\tTOOL\tPART").
        static CellType ComboBox(const QString& tabList, bool editable = false);

        bool operator==(const CellType&) const = default;
    };

    // How the grid lets the user work on it.
    enum class OperationMode {
        Normal,        // cells are edited in place; the active cell is outlined
        ReadOnly,      // cells are only looked at; the active cell is outlined
        RowMode,       // cells are edited; the active row is highlighted
        SingleSelect,  // whole rows are selected, one at a time; nothing is edited
        MultiSelect,   // whole rows, several at a time (Ctrl/Shift as usual); nothing is edited
    };
    // Where Enter moves after committing an edit.
    enum class EnterAction { None, Down, Next };

    static constexpr int kPixelsPerWidthUnit = 7;
    static int WidthUnitsToPixels(double units);
    static double PixelsToWidthUnits(int pixels);   // rounded to 2 decimals

    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    // --- size ----------------------------------------------------------------------
    int MaxRows() const;
    int MaxCols() const;
    // Growing adds empty rows/columns; shrinking drops the cells beyond.
    void SetMaxRows(int rows);
    void SetMaxCols(int cols);
    // Inserts `count` empty rows before `row` (MaxRows grows); deletes
    // `count` rows from `row` on (MaxRows shrinks). Hidden rows keep their place
    // with their row.
    void InsertRows(int row, int count = 1);
    void DeleteRows(int row, int count = 1);

    // --- texts ---------------------------------------------------------------------
    QString Text(int col, int row) const;
    // Writes as the cell's type keeps it (see above); raises no Change.
    // False when the text was refused (InvalidInput raised) or the cell is outside.
    bool SetText(int col, int row, const QString& text);
    // Writes a block of texts at once, the way a window fills the grid from a
    // query: `texts` row after row, `cols` of them to a row, from cell (col,
    // row) on (both at least 1), adding the rows the block needs past
    // MaxRows; texts past MaxCols are dropped. Each text is kept as its
    // cell's type keeps it (see above); a refused one leaves its cell as it
    // was and raises InvalidInput. Nothing else is raised, and the view hears
    // of the whole block once. False when a text was refused or the block
    // starts outside the cells.
    bool SetTexts(int col, int row, int cols, const QStringList& texts);
    // A check box cell is ticked (its text is "1").
    bool Checked(int col, int row) const { return Text(col, row) == QLatin1String("1"); }
    void SetChecked(int col, int row, bool checked) { SetText(col, row, checked ? QStringLiteral("1") : QStringLiteral("0")); }
    // Empties the texts of the block (headings included when row or column 0
    // is in it); unless `textOnly`, also gives the cells back their column's
    // type and removes their colours and locks.
    void ClearRange(int col1, int row1, int col2, int row2, bool textOnly = false);

    // --- cell settings -------------------------------------------------------------
    void SetCellType(int col, int row, const CellType& type);
    CellType CellTypeOf(int col, int row) const;
    // The type of every cell of the column that has none of its own.
    void SetColCellType(int col, const CellType& type);
    // An invalid colour removes the cell's own colour (the grid's shows).
    void SetBackColor(int col, int row, const QColor& color);
    void SetForeColor(int col, int row, const QColor& color);
    QColor BackColor(int col, int row) const;   // invalid when the cell has none
    QColor ForeColor(int col, int row) const;
    // A locked cell is never edited by the user.
    void SetLock(int col, int row, bool locked);
    bool Locked(int col, int row) const;

    // --- rows and columns ----------------------------------------------------------
    void SetColHidden(int col, bool hidden);
    bool ColHidden(int col) const;
    void SetRowHidden(int row, bool hidden);
    bool RowHidden(int row) const;
    double ColWidth(int col) const;                 // character units
    void SetColWidth(int col, double units);
    int RowHeight(int row) const;                   // pixels; row 0 the heading row
    void SetRowHeight(int row, int pixels);
    // Gives the row the height its word-wrapped cells need (at least the
    // standard height).
    void FitRowHeight(int row);
    // The same for rows first..last at once, quicker than row by row: one
    // repaint, one layout for a text that comes again in a column.
    void FitRowHeights(int firstRow, int lastRow);

    // Widths of columns first..last from the values "C<n>" of `hkcuKey`
    // (a path under HKEY_CURRENT_USER); a missing value, one that is no
    // number or is 0 takes defaults[n - first] (a column without a default
    // keeps its width). Sets no user-changed mark.
    void ReadColWidths(const QString& hkcuKey, int first, int last, const QList<double>& defaults);
    // Writes the widths of columns first..last as "C<n>" = decimal text.
    // False when the settings could not be written.
    bool SaveColWidths(const QString& hkcuKey, int first, int last) const;
    // True once the user has dragged a column width; SetUserChangedWidths(false)
    // clears it.
    bool UserChangedWidths() const { return m_userChangedWidths; }
    void SetUserChangedWidths(bool changed) { m_userChangedWidths = changed; }

    // --- active cell and selection -------------------------------------------------
    int ActiveCol() const;   // 0 when there is none
    int ActiveRow() const;
    // Moves the active cell (raises no LeaveCell) and shows it.
    void SetActiveCell(int col, int row);
    // Rows selected (MultiSelect/SingleSelect; in other modes the active row).
    QList<int> SelectedRows() const;
    void SelectRow(int row);
    void SetOperationMode(OperationMode mode);
    OperationMode GetOperationMode() const { return m_mode; }
    void SetEditModeReplace(bool replace) { m_replace = replace; }
    bool EditModeReplace() const { return m_replace; }
    void SetEnterAction(EnterAction action) { m_enterAction = action; }
    void SetProcessTab(bool on)
    {
        m_processTab = on;
        setTabKeyNavigation(on);
    }
    // A cell's editor is open.
    bool IsEditing() const { return state() == EditingState; }

    // --- painting --------------------------------------------------------------------
    // Off: nothing is painted and the view hears of no change until it is on
    // again; then the grid is laid out and repaints once.
    void SetRedraw(bool on);
    bool Redraw() const { return m_redraw; }

    SpreadModel* spreadModel() const { return m_model; }

signals:
    // The user changed the text of a cell (typed, picked, ticked).
    void Change(int col, int row);
    void Click(int col, int row);
    void DblClick(int col, int row);
    // `globalPos` is where a popup menu belongs.
    void RightClick(int col, int row, const QPoint& globalPos);
    // A key pressed while the grid or its editor has the focus; a handler that
    // sets `key` to 0 consumes it.
    void KeyDown(int& key, Qt::KeyboardModifiers modifiers);
    // A typed character (its Unicode code); set to 0 to consume it.
    void KeyPress(int& charCode);
    // The active cell is about to move; set `cancel` to keep it.
    void LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    // The user dragged the width of `col` (0 = the row headings).
    void ColWidthChange(int col);
    void ButtonClicked(int col, int row);
    void CheckToggled(int col, int row, bool checked);
    // A written or typed text was refused (cannot be read or out of range);
    // the cell kept its old text.
    void InvalidInput(int col, int row, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SpreadDelegate;
    QModelIndex indexOf(int col, int row) const;
    bool validCell(int col, int row) const;
    // Emits LeaveCell and, unless cancelled, makes `target` current.
    bool moveTo(const QModelIndex& target);
    QModelIndex nextCell(const QModelIndex& from, bool backwards) const;
    QModelIndex cellBelow(const QModelIndex& from) const;
    bool cellEditable(const QModelIndex& index) const;
    void applyColWidth(int col);
    int headingWidth(int col) const;  // pixels its heading needs; 0 without one
    void applySelectionMode();
    void userToggle(const QModelIndex& index);
    void userButton(const QModelIndex& index);
    void onSectionResized(int section, int oldSize, int newSize);
    // The user committed `text` in an editor of the cell.
    void commitUserText(const QModelIndex& index, const QString& text);
    void openEditorWith(const QModelIndex& index, const QString& typed);
    bool emitKeyDown(QKeyEvent* event);

    SpreadModel* m_model = nullptr;
    SpreadDelegate* m_delegate = nullptr;
    std::vector<double> m_colUnits;   // [0] the row headings, then each column
    OperationMode m_mode = OperationMode::Normal;
    EnterAction m_enterAction = EnterAction::Down;
    bool m_replace = true;
    bool m_processTab = true;
    bool m_redraw = true;
    bool m_programResize = false;
    bool m_userChangedWidths = false;
    QModelIndex m_pressed;
    QString m_pendingTyped;       // the character that opened the editor
    bool m_pendingTypedSet = false;
    bool m_enterCommit = false;   // the editor closes because Enter was pressed
};
