/*
 * Lets the user pick a code from a database table, narrow the list by a search or add a new code.
 * The caller sets sMode first: "2" for a table it names itself, "F" for floors, "R" for rooms.
 * Showing the dialog queues Form_Activate, which calls LoadData; loadRows then gives the SQL from
 * RecordSource to datLookup, and frmLookupGridModel maps the fields onto the columns of the view.
 * Search and Clear change sWhere and pass through LoadData again. The outcome lies in bCancel and
 * the sReturn members, to be read after the dialog has closed.
 */
#include "dialogs/frmLookup.h"

#include "core/ChildForm.h"
#include "core/Dialect.h"
#include "core/MainWindowLink.h"

#include "core/HelpPages.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "dialogs/frmLookupNew.h"
#include "platform/odbcmodel.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "widgets/TextFit.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <memory>

namespace {

// The form's fixed positions and sizes are written in twips, 1440 to the inch.
int tw(int twips) { return modZTQ::TwipsToPixels(twips); }

// The measures of the font the lists use, kept while it stays the same.
TextFit& textFit(const QFont& font)
{
    static std::unique_ptr<TextFit> kept;
    // A call with another font replaces the kept object, so a reference from an earlier call must
    // not be held across it.
    if (!kept || kept->font() != font)
        kept = std::make_unique<TextFit>(font);
    return *kept;
}

} // namespace

// The eight columns of the list over the rows of the data source: each
// column bound to one field of the record source (or to none), its heading
// kept apart from the data. Rows come from the source as the view asks.
class frmLookupGridModel : public QAbstractTableModel {
public:
    frmLookupGridModel(platform::odbc::DataSourceModel* source, QObject* parent)
        : QAbstractTableModel(parent), m_source(source)
    {
        // Resets and insertions of the source are passed on as this model's own, each begin paired
        // with its end, so that the view follows a refresh and each fetched block. Other changes
        // of the source, such as removed rows, are not forwarded.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    }

    std::array<QString, frmLookup::kColumns> headings;
    std::array<QString, frmLookup::kColumns> fields;   // "" for an unbound column

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no rows below them.
        return parent.isValid() ? 0 : m_source->rowCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : frmLookup::kColumns;
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        // The tooltip repeats the cell's text, so a value cut off by a narrow column can still be
        // read.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < frmLookup::kColumns ? headings[size_t(section)] : QString();
        return section + 1;
    }
    bool canFetchMore(const QModelIndex& parent) const override
    {
        return !parent.isValid() && m_source->canFetchMore(QModelIndex());
    }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid())
            return;
        m_source->fetchMore(QModelIndex());
        // A block that could not be read ends the list where it is; the user
        // learns why once the view is done with its own work.
        const platform::odbc::Error& e = m_source->lastError();
        // One message for each load, because the view may ask for more rows again and again while
        // the user scrolls. loadRows clears the flag through resetReported before it refreshes.
        if (!e.isEmpty() && !m_reported) {
            m_reported = true;
            // Copied now, as the error object belongs to the source and may hold something else by
            // the time the timer fires.
            const QString text = e.text();
            const QString number = QString::number(DbErrorNumber(platform::odbc::Operation::Query, e));
            QTimer::singleShot(0, this, [text, number] {
                modZTQ::ShowAppError(QStringLiteral("Cannot read the list."), QStringLiteral("frmLookup.LoadData"), text,
                                     number, 0);
            });
        }
    }
    void resetReported() { m_reported = false; }

    // Rows and columns count from 0 here, unlike in CellText. A column with no field gives an
    // empty text without asking the source.
    QString text(int row, int col) const
    {
        if (col < 0 || col >= frmLookup::kColumns || fields[size_t(col)].isEmpty())
            return {};
        return m_source->text(row, fields[size_t(col)]);
    }

private:
    platform::odbc::DataSourceModel* m_source;
    bool m_reported = false;
};

