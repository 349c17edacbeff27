/*
 * A spreadsheet-like table whose cells each have a type that decides how they are drawn, edited
 * and checked. The public methods count columns and rows from 1, with 0 for the headings, while
 * Qt's indexes count from 0, so the code converts at each crossing. Texts, types, colours and
 * locks live in the model; the grid itself keeps the column widths in character units, the
 * operation mode and the state of a key press or click in progress. User input runs from the key
 * and mouse handlers to an editor made by the delegate, then through commitUserText into the
 * model, and is reported by signals. Moves of the active cell by the user go through moveTo, where
 * LeaveCell can refuse them, while SetActiveCell moves without asking. Widths set by the program
 * are marked with m_programResize, so that only the user's dragging is recorded as a change.
 */
#include "widgets/SpreadGrid.h"

#include "platform/registry.h"
#include "platform/text.h"
#include "widgets/FieldFormats.h"
#include "widgets/SpreadModel.h"
#include "widgets/TextLimits.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <array>
#include <cmath>

namespace fmt = widgets::formats;
using CellKind = SpreadGrid::CellKind;

// --- cell type helpers -----------------------------------------------------------

SpreadGrid::CellType SpreadGrid::CellType::Edit(int maxLength, bool upperCase)
{
    CellType t;
    // A limit of 0 means none, and a negative one is turned into that.
    t.maxLength = qMax(0, maxLength);
    t.upperCase = upperCase;
    return t;
}

SpreadGrid::CellType SpreadGrid::CellType::Static(bool wordWrap)
{
    CellType t;
    t.kind = CellKind::Static;
    t.wordWrap = wordWrap;
    return t;
}

SpreadGrid::CellType SpreadGrid::CellType::Date(const QDate& min, const QDate& max)
{
    CellType t;
    t.kind = CellKind::Date;
    t.minDate = min;
    t.maxDate = max;
    return t;
}

SpreadGrid::CellType SpreadGrid::CellType::Time()
{
    CellType t;
    t.kind = CellKind::Time;
    return t;
}

SpreadGrid::CellType SpreadGrid::CellType::Number(int decimals, double min, double max)
{
    CellType t;
    t.kind = CellKind::Number;
    // Decimals are held to 0 to 10, so 12 becomes 10 and -1 becomes 0.
    t.decimals = qBound(0, decimals, 10);
    t.minValue = min;
    t.maxValue = max;
    return t;
}

SpreadGrid::CellType SpreadGrid::CellType::CheckBox()
{
    CellType t;
    t.kind = CellKind::CheckBox;
    return t;
}

SpreadGrid::CellType SpreadGrid::CellType::Button(const QString& text)
{
    CellType t;
    t.kind = CellKind::Button;
    t.buttonText = text;
    return t;
}

SpreadGrid::CellType SpreadGrid::CellType::ComboBox(const QString& tabList, bool editable)
{
    CellType t;
    t.kind = CellKind::ComboBox;
    // Splitting an empty string would give a list with one empty item, so an empty list is made
    // instead. Empty parts between two tabs are kept as items.
    t.items = tabList.isEmpty() ? QStringList() : tabList.split(QLatin1Char('\t'));
    t.editable = editable;
    return t;
}

int SpreadGrid::WidthUnitsToPixels(double units)
{
    // Zero and negative units both give 0 pixels, which applyColWidth keeps as a column without
    // width.
    return units <= 0 ? 0 : int(std::lround(units * kPixelsPerWidthUnit));
}

double SpreadGrid::PixelsToWidthUnits(int pixels)
{
    // Rounded to two decimals, so a width dragged by the user is stored as, say, 8.43 and not with
    // a long fraction.
    return pixels <= 0 ? 0.0 : std::round(double(pixels) / kPixelsPerWidthUnit * 100.0) / 100.0;
}

// --- the delegate: painting of check boxes and buttons, the editors ---------------------

