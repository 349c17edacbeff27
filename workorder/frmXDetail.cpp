/*
 * Supplies the frame on which the resource detail dialogs are built: shared buttons, a
 * length-limited comments box, layout helpers and the closing protocol. A subclass constructor
 * adds its fields with the helpers, ties them to bFormDirty through DirtyOn and ends with
 * FinishLayout. On OK a changed form is recalculated by the subclass, and both OK and Cancel end
 * in Finish, which sets bCancel. The comments live in m_notes, with the box holding only a display
 * copy.
 */
#include "workorder/frmXDetail.h"

#include "core/modTavrin.h"
#include "platform/text.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

frmXDetail::frmXDetail(const QString& sCaption, QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("resource-details.html"));
    setWindowTitle(sCaption);
    // Fixed border, no minimise or maximise box, no taskbar entry.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdRecalc = new QPushButton(QStringLiteral("&Recalculate"), this);
    cmdRecalc->setObjectName(QStringLiteral("cmdRecalc"));
    // Push buttons in a QDialog are auto-default unless told otherwise; without these calls, Enter
    // in a field could press one of them.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdRecalc->setAutoDefault(false);
    fpmNotes = new QPlainTextEdit(this);
    fpmNotes->setObjectName(QStringLiteral("fpmNotes"));
    fpmNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    connect(cmdRecalc, &QPushButton::clicked, this, [this]() { cmdRecalc_Click(); });
    // Runs for typing and pasting. Changes made by SetNotesText are skipped, because reading the
    // box back would replace the exact text in m_notes with its display form.
    connect(fpmNotes, &QPlainTextEdit::textChanged, this, [this]() {
        if (m_settingNotes)
            return;
        QString typed = fpmNotes->toPlainText();
        if (typed.size() > kNotesMax) {
            // Text over the limit is cut and put back into the box, so what the user sees matches
            // what is kept. The guard flag in SetNotesText stops this write from re-entering the
            // handler body.
            typed = platform::leftCharacters(typed, kNotesMax);
            SetNotesText(typed);
        }
        m_notes = typed;
        bFormDirty = true;
    });
}

frmXDetail::~frmXDetail() = default;

// Keeps the text, cut to kNotesMax, and shows a converted copy. For example, "a\rb" stays "a\rb"
// in m_notes while the box shows two lines. The call marks the form changed even when the text is
// the same, so a loader must clear bFormDirty afterwards.
void frmXDetail::SetNotesText(const QString& text)
{
    m_notes = platform::leftCharacters(text, kNotesMax);
    m_settingNotes = true;
    // The box shows a lone carriage return as a line break; the exact text stays in m_notes.
    QString shown = m_notes;
    // The pair is replaced first; the other way round, "\r\n" would turn into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    fpmNotes->setPlainText(shown);
    m_settingNotes = false;
    bFormDirty = true;
}

void frmXDetail::SetListText(QComboBox* list, const QString& text)
{
    int found = -1;
    for (int i = 0; i < list->count() && !text.isEmpty(); ++i)
        if (list->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            // The first match wins when two items differ only in case.
            found = i;
            break;
        }
    list->setCurrentIndex(found);
}

fpDoubleSingle* frmXDetail::AddNumber(QGridLayout* grid, int row, const QString& label, int decimals)
{
    auto* f = new fpDoubleSingle(this);
    f->SetDecimals(decimals);
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(f, row, 1);
    return f;
}

fpDateTime* frmXDetail::AddDateTime(QGridLayout* grid, int row, const QString& label)
{
    auto* f = new fpDateTime(this);
    f->SetMode(fpDateTime::Mode::DateTime);
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(f, row, 1);
    return f;
}

// The frame pointer is handed out only when the caller asks for it, as for a frame that is hidden
// or retitled later.
QGridLayout* frmXDetail::AddFrame(QVBoxLayout* column, const QString& caption, QGroupBox** frame)
{
    auto* box = new QGroupBox(caption, this);
    auto* grid = new QGridLayout(box);
    column->addWidget(box);
    if (frame)
        *frame = box;
    return grid;
}