frmLookup::frmLookup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLookup"));
    HelpPages::SetPage(this, QStringLiteral("lookup.html"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(5700), tw(4995));

    // Starts without a connection; LoadData supplies it before the rows are read.
    datLookup = new platform::odbc::DataSourceModel(nullptr, this);
    datLookup->setObjectName(QStringLiteral("datLookup"));
    m_grid = new frmLookupGridModel(datLookup, this);

    spdLookup = new QTableView(this);
    spdLookup->setObjectName(QStringLiteral("spdLookup"));
    spdLookup->setGeometry(tw(120), tw(120), tw(4095), tw(3615));
    spdLookup->setModel(m_grid);
    spdLookup->setSelectionBehavior(QAbstractItemView::SelectRows);
    spdLookup->setSelectionMode(QAbstractItemView::SingleSelection);
    spdLookup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    spdLookup->setWordWrap(false);
    spdLookup->setAlternatingRowColors(false);
    spdLookup->verticalHeader()->setDefaultSectionSize(spdLookup->fontMetrics().height() + 4);
    spdLookup->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    spdLookup->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    spdLookup->horizontalHeader()->setHighlightSections(false);
    spdLookup->horizontalHeader()->setSectionsClickable(false);

    auto button = [this](const QString& name, const QString& caption, int left, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(tw(left), tw(top), tw(1215), tw(375));
        // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
        // would then take the Enter key from cmdApply.
        b->setAutoDefault(false);
        return b;
    };
    cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), 4440, 120);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), 4440, 600);
    cmdHelp = button(QStringLiteral("cmdHelp"), QStringLiteral("&Help"), 4440, 1080);
    cmdHelp->setVisible(false);
    cmdNew = button(QStringLiteral("cmdNew"), QStringLiteral("&New"), 4440, 1800);
    cmdNew->setEnabled(false);

    Frame1 = new QGroupBox(QStringLiteral("&Search"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(120), tw(3840), tw(3135), tw(1035));
    txtPrefix = new QLineEdit(Frame1);
    txtPrefix->setObjectName(QStringLiteral("txtPrefix"));
    txtPrefix->setGeometry(tw(120), tw(240), tw(2895), tw(300));
    cmdApply = new QPushButton(QStringLiteral("Search"), Frame1);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setGeometry(tw(120), tw(600), tw(1215), tw(325));
    cmdApply->setDefault(true);
    cmdClear = new QPushButton(QStringLiteral("Clear"), Frame1);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setGeometry(tw(1800), tw(600), tw(1215), tw(325));
    cmdClear->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    // Passed on counted from 1, the way RowCount, CellText and ActiveRow number the rows.
    connect(spdLookup, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { spdLookup_Click(index.row() + 1); });
    // Each further block of rows fetched as the user scrolls may widen a
    // column; only the new rows are measured.
    connect(m_grid, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { WidenForRows(first, last); });
    txtPrefix->installEventFilter(this);

    // Noted before the dialog is shown and takes the focus, so that done can give both back.
    m_callerWindow = MainLink::ActiveChild();
    m_callerFocus = QApplication::focusWidget();
    Form_Load();
}

frmLookup::~frmLookup() = default;

void frmLookup::Form_Load()
{
    // The list stays hidden until loadRows has set up its columns. Of the two flags, m_bFirstLoad
    // makes loadRows set the headings and m_bFirstActivate lets Form_Activate run once.
    spdLookup->setVisible(false);
    m_bFirstLoad = true;
    m_bFirstActivate = true;
}