class SpreadDelegate : public QStyledItemDelegate {
public:
    // The delegate belongs to the grid as its child and reads the grid's private state: the cell
    // types, the pressed cell and the text typed to open an editor. It holds no cell data, so
    // committed text goes back through the grid.
    explicit SpreadDelegate(SpreadGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Read by createEditor while an editor is being opened. The grid sets it just before opening,
    // so it must be set back, or a later editor would drop its list down too.
    bool popupOnOpen = false;
    QPointer<QWidget> lastEditor;   // the editor opened last

    const SpreadGrid::CellType& typeOf(const QModelIndex& index) const
    {
        // Model indexes count from 0 and the model's own cell methods from 1.
        return m_grid->m_model->typeAt(index.column() + 1, index.row() + 1);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The view's word wrap is one setting for the whole table, so the flag is set or cleared
        // here for each cell from its type.
        if (typeOf(index).wordWrap)
            option->features |= QStyleOptionViewItem::WrapText;
        else
            option->features &= ~QStyleOptionViewItem::WrapText;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The standard painting comes first, since it fills the background and the selection; the
        // check box or button is then drawn over it.
        QStyledItemDelegate::paint(painter, option, index);
        const SpreadGrid::CellType& t = typeOf(index);
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        if (t.kind == CellKind::CheckBox) {
            QStyleOptionButton box;
            box.state = option.state & QStyle::State_Enabled;
            // Only the exact text "1" is drawn as checked; an empty cell or any other text shows
            // an empty box.
            box.state |= index.data(Qt::EditRole).toString() == QLatin1String("1") ? QStyle::State_On
                                                                                  : QStyle::State_Off;
            const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget),
                             style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget));
            box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
            style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
        } else if (t.kind == CellKind::Button) {
            QStyleOptionButton button;
            button.rect = option.rect.adjusted(1, 1, -1, -1);
            button.text = t.buttonText;
            button.state = (option.state & QStyle::State_Enabled) | QStyle::State_Raised;
            // The button looks pressed only while the left mouse button is still held. The mouse
            // handlers set and clear m_pressed and repaint the cell, so this test sees both
            // changes.
            if (m_grid->m_pressed == index && (QApplication::mouseButtons() & Qt::LeftButton))
                button.state = (button.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
            style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const SpreadGrid::CellType& t = typeOf(index);
        if (t.kind == CellKind::ComboBox) {
            auto* cb = new QComboBox(parent);
            cb->addItems(t.items);
            cb->setEditable(t.editable);
            cb->setFrame(false);
            // A choice in the list is committed and the editor closed at once, without waiting for
            // the focus to leave. The const_cast is needed because this method is const and the
            // delegate's signals are not.
            connect(cb, &QComboBox::activated, this, [this, cb](int) {
                auto* self = const_cast<SpreadDelegate*>(this);
                emit self->commitData(cb);
                emit self->closeEditor(cb, QAbstractItemDelegate::NoHint);
            });
            // The list is opened from the event loop, after the view has given the new editor its
            // place. With the combo box as the timer's context, the call is dropped if the editor
            // is gone by then.
            if (popupOnOpen)
                QTimer::singleShot(0, cb, [cb] { cb->showPopup(); });
            // The grid's eventFilter handles keys pressed in the editor, so that the host gets
            // KeyDown and KeyPress from there as well.
            cb->installEventFilter(m_grid);
            const_cast<SpreadDelegate*>(this)->lastEditor = cb;
            return cb;
        }
        auto* le = new QLineEdit(parent);
        le->setFrame(false);
        if (t.kind == CellKind::Edit && t.maxLength > 0)
            SetLineLimit(le, t.maxLength);
        if (t.kind == CellKind::Number)
            le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Upper case applies to Edit cells only, though a type of another kind could carry the
        // flag.
        const bool upper = t.kind == CellKind::Edit && t.upperCase;
        // textEdited comes from the user's edits and not from setText, so correcting the text
        // inside the handler does not call it again.
        connect(le, &QLineEdit::textEdited, le, [le, upper](const QString& text) {
            QString s = platform::withoutControlCharacters(text);
            if (upper)
                s = s.toUpper();
            if (s != text) {
                // The cursor moves by the change in length. With two characters dropped and the
                // cursor at 5 it lands at 3; where upper case turns one "ß" into "SS" the
                // difference is negative and it moves one to the right. The bound keeps it inside
                // the text.
                const int pos = le->cursorPosition() - int(text.size() - s.size());
                le->setText(s);
                le->setCursorPosition(qBound(0, pos, int(s.size())));
            }
        });
        le->installEventFilter(m_grid);
        const_cast<SpreadDelegate*>(this)->lastEditor = le;
        return le;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const SpreadGrid::CellType& t = typeOf(index);
        const QString current = index.data(Qt::EditRole).toString();
        // The typed text is used once. The flag is cleared at once, so that a later call, for this
        // editor or for one opened without typing, loads the cell's text instead.
        const bool typed = m_grid->m_pendingTypedSet;
        QString typedText = m_grid->m_pendingTyped;
        m_grid->m_pendingTypedSet = false;
        if (t.kind == CellKind::Edit && t.upperCase)
            typedText = typedText.toUpper();
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            if (typed && !cb->isEditable()) {
                int found = -1;
                // The first item that starts with the typed text wins, whatever its case: "o"
                // picks "Open" from "Open" and "Ordered". Without a match the cell's own value
                // stays chosen.
                for (int i = 0; i < cb->count() && found < 0; ++i)
                    if (cb->itemText(i).startsWith(typedText, Qt::CaseInsensitive))
                        found = i;
                cb->setCurrentIndex(found >= 0 ? found : cb->findText(current));
            } else if (typed) {
                // With m_replace on, typing replaces the cell's text; otherwise it is added at the
                // end, so "3" typed on "12" opens the editor with "123".
                cb->setEditText(m_grid->m_replace ? typedText : current + typedText);
            } else {
                // A value that is not in the list is shown as free text in an editable combo box.
                // In a fixed list it leaves nothing chosen (index -1), and setModelData relies on
                // that to keep the old value.
                const int i = cb->findText(current);
                if (i >= 0 || !cb->isEditable())
                    cb->setCurrentIndex(i);
                else
                    cb->setEditText(current);
            }
            return;
        }
        auto* le = static_cast<QLineEdit*>(editor);
        if (typed) {
            le->setText(m_grid->m_replace ? typedText : current + typedText);
        } else {
            le->setText(current);
            le->selectAll();
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        // A fixed list with nothing chosen hands back the cell's present text, so opening and
        // closing the editor does not wipe a value that the list lacks.
        if (auto* cb = qobject_cast<QComboBox*>(editor))
            text = cb->isEditable() ? cb->currentText() : (cb->currentIndex() >= 0 ? cb->currentText()
                                                                                   : index.data(Qt::EditRole).toString());
        else
            text = static_cast<QLineEdit*>(editor)->text();
        // The grid, not the delegate, writes to the model, because it applies the type's limits
        // and raises Change or InvalidInput.
        m_grid->commitUserText(index, text);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

private:
    SpreadGrid* m_grid;
};

// --- the grid --------------------------------------------------------------------

SpreadGrid::SpreadGrid(QWidget* parent) : QTableView(parent)
{
    m_model = new SpreadModel(this);
    m_delegate = new SpreadDelegate(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // A new heading text may need more room, so the widths are applied again. Sections 0 to 2 are
    // columns 1 to 3. The size test covers the moment when the model already has columns for which
    // m_colUnits has no entry yet.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int first, int last) {
        if (o != Qt::Horizontal)
            return;
        for (int c = first + 1; c <= last + 1 && size_t(c) < m_colUnits.size(); ++c)
            applyColWidth(c);
    });
    // Nothing opens an editor by itself: the key and mouse handlers decide when, and ask with
    // AllEditTriggers, the one trigger that edit() lets pass.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Tab reaches keyPressEvent (through focusNextPrevChild) while ProcessTab is on.
    setTabKeyNavigation(true);
    // Entry 0 is the width of the row heading and entry n that of column n, so the list is one
    // longer than the number of columns. SetMaxCols keeps it so.
    m_colUnits.assign(1, 5.0);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // A heading click reports Click; it neither selects a column nor moves the
    // active cell behind LeaveCell's back.
    disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, nullptr);
    disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, nullptr);
    disconnect(verticalHeader(), SIGNAL(sectionPressed(int)), this, nullptr);
    disconnect(verticalHeader(), SIGNAL(sectionEntered(int)), this, nullptr);
    // Row 0 tells the host that the column heading was clicked; in the same way column 0 stands
    // for the row heading.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { emit Click(s + 1, 0); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit DblClick(s + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int s) {
        // Without an active cell the column is -1, and the first column is taken. The row is
        // selected only if the move was allowed, but Click is emitted even when LeaveCell refused
        // it.
        const int col = qMax(0, currentIndex().column());
        if (moveTo(m_model->index(s, col)) &&
            (m_mode == OperationMode::SingleSelect || m_mode == OperationMode::MultiSelect))
            selectRow(s);
        emit Click(0, s + 1);
    });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit DblClick(0, s + 1); });
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(h, &QHeaderView::customContextMenuRequested, this, [this, h](const QPoint& pos) {
            // Beyond the last section the index is -1, and no signal is sent.
            const int s = h->logicalIndexAt(pos);
            if (s < 0)
                return;
            if (h->orientation() == Qt::Horizontal)
                emit RightClick(s + 1, 0, h->mapToGlobal(pos));
            else
                emit RightClick(0, s + 1, h->mapToGlobal(pos));
        });
    }
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &SpreadGrid::onSectionResized);
    applyColWidth(0);
    applySelectionMode();
}