QStringList frmXDetail::PartStatusTexts()
{
    return {QStringLiteral("New Request"), QStringLiteral("Not In Stock"), QStringLiteral("Reserved"),
            QStringLiteral("Closed")};
}

// left and right are outputs. Adding them to the row, and the row to body, passes ownership to the
// layouts, so the caller must not delete them.
void frmXDetail::AddColumns(QVBoxLayout* body, QVBoxLayout*& left, QVBoxLayout*& right)
{
    auto* columns = new QHBoxLayout;
    left = new QVBoxLayout;
    right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    body->addLayout(columns);
}

void frmXDetail::AddQuantityFrame(QVBoxLayout* column, fpDoubleSingle*& estimated, fpDoubleSingle*& picked,
                                  fpDoubleSingle*& actual, fpDoubleSingle*& difference)
{
    QGridLayout* qty = AddFrame(column, QStringLiteral("Quantity"));
    estimated = AddNumber(qty, 0, QStringLiteral("Estimated"));
    picked = AddNumber(qty, 1, QStringLiteral("Picked"));
    actual = AddNumber(qty, 2, QStringLiteral("Actual"));
    difference = AddNumber(qty, 3, QStringLiteral("Difference"));
}

QComboBox* frmXDetail::AddPartStatus(QGridLayout* grid, int row)
{
    auto* list = new QComboBox(this);
    list->setObjectName(QStringLiteral("cmbStatus"));
    list->addItems(PartStatusTexts());
    // Filling an empty combo box selects its first item; this clears it, so a row without a status
    // does not appear as "New Request".
    list->setCurrentIndex(-1);
    grid->addWidget(new QLabel(QStringLiteral("Status"), this), row, 0);
    grid->addWidget(list, row, 1);
    return list;
}

void frmXDetail::FinishLayout(QVBoxLayout* body, const QString& label)
{
    if (!label.isEmpty())
        body->addWidget(new QLabel(label, this));
    body->addWidget(fpmNotes, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRecalc);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    body->addLayout(buttons);
    // frameCosts must already be set by the subclass for its frame to be hidden; a dialog without
    // one leaves it null. Hiding the button does not disable cmdRecalc_Click, which OK calls
    // directly.
    if (gbBlockAmounts) {
        if (frameCosts)
            frameCosts->hide();
        cmdRecalc->hide();
    }
    // Starts the dialog as cancelled and unchanged, dropping any change marks raised while the
    // subclass constructor was building the fields.
    bCancel = true;
    bFormDirty = false;
}

void frmXDetail::DirtyOn(fpField* field)
{
    connect(field, &fpField::Change, this, [this]() { bFormDirty = true; });
}

void frmXDetail::DirtyOn(QComboBox* list)
{
    connect(list, &QComboBox::currentIndexChanged, this, [this]() { bFormDirty = true; });
}

// An unchanged form skips the recalculation, which could itself set bFormDirty and make the caller
// write back a row nobody edited.
void frmXDetail::cmdOK_Click()
{
    if (bFormDirty && RecalcOnOK())
        cmdRecalc_Click();
    Finish(false);
}

void frmXDetail::cmdCancel_Click() { Finish(true); }

// The base class versions are called by name on purpose. A plain reject() would reach the override
// below, which calls cmdCancel_Click and so Finish again, without end. bCancel is set first, so it
// is already right when exec() returns.
void frmXDetail::Finish(bool cancel)
{
    bCancel = cancel;
    if (cancel)
        QDialog::reject();
    else
        QDialog::accept();
}

void frmXDetail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not run the activation again.
    if (!event->spontaneous())
        Form_Activate();
}

// cmdCancel_Click is virtual, so Escape and the close box also run a subclass's cancel work, such
// as giving back reserved stock.
void frmXDetail::reject() { cmdCancel_Click(); }