void frmLookup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done once, so that a dialog shown again stays where the user has moved it.
    if (!m_bCentred) {
        m_bCentred = true;
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect avail = s->availableGeometry();
            move(avail.center() - QPoint(width() / 2, height() / 2));
        }
    }
    // The list loads once the dialog is on screen, so it paints first.
    if (m_bFirstActivate)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmLookup::Form_Activate()
{
    // Several shows may each have queued this call, and the flag lets only the first through. A
    // second run would also split fields that have already lost their heading part, and the bare
    // field name would replace the heading.
    if (!m_bFirstActivate)
        return;
    m_bFirstActivate = false;

    if (sMode == QLatin1String("2")) {
        // "field;Heading": the heading goes to the column, the field stays.
        auto split = [this](QString& member, int col) {
            // "name;Floor Name" leaves "name" in the member and puts "Floor Name" above the
            // column; without a semicolon the field name serves as both. This has to come before
            // LoadData, because RecordSource writes sDesc into the SQL.
            const qsizetype semi = member.indexOf(QLatin1Char(';'));
            if (semi < 0) {
                m_grid->headings[size_t(col)] = member;
            } else {
                m_grid->headings[size_t(col)] = member.mid(semi + 1);
                member = member.left(semi);
            }
        };
        split(sDesc, 0);
        split(sDesc2, 1);
        emit m_grid->headerDataChanged(Qt::Horizontal, 0, 1);
    }

    platform::yield();
    LoadData();
    if (bEnabledNew)
        cmdNew->setEnabled(true);
    // LoadData closes the dialog when sMode is none of the known modes, so it may be hidden by
    // now.
    if (isVisible())
        txtPrefix->setFocus();
}

QString frmLookup::heading(int col) const
{
    // Columns count from 1; a number out of range gives an empty text.
    return col >= 1 && col <= kColumns ? m_grid->headings[size_t(col - 1)] : QString();
}

void frmLookup::LoadData()
{
    datLookup->setConnection(goDB().DataConnection());

    // The column, counted from 1, whose heading names the search. It has to be the one that
    // RecordSource compares with sWhere: the first description for "2", the floor code for "F",
    // the room code for "R".
    int searched = 0;
    if (sMode == QLatin1String("2")) {
        LoadData2Col();
        searched = 1;
    } else if (sMode == QLatin1String("F")) {
        LoadDataFloor();
        searched = 2;
    } else if (sMode == QLatin1String("R")) {
        LoadDataRoom();
        searched = 3;
    } else {
        cmdCancel_Click();
        return;
    }
    Frame1->setTitle(QStringLiteral("&Search on ") + heading(searched));
    // Later loads keep the headings and the hidden columns and change only the rows.
    m_bFirstLoad = false;
}

void frmLookup::ClearSpread()
{
    datLookup->clear();
}

void frmLookup::LoadData2Col()
{
    loadRows(QStringLiteral("2"));
}

void frmLookup::LoadDataFloor()
{
    loadRows(QStringLiteral("F"));
}

void frmLookup::LoadDataRoom()
{
    loadRows(QStringLiteral("R"));
}

void frmLookup::loadRows(const QString& mode)
{
    platform::WaitCursor wait;

    if (m_bFirstLoad) {
        auto& h = m_grid->headings;
        // Mode "2" sets nothing here, as Form_Activate has already taken its headings from the
        // caller's fields. The array elements not listed become empty.
        if (mode == QLatin1String("F")) {
            h = {QStringLiteral("Building Code"), QStringLiteral("Floor Code"), QStringLiteral("Floor Name")};
        } else if (mode == QLatin1String("R")) {
            h = {QStringLiteral("Building Code"), QStringLiteral("Floor Code"), QStringLiteral("Room Code"),
                 QStringLiteral("Room Type")};
        }
        emit m_grid->headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
        // The columns after these stay in the model though the view hides them; cmdOK_Click reads
        // the codes from there.
        const int shown = mode == QLatin1String("2") ? 2 : mode == QLatin1String("F") ? 3 : 4;
        for (int c = 0; c < kColumns; ++c)
            spdLookup->setColumnHidden(c, c >= shown);
    }

    // The old rows go first, so that they are not read through the new bindings set below.
    ClearSpread();
    datLookup->setRecordSource(RecordSource());

    // The fields bound to the columns: the hidden ones that OK reads, then
    // the visible ones.
    auto& f = m_grid->fields;
    // These indexes count from 0 while CellText counts from 1: f[4] is read back as cell 5, f[5]
    // as cell 6 and f[6] as cell 7. A change here must be matched in cmdOK_Click.
    f = {};
    if (mode == QLatin1String("2")) {
        f[4] = sKey;
        f[0] = sDesc;
        f[1] = sDesc2;
    } else if (mode == QLatin1String("F")) {
        f[4] = QStringLiteral("bl_id");
        f[5] = QStringLiteral("fl_id");
        f[0] = QStringLiteral("bl_id");
        f[1] = QStringLiteral("fl_id");
        f[2] = QStringLiteral("name");
    } else {
        f[4] = QStringLiteral("bl_id");
        f[5] = QStringLiteral("fl_id");
        f[6] = QStringLiteral("rm_id");
        f[0] = QStringLiteral("bl_id");
        f[1] = QStringLiteral("fl_id");
        f[2] = QStringLiteral("rm_id");
        f[3] = QStringLiteral("rm_std");
    }

    // Only the bound fields are read and kept: the list holds the texts it
    // shows and the codes OK returns, not whole rows.
    QStringList kept;
    for (const QString& field : f)
        if (!field.isEmpty())
            kept << field;
    datLookup->setKeptColumns(kept);

    spdLookup->setVisible(true);
    m_grid->resetReported();
    if (!datLookup->refresh()) {
        // The list stays empty; the user learns why and can still cancel.
        const auto& e = datLookup->lastError();
        modZTQ::ShowAppError(QStringLiteral("Cannot read the list."), QStringLiteral("frmLookup.LoadData"),
                             e.text(),
                             QString::number(DbErrorNumber(platform::odbc::Operation::Query, e)),
                             0);
    }
    // With the first row current, OK works at once, without a click in the list.
    if (m_grid->rowCount() > 0)
        spdLookup->setCurrentIndex(m_grid->index(0, 0));
    SetColumnWidth();
}