SpreadGrid::~SpreadGrid() = default;

int SpreadGrid::MaxRows() const { return m_model->rows(); }
int SpreadGrid::MaxCols() const { return m_model->cols(); }

void SpreadGrid::SetMaxRows(int rows) { m_model->setRows(rows); }

void SpreadGrid::SetMaxCols(int cols)
{
    // The old count must be read before the model changes. Going from 3 to 5 columns gives entries
    // 4 and 5 a width of 9 units and applies them. Going down cuts the entries off, so columns
    // added again later start at 9 units and not at their former width.
    const int old = m_model->cols();
    m_model->setCols(cols);
    m_colUnits.resize(size_t(qMax(0, cols)) + 1, 9.0);
    for (int c = old + 1; c <= cols; ++c)
        applyColWidth(c);
}

void SpreadGrid::InsertRows(int row, int count) { m_model->insertGridRows(row, count); }
void SpreadGrid::DeleteRows(int row, int count) { m_model->deleteGridRows(row, count); }

QString SpreadGrid::Text(int col, int row) const { return m_model->text(col, row); }

bool SpreadGrid::SetText(int col, int row, const QString& text)
{
    // A cell outside the grid gives false without a signal, while a text the model refuses gives
    // false and InvalidInput. A successful write by the program does not raise Change; that signal
    // is for the user's input.
    if (!m_model->inside(col, row))
        return false;
    if (m_model->write(col, row, text))
        return true;
    emit InvalidInput(col, row, text);
    return false;
}

bool SpreadGrid::SetTexts(int col, int row, int cols, const QStringList& texts)
{
    if (col < 1 || row < 1 || cols < 1 || col > MaxCols())
        return false;
    // The refusals are gathered and reported after the whole block is written, so a handler sees
    // the finished block. The texts run row by row: for a block at column 2, row 5 and 3 columns
    // wide, the cell in column 4, row 6 has text (6-5)*3+(4-2) = 5, counted from 0.
    QList<QPoint> refused;
    m_model->writeBlock(col, row, cols, texts, &refused);
    for (const QPoint& p : refused)
        emit InvalidInput(p.x(), p.y(), texts.at(qsizetype(p.y() - row) * cols + (p.x() - col)));
    return refused.isEmpty();
}

void SpreadGrid::ClearRange(int col1, int row1, int col2, int row2, bool textOnly)
{
    m_model->clear(col1, row1, col2, row2, textOnly);
}

void SpreadGrid::SetCellType(int col, int row, const CellType& type) { m_model->setCellType(col, row, type); }
SpreadGrid::CellType SpreadGrid::CellTypeOf(int col, int row) const { return m_model->typeAt(col, row); }
void SpreadGrid::SetColCellType(int col, const CellType& type) { m_model->setColType(col, type); }
// The last argument of the model's colour methods chooses between background (true) and foreground
// (false).
void SpreadGrid::SetBackColor(int col, int row, const QColor& color) { m_model->setColor(col, row, color, true); }
void SpreadGrid::SetForeColor(int col, int row, const QColor& color) { m_model->setColor(col, row, color, false); }
QColor SpreadGrid::BackColor(int col, int row) const { return m_model->color(col, row, true); }
QColor SpreadGrid::ForeColor(int col, int row) const { return m_model->color(col, row, false); }
void SpreadGrid::SetLock(int col, int row, bool locked) { m_model->setLocked(col, row, locked); }
bool SpreadGrid::Locked(int col, int row) const { return m_model->locked(col, row); }

void SpreadGrid::SetColHidden(int col, bool hidden)
{
    if (col == 0) {
        verticalHeader()->setVisible(!hidden);
        return;
    }
    if (col < 1 || col > MaxCols())
        return;
    // Hiding and showing a column resize its section, which would otherwise be taken for dragging
    // by the user. The width in m_colUnits outlives the hiding; it is applied after showing
    // because applyColWidth skips hidden columns.
    m_programResize = true;
    setColumnHidden(col - 1, hidden);
    if (!hidden)
        applyColWidth(col);
    m_programResize = false;
}

bool SpreadGrid::ColHidden(int col) const
{
    // isHidden tells whether the heading itself was hidden, so the answer is right even while the
    // grid is not on screen yet.
    if (col == 0)
        return verticalHeader()->isHidden();
    return col >= 1 && col <= MaxCols() && isColumnHidden(col - 1);
}

void SpreadGrid::SetRowHidden(int row, bool hidden)
{
    if (row == 0) {
        horizontalHeader()->setVisible(!hidden);
        return;
    }
    if (row >= 1 && row <= MaxRows())
        setRowHidden(row - 1, hidden);
}

bool SpreadGrid::RowHidden(int row) const
{
    if (row == 0)
        return horizontalHeader()->isHidden();
    return row >= 1 && row <= MaxRows() && isRowHidden(row - 1);
}

double SpreadGrid::ColWidth(int col) const
{
    return col >= 0 && size_t(col) < m_colUnits.size() ? m_colUnits[size_t(col)] : 0.0;
}

void SpreadGrid::SetColWidth(int col, double units)
{
    if (col < 0 || size_t(col) >= m_colUnits.size())
        return;
    // The width is stored even for a hidden column and takes effect when that column is shown.
    // Negative widths become 0.
    m_colUnits[size_t(col)] = qMax(0.0, units);
    applyColWidth(col);
}

int SpreadGrid::headingWidth(int col) const
{
    // The widest line of the heading in the header's font, with its margins.
    const QHeaderView* header = horizontalHeader();
    // With lines of 40 and 55 pixels and a margin of 4 the result is 55 + 4 * 4 = 71. An empty
    // heading asks for no room at all.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int widest = 0;
    for (const QString& line : m_model->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString().split(QLatin1Char('\n')))
        widest = qMax(widest, header->fontMetrics().horizontalAdvance(line));
    return widest > 0 ? widest + 4 * margin : 0;
}

void SpreadGrid::applyColWidth(int col)
{
    // The column must have an entry in m_colUnits; the callers see to that. Only the pixels are
    // raised to the heading's width, while the stored units stay as asked. A width of 0 is not
    // raised, so a column can be closed up completely.
    int px = WidthUnitsToPixels(m_colUnits[size_t(col)]);
    // A shown column is never narrower than its heading: the widths in
    // character units were made for a smaller font than the one in force.
    if (col > 0 && px > 0)
        px = qMax(px, headingWidth(col));
    if (col == 0) {
        verticalHeader()->setFixedWidth(px);
        return;
    }
    if (isColumnHidden(col - 1))
        return;
    m_programResize = true;
    setColumnWidth(col - 1, px);
    m_programResize = false;
}

void SpreadGrid::onSectionResized(int section, int, int newSize)
{
    // Only a drag by the user gets past this test. Changes by the program, the resizing that comes
    // with hiding, and sections without an entry in m_colUnits are left out.
    if (m_programResize || isColumnHidden(section) || size_t(section) + 1 >= m_colUnits.size())
        return;
    m_colUnits[size_t(section) + 1] = PixelsToWidthUnits(newSize);
    m_userChangedWidths = true;
    emit ColWidthChange(section + 1);
}

int SpreadGrid::RowHeight(int row) const
{
    // The column heading's height is read from the header itself, and rows outside the grid give
    // 0. Heights are in pixels throughout, unlike column widths.
    if (row == 0)
        return horizontalHeader()->height();
    return row >= 1 && row <= MaxRows() ? rowHeight(row - 1) : 0;
}

void SpreadGrid::SetRowHeight(int row, int pixels)
{
    if (row == 0)
        horizontalHeader()->setFixedHeight(qMax(0, pixels));
    else if (row >= 1 && row <= MaxRows())
        setRowHeight(row - 1, qMax(0, pixels));
}

namespace {

// The number of lines a plain text takes in a wrapping cell, found without a
// layout where that is sure, or 0 where it is not. Plain means letters and
// digits of Latin-1 that the font itself has (so every line has the font's own
// height), single spaces between words, and only the full stop, comma and
// apostrophe besides, which give no place to break a line: the lines then break
// only at the spaces, and a greedy fill of the words, each measured whole, gives
// the lines a layout gives. A full stop or comma before a digit is laid out: a
// layout may break a line after it ("Ha." and "5" of "Ha.5"). Where a line's
// fill comes within a hair of the room (kerning across a space could tip it),
// the answer is 0 and the text is laid out.
class PlainWrap {
public:
    // The answers for characters and the widths of words are remembered for this one font, so an
    // object must not outlive a change of font.
    explicit PlainWrap(const QFont& font) : m_fm(font)
    {
        m_plain.fill(kUnknown);
        m_space = m_fm.horizontalAdvance(QLatin1Char(' '));
    }

    int lines(const QString& text, qreal width)
    {
        int lines = 1;
        qreal line = -1;   // the fill of the line so far; -1 before its first word
        qsizetype start = 0;
        // The loop runs one step past the end, so that the last word is closed like one followed
        // by a space.
        for (qsizetype k = 0; k <= text.size(); ++k) {
            if (k < text.size() && text.at(k) != QLatin1Char(' ')) {
                const QChar ch = text.at(k);
                if (!plain(ch))
                    return 0;
                if ((ch == QLatin1Char('.') || ch == QLatin1Char(',')) && k + 1 < text.size()
                    && text.at(k + 1).isDigit())
                    return 0;
                continue;
            }
            if (k == start)
                return 0;   // a leading space, two spaces in a row or a trailing one
            // The word is a view into the text without a copy, good only while the text lives.
            const qreal word = wordWidth(QString::fromRawData(text.constData() + start, k - start));
            start = k + 1;
            if (!clear(word, width))
                return 0;
            if (line < 0) {
                line = word;
                continue;
            }
            // In a room of 100 with a space of 4, words of 40, 40 and 50 fill 40, then 84, then
            // 138. The last is too much, so the 50 starts a second line and the answer is 2. A
            // fill of 99 would be too close to call and give 0.
            const qreal joined = line + m_space + word;
            if (!clear(joined, width))
                return 0;
            if (joined < width) {
                line = joined;
            } else {
                ++lines;
                line = word;
            }
        }
        return lines;
    }

private:
    // False within 2 pixels of the width on either side, where the measured sum can't be relied on
    // to break as the layout does.
    static bool clear(qreal fill, qreal width) { return std::abs(fill - width) > 2.0; }

    bool plain(QChar ch)
    {
        const ushort u = ch.unicode();
        if (u >= 256)
            return false;
        // A reference into the table, so the answer worked out below is stored for the next time
        // the character comes.
        signed char& p = m_plain[u];
        if (p == kUnknown)
            p = (ch.isLetterOrNumber() || u == '.' || u == ',' || u == '\'') && u != 0xaa && u != 0xba
                        && m_fm.inFont(ch)
                    ? 1
                    : 0;
        return p == 1;
    }