QString frmLookup::RecordSource() const
{
    QString sql;
    if (sMode == QLatin1String("2")) {
        // In upper case, so that the comparisons with "WR" hold however the caller wrote the name.
        const QString table = sTable.toUpper();
        sql = QStringLiteral("SELECT * FROM ") + table;
        if (!sWhere.isEmpty()) {
            // A contains search on the text as typed: its apostrophes doubled,
            // its wildcards taken literally.
            // The caller's condition still holds: it may be the login's
            // department filter, which a search must not lift.
            if (sWhereExt.isEmpty())
                sql += QStringLiteral(" where ") + CurrentDialect().likeContains(sDesc, sWhere);
            else
                sql += QStringLiteral(" where (") + CurrentDialect().likeContains(sDesc, sWhere) +
                       QStringLiteral(") and (") + sWhereExt + QStringLiteral(")");
        } else if (!sWhereExt.isEmpty()) {
            sql += QStringLiteral(" where ") + sWhereExt;
            if (table == QLatin1String("WR"))
                sql += QStringLiteral(" and tvn_wr_type is null");
        } else if (table == QLatin1String("WR")) {
            sql += QStringLiteral(" where tvn_wr_type is null");
        }
        // This order needs a table with both fm_contact and em_id; otherwise the first description
        // field sorts the list.
        if (bFMContactsFirst)
            sql += QStringLiteral(" ORDER BY fm_contact desc, em_id");
        else
            sql += QStringLiteral(" ORDER BY ") + sDesc;
        return sql;
    }

    const bool floors = sMode == QLatin1String("F");
    sql = floors ? QStringLiteral("SELECT * FROM FL") : QStringLiteral("SELECT * FROM RM");
    if (sWhere.isEmpty()) {
        QString cond;
        if (!sBl.isEmpty())
            cond += QStringLiteral("(bl_id='") + modZTQ::SqlEscape(sBl) + QStringLiteral("') and ");
        if (!floors && !sFl.isEmpty())
            cond += QStringLiteral("(fl_id='") + modZTQ::SqlEscape(sFl) + QStringLiteral("') and ");
        // Each condition ends in " and ", and cutting four characters drops the last "and ". For
        // rooms with sBl "HQ" and sFl "01" this gives WHERE ((bl_id='HQ') and (fl_id='01') ).
        if (!cond.isEmpty())
            sql += QStringLiteral(" WHERE (") + cond.left(cond.size() - 4) + QStringLiteral(")");
    } else {
        // Unlike the contains search of mode "2", the text typed must equal the whole floor or
        // room code.
        sql += (floors ? QStringLiteral(" where fl_id = '") : QStringLiteral(" where rm_id = '"))
               + modZTQ::SqlEscape(sWhere) + QStringLiteral("'");
    }
    sql += floors ? QStringLiteral(" order by bl_id, fl_id") : QStringLiteral(" order by bl_id, fl_id, rm_id");
    return sql;
}