    // `word` may lie in the text's own buffer: the table keeps a copy.
    qreal wordWidth(const QString& word)
    {
        // Each word is measured once, however many cells hold it.
        auto known = m_words.constFind(word);
        if (known == m_words.constEnd())
            known = m_words.insert(QString(word.constData(), word.size()), m_fm.horizontalAdvance(word));
        return *known;
    }

    static constexpr signed char kUnknown = -1;
    QFontMetricsF m_fm;
    std::array<signed char, 256> m_plain;
    qreal m_space = 0;
    QHash<QString, qreal> m_words;
};

} // namespace

// Each call starts with empty tables of words and line heights, so for many rows one call of
// FitRowHeights is much cheaper than a loop over this.
void SpreadGrid::FitRowHeight(int row) { FitRowHeights(row, row); }

void SpreadGrid::FitRowHeights(int firstRow, int lastRow)
{
    // The range is cut to the rows that exist, and an empty one is left alone.
    firstRow = qMax(1, firstRow);
    lastRow = qMin(lastRow, MaxRows());
    if (firstRow > lastRow)
        return;
    const QFontMetrics fm(font());
    // Each row starts from the default height. That is its least height, and a row without wrapped
    // text goes back to it even if it was taller before.
    std::vector<int> heights(size_t(lastRow - firstRow + 1), verticalHeader()->defaultSectionSize());
    PlainWrap plain(font());
    // The height of n lines, laid out once for each n that comes.
    std::vector<int> heightOfLines;
    auto linesHeight = [&](int n) {
        // Entry n holds the height of n lines, and 0 means not measured yet. For 3 lines the text
        // "x\nx\nx" is laid out, with the same 6 pixels added as for texts laid out in full.
        if (size_t(n) >= heightOfLines.size())
            heightOfLines.resize(size_t(n) + 1, 0);
        int& h = heightOfLines[size_t(n)];
        if (h == 0) {
            QString lines = QStringLiteral("x");
            for (int k = 1; k < n; ++k)
                lines += QStringLiteral("\nx");
            h = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextWordWrap, lines).height() + 6;
        }
        return h;
    };
    for (int c = 1; c <= MaxCols(); ++c) {
        // Text in a hidden column does not make a row taller.
        if (isColumnHidden(c - 1))
            continue;
        // The room is the column's width less 8 pixels, at least 1, with a height that no text is
        // meant to reach. The heights thus fit the widths of the moment, so the column widths must
        // be set before this is called.
        const QRect room(0, 0, qMax(1, columnWidth(c - 1) - 8), 100000);
        // A text that comes again (requests of one maintenance plan) is laid out once.
        QHash<QString, int> laidOut;
        for (int r = firstRow; r <= lastRow; ++r) {
            if (!m_model->typeAt(c, r).wordWrap)
                continue;
            const QString text = Text(c, r);
            if (text.isEmpty())
                continue;
            int textHeight = 0;
            // A count of 0 means that the quick way can't tell, and the text is laid out in full.
            // Those heights are kept per column, since another column has another width.
            if (const int n = plain.lines(text, room.width()); n > 0) {
                textHeight = linesHeight(n);
            } else {
                auto known = laidOut.constFind(text);
                if (known == laidOut.constEnd())
                    known = laidOut.insert(text, fm.boundingRect(room, Qt::TextWordWrap, text).height() + 6);
                textHeight = *known;
            }
            // The tallest cell decides: texts of 20, 48 and 34 pixels make the row 48.
            int& h = heights[size_t(r - firstRow)];
            h = qMax(h, textHeight);
        }
    }
    // The rows' heading repaints once, not once a row.
    QHeaderView* heading = verticalHeader();
    // Updates are turned on again only if they were on before, so that a caller who had turned
    // them off keeps them off.
    const bool painting = heading->updatesEnabled();
    if (painting)
        heading->setUpdatesEnabled(false);
    for (int r = firstRow; r <= lastRow; ++r)
        setRowHeight(r - 1, heights[size_t(r - firstRow)]);
    if (painting)
        heading->setUpdatesEnabled(true);
}

void SpreadGrid::ReadColWidths(const QString& hkcuKey, int first, int last, const QList<double>& defaults)
{
    using namespace platform::registry;
    // Each width has its own value, named "C" and the column number, with C0 for the row heading.
    // The end is cut to the columns that exist, so the number of columns must be set first.
    for (int n = qMax(0, first); n <= last && size_t(n) < m_colUnits.size(); ++n) {
        bool ok = false;
        const double stored =
            textValue(Root::CurrentUser, hkcuKey, QStringLiteral("C") + QString::number(n)).trimmed().toDouble(&ok);
        if (ok && stored > 0 && std::isfinite(stored))
            SetColWidth(n, stored);
        else if (n - first < defaults.size())
            SetColWidth(n, defaults[n - first]);
    }
}

bool SpreadGrid::SaveColWidths(const QString& hkcuKey, int first, int last) const
{
    using namespace platform::registry;
    bool ok = true;
    // The write stands before "&& ok", so the remaining widths are still saved after one has
    // failed, and the result is true only if all were written.
    for (int n = qMax(0, first); n <= last && size_t(n) < m_colUnits.size(); ++n)
        ok = setValue(Root::CurrentUser, hkcuKey, QStringLiteral("C") + QString::number(n), TypeSz,
                      stringData(QString::number(m_colUnits[size_t(n)]))) && ok;
    return ok;
}

// Both numbers are 0 when there is no active cell.
int SpreadGrid::ActiveCol() const { return currentIndex().isValid() ? currentIndex().column() + 1 : 0; }
int SpreadGrid::ActiveRow() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }

void SpreadGrid::SetActiveCell(int col, int row)
{
    // Numbers below 1 are raised to 1, while those beyond the last column or row leave the active
    // cell as it is. LeaveCell is not emitted here: moveTo asks first and then calls this.
    const QModelIndex i = indexOf(qMax(1, col), qMax(1, row));
    if (!i.isValid())
        return;
    // In the row modes the whole row is selected along with the cell.
    const bool rows = m_mode == OperationMode::SingleSelect || m_mode == OperationMode::MultiSelect ||
                      m_mode == OperationMode::RowMode;
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                             (rows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    scrollTo(i);
}

QList<int> SpreadGrid::SelectedRows() const
{
    QList<int> rows;
    // The selection model gives the rows in the order of its ranges, so they are sorted. In the
    // other modes, RowMode included, the active row alone is the answer, or an empty list without
    // an active cell.
    if (m_mode == OperationMode::SingleSelect || m_mode == OperationMode::MultiSelect) {
        for (const QModelIndex& i : selectionModel()->selectedRows())
            rows.append(i.row() + 1);
        std::sort(rows.begin(), rows.end());
    } else if (ActiveRow() > 0) {
        rows.append(ActiveRow());
    }
    return rows;
}

void SpreadGrid::SelectRow(int row)
{
    if (row >= 1 && row <= MaxRows())
        selectRow(row - 1);
}

void SpreadGrid::SetOperationMode(OperationMode mode)
{
    m_mode = mode;
    applySelectionMode();
}

void SpreadGrid::applySelectionMode()
{
    // RowMode and SingleSelect look the same to the view. They differ in cellEditable and in the
    // mouse and Space handling, where RowMode still allows input.
    switch (m_mode) {
    case OperationMode::Normal:
    case OperationMode::ReadOnly:
        setSelectionBehavior(SelectItems);
        setSelectionMode(SingleSelection);
        break;
    case OperationMode::RowMode:
    case OperationMode::SingleSelect:
        setSelectionBehavior(SelectRows);
        setSelectionMode(SingleSelection);
        break;
    case OperationMode::MultiSelect:
        setSelectionBehavior(SelectRows);
        setSelectionMode(ExtendedSelection);
        break;
    }
}

void SpreadGrid::SetRedraw(bool on)
{
    // The calls do not nest: after two calls with false, one with true turns the drawing on again.
    if (m_redraw == on)
        return;
    m_redraw = on;
    viewport()->setUpdatesEnabled(on);
    m_model->setSuspended(!on);
    if (!on)
        return;
    // Lay the grid out now (row count, scroll range, whether a scroll bar shows), so
    // that the one paint that follows shows the rows in their place; left to the
    // event loop, the cells would be painted once and again when the scroll bar
    // appears. A grid not on screen is laid out when it is shown.
    if (!isVisible())
        return;
    executeDelayedItemsLayout();
    // Sent directly rather than posted, so the layout is finished before the repaint is asked for.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
    viewport()->update();
}

QModelIndex SpreadGrid::indexOf(int col, int row) const
{
    // Turns numbers from 1 into an index from 0; anything outside the grid, headings included,
    // gives an invalid index.
    if (col < 1 || row < 1 || col > MaxCols() || row > MaxRows())
        return {};
    return m_model->index(row - 1, col - 1);
}

bool SpreadGrid::cellEditable(const QModelIndex& index) const
{
    // Tells whether a text or list editor may open. Check boxes and buttons count as not editable
    // because Space and the mouse work them without an editor.
    if (!index.isValid() || m_mode == OperationMode::ReadOnly || m_mode == OperationMode::SingleSelect ||
        m_mode == OperationMode::MultiSelect)
        return false;
    const int col = index.column() + 1, row = index.row() + 1;
    const CellKind kind = m_model->typeAt(col, row).kind;
    return !m_model->locked(col, row) && kind != CellKind::Static && kind != CellKind::CheckBox &&
           kind != CellKind::Button;
}

bool SpreadGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Refuses the triggers that the view's own handlers use. Calls written as QTableView::edit go
    // past this test, and there the base view goes by the item flags the model gives.
    if (trigger != AllEditTriggers || !cellEditable(index))
        return false;
    return QTableView::edit(index, trigger, event);
}

bool SpreadGrid::moveTo(const QModelIndex& target)
{
    // Returns true when the target is the active cell at the end, also when it was so already, in
    // which case no signal is sent. An invalid target or a refusal gives false, so callers can
    // pass the result of nextCell or cellBelow unchecked.
    if (!target.isValid())
        return false;
    const QModelIndex cur = currentIndex();
    if (cur == target)
        return true;
    if (cur.isValid()) {
        // The handler refuses the move by setting this to true through the reference.
        bool cancel = false;
        emit LeaveCell(cur.column() + 1, cur.row() + 1, target.column() + 1, target.row() + 1, cancel);
        if (cancel)
            return false;
    }
    // The target is passed as numbers, so its range is checked again after the handler has run.
    SetActiveCell(target.column() + 1, target.row() + 1);
    return true;
}

QModelIndex SpreadGrid::nextCell(const QModelIndex& from, bool backwards) const
{
    // Walks along the rows and wraps at their ends. With 3 columns, the cell after row 0, column 2
    // is row 1, column 0, and backwards the other way round. Before the first or after the last
    // cell the result is invalid, which callers use to pass the focus on. Hidden rows and columns
    // are skipped, locked cells are not.
    const int rows = MaxRows(), cols = MaxCols();
    if (!from.isValid() || rows == 0 || cols == 0)
        return {};
    int r = from.row(), c = from.column();
    for (int guard = rows * cols; guard > 0; --guard) {
        c += backwards ? -1 : 1;
        if (c >= cols) { c = 0; ++r; }
        if (c < 0) { c = cols - 1; --r; }
        if (r < 0 || r >= rows)
            return {};
        if (!isRowHidden(r) && !isColumnHidden(c))
            return m_model->index(r, c);
    }
    return {};
}

QModelIndex SpreadGrid::cellBelow(const QModelIndex& from) const
{
    // Hidden rows are passed over; from the last shown row the result is invalid, and moveTo then
    // stays put.
    for (int r = from.row() + 1; r < MaxRows(); ++r)
        if (!isRowHidden(r))
            return m_model->index(r, from.column());
    return {};
}