void frmLookup::done(int result)
{
    // The caller goes back in front before the dialog goes, so that nothing
    // of another window shows (or takes the mouse) where the dialog was, and
    // once more after any activation that the closing itself brings.
    const QPointer<ChildForm> window = m_callerWindow;
    const QPointer<QWidget> focus = m_callerFocus;
    // Holds copies and touches no member, so it can still run from the timer when the dialog is
    // gone. The QPointers turn null if the caller's window or widget has been deleted.
    const auto restore = [window, focus] {
        if (window)
            modTavrin::BringForward(window);
        if (focus && focus->isVisible())
            focus->setFocus(Qt::OtherFocusReason);
    };
    restore();
    QDialog::done(result);
    restore();
    // With the window as its context the call is dropped if the window is destroyed first.
    if (window)
        QTimer::singleShot(0, window, restore);
}

void frmLookup::fitToColumns()
{
    const QHeaderView* header = spdLookup->horizontalHeader();
    int columns = 0;
    for (int c = 0; c < kColumns; ++c)
        if (!spdLookup->isColumnHidden(c))
            columns += header->sectionSize(c);
    // The width at which all shown columns are visible at once, with room kept for the vertical
    // scroll bar even while there is none.
    const int need = columns + spdLookup->verticalHeader()->width() + 2 * spdLookup->frameWidth()
                     + spdLookup->verticalScrollBar()->sizeHint().width();
    int extra = need - spdLookup->width();
    // Growth stops at the width the screen has left; columns beyond that are reached by scrolling
    // sideways.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        extra = qMin(extra, s->availableGeometry().width() - width());
    // The dialog grows but does not shrink, so a search with short results leaves its size alone.
    if (extra <= 0)
        return;
    // With a need of 460 and a list 400 wide, extra is 60: the list and the dialog become 60
    // wider, the buttons move 60 to the right, and the dialog moves 30 to the left to stay
    // centred.
    spdLookup->resize(spdLookup->width() + extra, spdLookup->height());
    for (QPushButton* b : {cmdOK, cmdCancel, cmdHelp, cmdNew})
        b->move(b->x() + extra, b->y());
    setFixedSize(width() + extra, height());
    move(x() - extra / 2, y());
}

void frmLookup::SetColumnWidth()
{
    QHeaderView* header = spdLookup->horizontalHeader();
    for (int c = 0; c < kColumns; ++c) {
        if (spdLookup->isColumnHidden(c))
            continue;
        // The cast is needed because sizeHintForColumn is public in QAbstractItemView but
        // protected in QTableView. The heading counts as well, so that it is not cut off above
        // short values.
        const int need = qMax(static_cast<QAbstractItemView*>(spdLookup)->sizeHintForColumn(c), header->sectionSizeHint(c));
        // m_widths keeps the widest need met so far, and a later load with shorter texts does not
        // narrow the column.
        if (need > m_widths[size_t(c)])
            m_widths[size_t(c)] = need;
        spdLookup->setColumnWidth(c, m_widths[size_t(c)]);
    }
    fitToColumns();
}