void SpreadGrid::commitUserText(const QModelIndex& index, const QString& text)
{
    const int col = index.column() + 1, row = index.row() + 1;
    const CellType& t = m_model->typeAt(col, row);
    QString s = text;
    // A choice from a fixed list is left as it is, so that it still matches its item; whatever can
    // be typed freely is filtered.
    if (t.kind != CellKind::ComboBox || t.editable)
        s = platform::withoutControlCharacters(s);
    if (t.kind == CellKind::Edit) {
        // Upper case comes before the limit because it can lengthen a text: "Maß" becomes "MASS",
        // which a limit of 3 must still cut.
        if (t.upperCase)
            s = s.toUpper();
        if (t.maxLength > 0)
            s = platform::leftCharacters(s, t.maxLength);
    }
    bool changed = false;
    // InvalidInput carries the text as the user entered it, not the filtered one. Change is sent
    // only when the model says that the cell's content changed.
    if (!m_model->write(col, row, s, &changed)) {
        emit InvalidInput(col, row, text);
        return;
    }
    if (changed)
        emit Change(col, row);
}

void SpreadGrid::userToggle(const QModelIndex& index)
{
    const int col = index.column() + 1, row = index.row() + 1;
    // The caller has checked the lock and the mode. The new state is written before the signals,
    // so handlers already read the new value; CheckToggled comes before Change.
    const bool checked = !Checked(col, row);
    m_model->write(col, row, checked ? QStringLiteral("1") : QStringLiteral("0"));
    emit CheckToggled(col, row, checked);
    emit Change(col, row);
}

void SpreadGrid::userButton(const QModelIndex& index)
{
    emit ButtonClicked(index.column() + 1, index.row() + 1);
}

void SpreadGrid::openEditorWith(const QModelIndex& index, const QString& typed)
{
    // The text must be ready before the editor opens, because the view calls the delegate's
    // setEditorData while opening it.
    m_pendingTyped = typed;
    m_pendingTypedSet = true;
    m_delegate->popupOnOpen = false;
    if (!QTableView::edit(index, AllEditTriggers, nullptr)) {
        // No editor took the text, so it is dropped; otherwise the next one opened would start
        // with it.
        m_pendingTypedSet = false;
        return;
    }
    // The view selects an opened editor's text; typing goes on after the key.
    QLineEdit* le = qobject_cast<QLineEdit*>(m_delegate->lastEditor.data());
    // For an editable combo box the inner line edit is meant. A fixed list has none, the pointer
    // is null, and nothing is left to do.
    if (auto* cb = qobject_cast<QComboBox*>(m_delegate->lastEditor.data()))
        le = cb->lineEdit();
    if (le) {
        le->deselect();
        le->end(false);
    }
}

bool SpreadGrid::emitKeyDown(QKeyEvent* event)
{
    // Returns true when the host has swallowed the key by setting it to 0 in KeyDown or KeyPress.
    // Only 0 is looked at: another value written by a handler does not change what the grid does
    // with the key.
    int key = event->key();
    emit KeyDown(key, event->modifiers());
    if (key == 0)
        return true;
    const QString text = event->text();
    // Enter, Tab and the cursor keys have no printable text and raise KeyDown alone.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        int code = text.at(0).unicode();
        emit KeyPress(code);
        if (code == 0)
            return true;
    }
    return false;
}

void SpreadGrid::keyPressEvent(QKeyEvent* event)
{
    // The host is asked before anything else, so it can suppress even cursor keys and Tab.
    if (emitKeyDown(event))
        return;
    const QModelIndex cur = currentIndex();
    // Keys on the number pad carry a modifier of their own, which must not make them differ from
    // the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && m_processTab) {
        const bool back = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        const QModelIndex next = nextCell(cur, back);
        // When there is no further cell the focus leaves the grid. The scroll area's version is
        // called because the item view's own would turn the step into another Tab key press and
        // end up here again.
        if (next.isValid())
            moveTo(next);
        else
            QAbstractScrollArea::focusNextPrevChild(!back);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cur.isValid()) {
        // Without a move set for Enter, it opens the editor of the active cell. Otherwise it goes
        // down a row or on to the next cell, and stays where there is none.
        if (m_enterAction == EnterAction::None)
            QTableView::edit(cur, AllEditTriggers, nullptr);
        else
            moveTo(m_enterAction == EnterAction::Down ? cellBelow(cur) : nextCell(cur, false));
        return;
    }
    if (key == Qt::Key_F2 && cur.isValid()) {
        m_delegate->popupOnOpen = false;
        QTableView::edit(cur, AllEditTriggers, nullptr);
        return;
    }
    // Space works a check box or a button. On other kinds of cell it goes on to the code below and
    // counts as typed text.
    if (cur.isValid() && key == Qt::Key_Space && !m_model->locked(cur.column() + 1, cur.row() + 1) &&
        m_mode != OperationMode::ReadOnly && m_mode != OperationMode::SingleSelect &&
        m_mode != OperationMode::MultiSelect) {
        const CellKind kind = m_model->typeAt(cur.column() + 1, cur.row() + 1).kind;
        if (kind == CellKind::CheckBox) {
            userToggle(cur);
            return;
        }
        if (kind == CellKind::Button) {
            userButton(cur);
            return;
        }
    }
    const QString text = event->text();
    // Printable keys end here even when the cell can't be edited, because the base view would take
    // them for a keyboard search and move the active cell. Ctrl and Alt combinations are not
    // typing and are left to the view.
    if (cur.isValid() && !text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (cellEditable(cur))
            openEditorWith(cur, text);
        return;
    }
    // The cursor keys are translated here so that their moves go through moveTo; the base view
    // would change the active cell without emitting LeaveCell.
    CursorAction action;
    switch (key) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    // Extending a selection with Shift or Ctrl is left to the view, so LeaveCell is not raised for
    // those moves.
    if (m_mode == OperationMode::MultiSelect && (mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
        QTableView::keyPressEvent(event);
        return;
    }
    // moveCursor only works out the target. At the grid's edge that is the active cell itself, and
    // moveTo then does nothing.
    const QModelIndex target = moveCursor(action, event->modifiers());
    if (target.isValid())
        moveTo(target);
}

void SpreadGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    // Other buttons neither move the active cell nor select; a right click is reported by
    // contextMenuEvent.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Cleared first, so that after a refused move, or a press beside the cells, the release finds
    // no pressed cell and sends no Click.
    m_pressed = QModelIndex();
    if (!idx.isValid())
        return;
    if (idx != currentIndex() && !moveTo(idx)) {
        event->accept();
        return;
    }
    m_pressed = idx;
    // In the other modes moveTo has already selected what is needed. Here the view's own handling
    // is added for its extended selection.
    if (m_mode == OperationMode::MultiSelect)
        QTableView::mousePressEvent(event);
    viewport()->update(visualRect(idx));
}

void SpreadGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    const QModelIndex pressed = m_pressed;
    m_pressed = QModelIndex();
    // A click counts only when press and release fall on the same cell, so dragging off a button
    // cancels it. The pressed cell is repainted to raise the button again.
    if (event->button() != Qt::LeftButton || !idx.isValid() || idx != pressed) {
        if (pressed.isValid())
            viewport()->update(visualRect(pressed));
        return;
    }
    viewport()->update(visualRect(idx));
    const int col = idx.column() + 1, row = idx.row() + 1;
    // The same conditions as for Space in keyPressEvent; the two must be kept alike. Click is
    // emitted whether or not the cell is usable.
    const bool usable = !m_model->locked(col, row) && m_mode != OperationMode::ReadOnly &&
                        m_mode != OperationMode::SingleSelect && m_mode != OperationMode::MultiSelect;
    const CellKind kind = m_model->typeAt(col, row).kind;
    if (usable && kind == CellKind::CheckBox)
        userToggle(idx);
    else if (usable && kind == CellKind::Button)
        userButton(idx);
    emit Click(col, row);
    // The handler may have made the cell a combo (or changed the active cell).
    if (currentIndex() == idx && m_model->typeAt(col, row).kind == CellKind::ComboBox && cellEditable(idx) &&
        state() != EditingState) {
        // The list drops down for an editor opened by this click only. createEditor reads the flag
        // during the call, so it can be set back right after.
        m_delegate->popupOnOpen = true;
        QTableView::edit(idx, AllEditTriggers, nullptr);
        m_delegate->popupOnOpen = false;
    }
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !idx.isValid())
        return;
    // The handler runs first and may move the active cell or open an editor itself, hence the
    // tests that follow. A double click does not set m_pressed, so the release after it sends no
    // second Click.
    emit DblClick(idx.column() + 1, idx.row() + 1);
    if (currentIndex() == idx && state() != EditingState) {
        // A combo box opens with its list down, other cells with the plain text editor.
        m_delegate->popupOnOpen = m_model->typeAt(idx.column() + 1, idx.row() + 1).kind == CellKind::ComboBox;
        QTableView::edit(idx, AllEditTriggers, nullptr);
        m_delegate->popupOnOpen = false;
    }
}

void SpreadGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The viewport's event, in viewport coordinates.
    const QModelIndex idx = indexAt(event->pos());
    if (idx.isValid())
        emit RightClick(idx.column() + 1, idx.row() + 1, event->globalPos());
    // Accepted even beside the cells, so the event does not go on to the parent widget.
    event->accept();
}

void SpreadGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base view gets no hint, as it would otherwise move the active cell itself, past
    // LeaveCell, and open the next editor. The real hint is acted on below, through moveTo.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex cur = currentIndex();
    switch (hint) {
    case QAbstractItemDelegate::EditNextItem:
    case QAbstractItemDelegate::EditPreviousItem: {
        const bool back = hint == QAbstractItemDelegate::EditPreviousItem;
        // The editor is closed and its text committed by now, so a handler of LeaveCell sees the
        // new value. After the last cell the focus leaves the grid, as it does for Tab without an
        // editor.
        const QModelIndex next = nextCell(cur, back);
        if (next.isValid())
            moveTo(next);
        else
            QAbstractScrollArea::focusNextPrevChild(!back);
        break;
    }
    case QAbstractItemDelegate::SubmitModelCache:
        // Only Enter moves; the view also closes editors so when the active cell moves.
        if (!m_enterCommit)
            break;
        // With EnterAction::None the active cell stays where it is, and so it does on the last row
        // or cell.
        if (m_enterAction == EnterAction::Down)
            moveTo(cellBelow(cur));
        else if (m_enterAction == EnterAction::Next)
            moveTo(nextCell(cur, false));
        break;
    default:
        break;
    }
}

bool SpreadGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The editors' keys come through here, since createEditor installs the grid as a filter. The
    // viewport's own events are left to the base class.
    if (event->type() == QEvent::KeyPress && watched != viewport()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (emitKeyDown(key))
            return true;
        // Enter commits at once, then moves (the view's own handling would
        // move first and commit later).
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                // The signals below run closeEditor before they return, so the flag is up just for
                // that call and tells this Enter from the other closings with the same hint. The
                // commit must come before the close, so that the value is in the model when
                // LeaveCell is emitted.
                m_enterCommit = true;
                emit m_delegate->commitData(w);
                emit m_delegate->closeEditor(w, QAbstractItemDelegate::SubmitModelCache);
                m_enterCommit = false;
                return true;
            }
        }
        // Up and Down in a text editor commit it and move, as on the grid.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && qobject_cast<QLineEdit*>(watched) &&
            !qobject_cast<QComboBox*>(static_cast<QWidget*>(watched)->parentWidget())) {
            // The line edit inside an editable combo box is excluded above, because there Up and
            // Down step through the items. The target is worked out after the commit and goes
            // through moveTo, so LeaveCell can refuse it; the text is committed even then.
            auto* w = static_cast<QWidget*>(watched);
            emit m_delegate->commitData(w);
            emit m_delegate->closeEditor(w, QAbstractItemDelegate::NoHint);
            moveTo(moveCursor(key->key() == Qt::Key_Up ? MoveUp : MoveDown, Qt::NoModifier));
            return true;
        }
        // Tab and Shift+Tab leave the grid's editor only while ProcessTab is on.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !m_processTab) {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                emit m_delegate->commitData(w);
                emit m_delegate->closeEditor(w, QAbstractItemDelegate::NoHint);
                // Forward only for Tab without Shift. The close above gave no hint, so the active
                // cell stays as the focus leaves.
                QAbstractScrollArea::focusNextPrevChild(key->key() == Qt::Key_Tab &&
                                                         !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
    }
    // Keys not handled above go on to the base view and, if it lets them pass, to the editor.
    return QTableView::eventFilter(watched, event);
}