void frmLookup::WidenForRows(int first, int last)
{
    // Measuring the whole column again on every block made scrolling through
    // a long list spend most of its time on widths; a text of the new rows
    // needs its own advance and the cell's margins. A text that surely fits
    // the column as it is is not laid out: reading a long list to its end
    // otherwise spent a third of its time laying out texts that fit.
    const QFontMetrics fm(spdLookup->font());
    TextFit& quick = textFit(spdLookup->font());
    // The space the style leaves on both sides of a cell's text: a focus frame margin of 2 gives 2
    // * (2 + 1) = 6 pixels.
    const int margins = 2 * (spdLookup->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, spdLookup) + 1);
    for (int c = 0; c < kColumns; ++c) {
        if (spdLookup->isColumnHidden(c))
            continue;
        int need = 0;
        for (int r = first; r <= last; ++r) {
            const QString text = m_grid->text(r, c);
            // With a column of 100 and margins of 6 a text has 94 pixels. One of 110 raises need
            // to 116, and the later texts of the block are then tested against 110.
            if (quick.fits(text, qMax(need, m_widths[size_t(c)]) - margins))
                continue;
            need = qMax(need, fm.horizontalAdvance(text) + margins);
        }
        // Only the column widens here; the dialog keeps its size while the user scrolls.
        if (need > m_widths[size_t(c)]) {
            m_widths[size_t(c)] = need;
            spdLookup->setColumnWidth(c, need);
        }
    }
}

int frmLookup::RowCount() const
{
    return m_grid->rowCount();
}

QString frmLookup::CellText(int row, int col) const
{
    // Row 0 is the heading row. Data rows and columns count from 1 and are shifted to the model's
    // 0.
    if (row == 0)
        return heading(col);
    return m_grid->text(row - 1, col - 1);
}

int frmLookup::ActiveRow() const
{
    const QModelIndex current = spdLookup->currentIndex();
    // 0 means that no row is current, which cmdOK_Click answers with a message.
    return current.isValid() && current.row() < m_grid->rowCount() ? current.row() + 1 : 0;
}

void frmLookup::cmdOK_Click()
{
    const int row = ActiveRow();
    if (row == 0) {
        modZTQ::ShowMessage(QStringLiteral("Please select an item."), QStringLiteral("Lookup"), 0);
        return;
    }
    // Fixed-length character columns can come padded with blanks; the caller gets the bare code.
    auto cell = [this, row](int col) { return platform::trimmedRight(CellText(row, col)); };
    if (sMode == QLatin1String("2")) {
        sReturn = cell(5);
        sReturnS2 = cell(2);
    } else if (sMode == QLatin1String("F")) {
        sReturn_fl = cell(6);
        sReturn_bl = cell(5);
    } else if (sMode == QLatin1String("R")) {
        sReturn_rm = cell(7);
        sReturn_fl = cell(6);
        sReturn_bl = cell(5);
    }
    // The caller tells a choice from a cancelled dialog by this flag, so it is cleared only once a
    // row has been taken.
    bCancel = false;
    accept();
}

void frmLookup::spdLookup_Click(int row)
{
    // A single click chooses the row and closes the dialog. cmdOK_Click reads the view's current
    // row and not this argument; the mouse press has made the clicked row current before the
    // signal arrives.
    if (row >= 1 && row <= m_grid->rowCount())
        cmdOK_Click();
}

void frmLookup::cmdCancel_Click()
{
    sReturn.clear();
    bCancel = true;
    // The base class has to be named: this class's own reject calls this method, and an
    // unqualified call would go round without end.
    QDialog::reject();
}

void frmLookup::reject()
{
    // Esc and the window's close button arrive here, so they leave the same state behind as
    // Cancel.
    cmdCancel_Click();
}

void frmLookup::cmdApply_Click()
{
    // Taken as typed, blanks included. An empty text lifts the search and brings back the list as
    // the caller limited it.
    sWhere = txtPrefix->text();
    LoadData();
}

void frmLookup::cmdClear_Click()
{
    txtPrefix->clear();
    sWhere.clear();
    LoadData();
}

void frmLookup::cmdNew_Click()
{
    const bool floors = sMode == QLatin1String("F");
    const bool rooms = sMode == QLatin1String("R");
    // The column, counted from 1, whose heading labels the code to be typed; the heading of the
    // next column labels the second field.
    const int codeCol = floors ? 2 : rooms ? 3 : 1;

    frmLookupNew dlg(this);
    dlg.lblTop->setText(heading(codeCol));
    dlg.lblBottom->setText(heading(codeCol + 1));
    if (!bEnable2nd)
        dlg.txtBottom->setEnabled(false);
    dlg.exec();
    if (dlg.bCancel)
        return;

    // A code is stored as it is returned, without trailing blanks; an empty
    // one would add a row nobody can address, so it adds nothing.
    const QString code = platform::trimmedRight(dlg.txtTop->text());
    if (code.isEmpty())
        return;
    // A disabled second field counts as empty, whatever it shows.
    const QString second = dlg.txtBottom->isEnabled() ? dlg.txtBottom->text() : QString();
    using modZTQ::SqlEscape;

    QString sql;
    // The dialog asks for the new code but not for its place: a floor goes into building sBl and a
    // room onto floor sFl of that building, so the caller must have set these.
    if (floors) {
        sql = QStringLiteral("insert into FL (bl_id,fl_id,name) values ('") + SqlEscape(sBl) + QStringLiteral("','")
              + SqlEscape(code) + QStringLiteral("','") + SqlEscape(second) + QStringLiteral("') ");
    } else if (rooms) {
        sql = QStringLiteral("insert into RM (bl_id,fl_id,rm_id) values ('") + SqlEscape(sBl)
              + QStringLiteral("','") + SqlEscape(sFl) + QStringLiteral("','") + SqlEscape(code)
              + QStringLiteral("') ");
    } else if (bEnable2nd) {
        sql = QStringLiteral("insert into ") + sTable.toUpper() + QStringLiteral(" (") + sKey + QStringLiteral(",")
              + sDesc2 + QStringLiteral(") values ('") + SqlEscape(code) + QStringLiteral("','")
              + SqlEscape(second) + QStringLiteral("')");
    } else {
        sql = QStringLiteral("insert into ") + sTable.toUpper() + QStringLiteral(" (") + sKey
              + QStringLiteral(") values ('") + SqlEscape(code) + QStringLiteral("')");
    }
    goDB().sSqlDirect(sql);
    // The code is returned only when its row is there: added now, or there
    // before (a caller would otherwise store a code its table lacks).
    if (!goDB().bLastDirectOK && !NewRowExists(code)) {
        modZTQ::ShowMessage(QStringLiteral("The new value '") + code + QStringLiteral("' could not be added."),
                            goDB().sLastDirectError, 0);
        return;
    }

    // Floors and rooms fill the same members as cmdOK_Click does, so the caller need not tell a
    // new code from a picked one.
    if (floors) {
        sReturn_bl = platform::trimmedRight(sBl);
        sReturn_fl = code;
    } else if (rooms) {
        sReturn_bl = platform::trimmedRight(sBl);
        sReturn_fl = platform::trimmedRight(sFl);
        sReturn_rm = code;
    } else {
        sReturn = code;
    }
    bCancel = false;
    accept();
}

bool frmLookup::NewRowExists(const QString& code) const
{
    using modZTQ::SqlText;
    QString sql;
    // Looks for the row by the building and floor the insert used as well as by the code, since
    // the same floor or room code may also exist in another building.
    if (sMode == QLatin1String("F"))
        sql = QStringLiteral("select fl_id from FL where bl_id = ") + SqlText(sBl) + QStringLiteral(" and fl_id = ") +
              SqlText(code);
    else if (sMode == QLatin1String("R"))
        sql = QStringLiteral("select rm_id from RM where bl_id = ") + SqlText(sBl) + QStringLiteral(" and fl_id = ") +
              SqlText(sFl) + QStringLiteral(" and rm_id = ") + SqlText(code);
    else
        sql = QStringLiteral("select ") + sKey + QStringLiteral(" from ") + sTable.toUpper() + QStringLiteral(" where ") +
              sKey + QStringLiteral(" = ") + SqlText(code);
    clsDBINST q;
    q.sSqlTest(sql);
    return goDB().SnapshotOK(q.inst);
}

bool frmLookup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPrefix && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad; both start the search.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdApply_Click();
            return true;   // swallowed: no default button acts on it as well
        }
    }
    return QDialog::eventFilter(watched, event);
}
