/*
 * Shows one part in a modal dialog and writes it back, either as the part's master row in PT or as
 * one of its per-location rows in TVN_PT. The mode letter and the location field decide which row
 * LoadPart reads and SavePart writes, so code that changes them first settles pending edits
 * against the old row. Loading runs behind a flag that keeps field changes from counting as edits,
 * and ends by remembering the stock figures shown. Saving compares against those figures and runs
 * its insert and its edit in one transaction. Closing tells the caller through the dialog result
 * whether anything was stored.
 */
#include "parts/frmPartsDetail.h"

#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modTavrinSql.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "parts/frmPartLocLookup.h"
#include "parts/modMultRollUp.h"
#include "platform/regional.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// number() applies these ranges on both sides of zero. A range above kQtyRange also selects the
// wider sample text for the field's minimum width.
constexpr double kBigRange = 9000000000.0;     // On Hand and the other shown totals
constexpr double kQtyRange = 9999999.99;       // the editable quantities
constexpr double kCostRange = 999.99;          // the unit costs

// The units of the two unit lists: as stored, and as the lists show them.
struct Unit {
    // Also the fallback text: a stored unit that matches no entry is displayed unchanged.
    const char* stored;
    const char* shown;
};
// The order here is the order of the entries in both unit lists. The two conversions below search
// it in opposite directions, so each stored text and each shown name must stay unique.
const Unit kUnits[] = {{"each", "each"}, {"feet", "feet"},   {"inch", "inch"},     {"kg.", "kilogram"},
                       {"lbs.", "pound"}, {"oz.", "ounce"},  {"doz.", "dozen"},    {"gal.", "gallon"},
                       {"lit.", "liter"}, {"qt.", "quart"},  {"other", "other"}};

// The list's name of a stored unit; a unit outside the table shows as stored.
QString shownUnit(const QString& stored)
{
    // The match is exact, including case and the full stop: "kg." gives "kilogram", while "kg" is
    // outside the table and shows as "kg".
    for (const Unit& u : kUnits)
        if (stored == QLatin1String(u.stored))
            return QString::fromLatin1(u.shown);
    return stored;
}

// The unit to store for a shown one: the abbreviation of a listed name, a
// unit outside the table as it was stored, "each" for none.
QString storedUnit(const QString& shown)
{
    // A list with no selection has an empty current text, so a part saved without a choice gets
    // "each".
    if (shown.isEmpty())
        return QStringLiteral("each");
    for (const Unit& u : kUnits)
        if (shown == QLatin1String(u.shown))
            return QString::fromLatin1(u.stored);
    // Together with shownUnit this makes a round trip: "lbs." shows as "pound" and is stored as
    // "lbs." again, and an unlisted "box" stays "box" both ways.
    return shown;
}

// One replacement for the roll-up, shared by every instance of the dialog. The function-local
// static is built on first use and stays empty until SetRollUp fills it.
frmPartsDetail::RollUp& rollUpHook()
{
    static frmPartsDetail::RollUp hook;
    return hook;
}

QString lit(const QString& text) { return modZTQ::SqlText(text); }

// Writes an empty code as null instead of an empty text, so a blank building, floor, room or
// commodity code means "none" in its column.
QString code(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("null") : lit(text);
}

QString num(const fpDoubleSingle* f) { return modZTQ::SqlNumber(f->Value()); }

// An empty date field is stored as null. Otherwise only the day is written and the time part is
// dropped.
QString date(const fpDateTime* f)
{
    return f->IsEmpty() ? QStringLiteral("null") : modZTQ::SqlDate(QVariant(f->Value().date()));
}

// A stored date as the query layer gives it: the short date format, or ISO.
QDateTime readDate(const QString& text)
{
    // Keeps what stands before the first blank, which removes a time part: "2000-09-30 00:00:00"
    // becomes "2000-09-30".
    const QString t = text.trimmed().section(QLatin1Char(' '), 0, 0);
    if (t.isEmpty())
        return QDateTime();
    // The regional short format is tried first and ISO only when that fails. The cut to ten
    // characters there also drops a time joined on with a "T".
    QDate d = platform::parseShortDate(t);
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    // Text that fits neither format gives a null date-time, the same result as an empty column, so
    // the caller needs no separate error case.
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// "#.0": 1 -> "1.0", 2.5 -> "2.5", 0.5 -> ".5".
QString ratioText(double value)
{
    // One decimal is used when ten times the value is a whole number, otherwise two. For 2.5 that
    // is 25, giving "2.5"; for 2.25 it is 22.5, giving "2.25".
    QString s = QString::number(value, 'f', qFuzzyCompare(value * 10, double(qRound64(value * 10))) ? 1 : 2);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    return s;
}

// Selects the text in the list, appending it first when it is missing. An appended entry stays in
// the list for as long as the dialog lives, so later loads find it there.
void showInList(QComboBox* box, const QString& text)
{
    // Index -1 is a combo box without a selection, which is how a missing value is shown.
    if (text.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    int i = box->findText(text);
    if (i < 0) {
        box->addItem(text);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// Wide enough for the longest value of its range.
void fitWidth(QWidget* field, const QString& sample)
{
    // The 16 extra pixels leave room around the text, which is measured in the field's own font.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(sample) + 16);
}

// Builds a numeric field with a range symmetrical about zero. Fields made with display set are
// read-only; the program fills them and the user cannot type in them.
fpDoubleSingle* number(QWidget* parent, double range, bool display, int decimals = 2)
{
    auto* f = new fpDoubleSingle(parent);
    fitWidth(f, range > kQtyRange ? QStringLiteral("-9000000000.00") : QStringLiteral("-9999999.99"));
    f->SetDecimals(decimals);
    f->SetRange(-range, range);
    f->SetReadOnly(display);
    return f;
}

} // namespace

// Builds the controls, then applies sizes and lengths, and connects the signals last. Because of
// that order, filling the lists and setting the first selections here does not reach markDirty. No
// part is read yet; that waits for Form_Activate.
frmPartsDetail::frmPartsDetail(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("stelmar.html"));
    setObjectName(QStringLiteral("frmPartsDetail"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    // --- Part Information -------------------------------------------------------
    auto* info = new QGroupBox(QStringLiteral("Part Information"), this);
    fptID = new fpText(info);
    fptID->setObjectName(QStringLiteral("fptID"));
    fptDescription = new fpText(info);
    optMode[0] = new QRadioButton(QStringLiteral("Master Part"), info);
    optMode[1] = new QRadioButton(QStringLiteral("Multi-location Part"), info);
    // Only a starting choice. Form_Activate sets the buttons again once it knows the stock mode
    // and whether the part is new.
    optMode[0]->setChecked(true);
    lblLoc = new QLabel(QStringLiteral("Location:"), info);
    fptLoc = new fpText(info);
    cmdLocInfo[0] = new QPushButton(QStringLiteral("..."), info);
    cmdLocInfo[0]->setMaximumWidth(modZTQ::TwipsToPixels(400));
    cmdLocInfo[1] = new QPushButton(QStringLiteral("Location Details..."), info);
    txtLoc = new fpLabel(info);
    lblInstructions = new QLabel(info);
    lblInstructions->setWordWrap(true);
    auto* ig = new QGridLayout(info);
    ig->addWidget(new QLabel(QStringLiteral("ID:"), info), 0, 0);
    ig->addWidget(fptID, 0, 1);
    ig->addWidget(optMode[0], 0, 2);
    ig->addWidget(optMode[1], 0, 3);
    ig->addWidget(new QLabel(QStringLiteral("Description:"), info), 1, 0);
    ig->addWidget(fptDescription, 1, 1, 1, 3);
    auto* locRow = new QHBoxLayout;
    locRow->addWidget(fptLoc, 1);
    locRow->addWidget(cmdLocInfo[0]);
    locRow->addWidget(txtLoc, 2);
    locRow->addWidget(cmdLocInfo[1]);
    ig->addWidget(lblLoc, 2, 0);
    ig->addLayout(locRow, 2, 1, 1, 3);
    ig->addWidget(lblInstructions, 3, 0, 1, 4);

    // --- the fields ---------------------------------------------------------------
    fpdOnHand = number(this, kBigRange, true);
    fpdOnOrder = number(this, kQtyRange, false);
    fpdMinStore = number(this, kQtyRange, false);
    fpdLastPurchase = number(this, kQtyRange, false);
    fpdPerYear = number(this, kBigRange, true);
    fpdPerWeek = number(this, kBigRange, true);
    fpdReserve = number(this, kQtyRange, false);
    fpdToOrder = number(this, kQtyRange, false);
    fpdPhyCount = number(this, kQtyRange, false);
    fpdStdOrder = number(this, kQtyRange, false);
    fpdYTD = number(this, kBigRange, true);
    fpddInvValue = number(this, kBigRange, true);
    fpddABC = number(this, kBigRange, true);
    fpddUnitAvg = number(this, kCostRange, false);
    fpddUnitLast = number(this, kCostRange, false);
    fpddUnitCost = number(this, kCostRange, false);
    fplVendors = number(this, kBigRange, true, 0);
    cmbUnitsIssued = new QComboBox(this);
    cmbOrder = new QComboBox(this);
    for (QComboBox* box : {cmbUnitsIssued, cmbOrder}) {
        for (const Unit& u : kUnits)
            box->addItem(QString::fromLatin1(u.shown));
        // Qt selects the first entry added to an empty combo box. Setting -1 undoes that, so a
        // part without a stored unit does not appear to have "each".
        box->setCurrentIndex(-1);
    }
    // The list starts with this one ratio. Others, such as "2.5", are added by showInList when a
    // part that uses them is loaded.
    cmbRatio = new QComboBox(this);
    cmbRatio->addItem(QStringLiteral("1.0"));
    cmbRatio->setCurrentIndex(-1);
    fptBldg = new fpText(this);
    fptFloor = new fpText(this);
    fptRoom = new fpText(this);
    for (fpText* f : {fptBldg, fptFloor, fptRoom})
        f->SetButtonStyle(fpField::LookupButton);
    fptLocation = new fpText(this);
    fpdLastCount = new fpDateTime(this);
    fpdLastUse = new fpDateTime(this);
    for (fpDateTime* d : {fpdLastCount, fpdLastUse}) {
        d->SetMode(fpDateTime::Mode::Date);
        fitWidth(d, QStringLiteral("09/30/2000"));
    }
    fptStock = new fpText(this);
    fptModel = new fpText(this);
    fptAcct = new fpText(this);
    fptClass = new fpText(this);
    fptComID = new fpText(this);
    fptComID->SetButtonStyle(fpField::LookupButton);
    fptBin = new fpText(this);
    fptOption1 = new fpText(this);
    fptOption2 = new fpText(this);

    // A frame of caption and field pairs, two pairs a line; master-only captions are kept.
    const QStringList masterCaptions = {
        "On Order:", "Last Purchase:", "Per Year:", "Per Week:", "To Order:", "Standard Order:", "YtoD Usage:",
        "Inventory Value:", "Actvty Based Cost:", "Unit Cost:", "Units/Issued:", "Order Ratio:", "Units/Order:",
        "Class:", "Last Use:", "No. of Vendors:", "Model No:", "Acct Prop Type:", "Building Code:", "Floor Code:",
        "Room Code:"};
    // Builds one titled group box and hands it back for the page's layout. It also collects the
    // captions that must be greyed together with the master fields.
    auto frame = [&](const QString& title, QWidget* page, const QList<QPair<const char*, QWidget*>>& pairs) {
        auto* box = new QGroupBox(title, page);
        auto* g = new QGridLayout(box);
        int i = 0;
        for (const auto& [caption, field] : pairs) {
            auto* label = new QLabel(QString::fromLatin1(caption), box);
            label->setBuddy(field);
            field->setParent(box);
            g->addWidget(label, i / 2, (i % 2) * 2);
            g->addWidget(field, i / 2, (i % 2) * 2 + 1);
            // Captions are matched by their exact text. A caption reworded in a frame call must be
            // reworded in masterCaptions too, or its label stays enabled while a location row is
            // shown.
            if (masterCaptions.contains(QString::fromLatin1(caption)))
                vMasterLabels << label;
            ++i;
        }
        return box;
    };
    SSActiveTabs1 = new QTabWidget(this);
    {
        // The pages are made without a parent because addTab hands them to the tab widget, which
        // then owns them.
        auto* page = new QWidget;
        auto* l = new QHBoxLayout(page);
        l->addWidget(frame(QStringLiteral("Quantity"), page,
                           {{"On Hand:", fpdOnHand}, {"On Order:", fpdOnOrder}, {"Min to Store:", fpdMinStore},
                            {"Last Purchase:", fpdLastPurchase}, {"Per Year:", fpdPerYear}, {"Per Week:", fpdPerWeek},
                            {"On Reserve:", fpdReserve}, {"To Order:", fpdToOrder}, {"Physical Count:", fpdPhyCount},
                            {"Standard Order:", fpdStdOrder}, {"YtoD Usage:", fpdYTD}}), 3);
        l->addWidget(frame(QStringLiteral("Costs"), page,
                           {{"Inventory Value:", fpddInvValue}, {"Actvty Based Cost:", fpddABC},
                            {"Unit Avg:", fpddUnitAvg}, {"Unit Last:", fpddUnitLast}, {"Unit Cost:", fpddUnitCost},
                            {"Units/Issued:", cmbUnitsIssued}, {"Order Ratio:", cmbRatio}, {"Units/Order:", cmbOrder}}),
                     2);
        SSActiveTabs1->addTab(page, QStringLiteral("Quantity"));
    }
    {
        auto* page = new QWidget;
        auto* l = new QHBoxLayout(page);
        l->addWidget(frame(QStringLiteral("Location"), page,
                           {{"Building Code:", fptBldg}, {"Floor Code:", fptFloor}, {"Room Code:", fptRoom},
                            {"Storage:", fptLocation}}), 2);
        l->addWidget(frame(QStringLiteral("Dates"), page, {{"Last Count:", fpdLastCount}, {"Last Use:", fpdLastUse}}),
                     1);
        SSActiveTabs1->addTab(page, QStringLiteral("Location"));
    }
    {
        auto* page = new QWidget;
        auto* l = new QHBoxLayout(page);
        l->addWidget(frame(QStringLiteral("Other"), page,
                           {{"No. of Vendors:", fplVendors}, {"Stock No:", fptStock}, {"Model No:", fptModel},
                            {"Acct Prop Type:", fptAcct}, {"Class:", fptClass}, {"Commodity Code:", fptComID},
                            {"Bin No:", fptBin}, {"Option 1:", fptOption1}, {"Option 2:", fptOption2}}));
        SSActiveTabs1->addTab(page, QStringLiteral("Other"));
    }
    {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        lblRollUp = new QLabel(QStringLiteral("Roll-up all multi-location part(s) for this part:"), page);
        cmdRollup = new QPushButton(QStringLiteral("Roll-Up"), page);
        auto* row = new QHBoxLayout;
        row->addWidget(lblRollUp);
        row->addWidget(cmdRollup);
        row->addStretch(1);
        l->addLayout(row);
        l->addStretch(1);
        SSActiveTabs1->addTab(page, QStringLiteral("Roll-Up "));
    }

    cmdOK = new QPushButton(QStringLiteral("Save"), this);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    // Without this, Qt would let Enter in a field press one of these buttons, saving or closing
    // while the user is still typing.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* all = new QVBoxLayout(this);
    all->addWidget(info);
    all->addWidget(SSActiveTabs1, 1);
    all->addLayout(buttons);

    // The fields that can be edited only on the master row. Read-only totals such as Per Year are
    // left out because they take no input; just their captions change state. Building, floor and
    // room are included because on a location row they show the location's own address.
    m_masterFields = {fpdOnOrder, fpdLastPurchase, fpdToOrder, fpdStdOrder, fpddUnitCost, cmbUnitsIssued,
                      cmbRatio,   cmbOrder,        fpdLastUse, fptModel,    fptAcct,      fptClass,
                      fptDescription, fptBldg,     fptFloor,   fptRoom};

    // --- Load of the window -----------------------------------------------------------
    // The designed size, grown where the captions and fields need more at the font in force.
    setFixedSize(widgets::DesignedSize(*this, 9330, 5760));
    // With single-location stock there is no location to pick or view. Form_Activate later
    // switches off the rest of the location controls as well.
    if (Stock::CurrentMode() == Stock::Mode::SingleLocation) {
        cmdLocInfo[0]->setEnabled(false);
        cmdLocInfo[1]->setEnabled(false);
    }
    // The entry lengths are looked up for the key columns of the pt and rm tables rather than
    // fixed here.
    fptID->SetMaxLength(modTavrin::GetFieldInfo(QStringLiteral("len"), QStringLiteral("pt"), QStringLiteral("part_id"), 16).toInt());
    fptRoom->SetMaxLength(modTavrin::GetFieldInfo(QStringLiteral("len"), QStringLiteral("rm"), QStringLiteral("rm_id"), 8).toInt());
    SetTabOrder();

    // --- change handlers ----------------------------------------------------------------
    for (fpField* f : std::initializer_list<fpField*>{fptDescription, fpdOnOrder, fpdMinStore, fpdLastPurchase,
                                                      fpdReserve, fpdToOrder, fpdPhyCount, fpdStdOrder,
                                                      fpddUnitAvg, fpddUnitLast, fpddUnitCost, fptLocation,
                                                      fpdLastCount, fpdLastUse, fptBin})
        connect(f, &fpField::Change, this, &frmPartsDetail::markDirty);
    // The lists report by index, so choosing another unit counts as an edit, as does a selection
    // set by code, unless m_loading is on.
    for (QComboBox* box : {cmbUnitsIssued, cmbRatio, cmbOrder})
        connect(box, &QComboBox::currentIndexChanged, this, &frmPartsDetail::markDirty);
    // A typed location is taken when the field is left (or Enter), which
    // reloads; its change alone asks nothing.
    connect(fptLoc, &fpField::KeyPress, this, [this](int& ch) {
        // Character 13 is Enter. It is zeroed through the reference before the reload, so the key
        // is used up here.
        if (ch == 13) {
            ch = 0;
            fptLoc_Enter();
        }
    });
    connect(fptLoc, &fpField::LostFocus, this, &frmPartsDetail::fptLoc_Leave);

    m_codes = new CodeFieldEditors(bInLookup, m_record.bDirty, this);
    // Ties a field to the table and key column its code is checked against. The same check serves
    // for entering and for leaving the field.
    auto validate = [](fpText* f, const char* table, const char* key) { return CodeFieldEditors::Validator(f, table, key); };
    {
        CodeFieldDef d;
        d.field = fptBldg;
        d.lookup = [](CodeLookup& l) { l = CodeLookup::Buildings(); };
        d.onEnter = d.onLeave = validate(fptBldg, "bl", "bl_id");
        d.marksDirty = false;   // marked by its change handler below, while loading too
        m_codes->Add(d);
        connect(fptBldg, &fpField::Change, this, &frmPartsDetail::markDirty);
    }
    {
        CodeFieldDef d;
        d.field = fptFloor;
        // The building is read when the lookup is opened, not when this is set up, so the floor
        // list is asked for with the building code shown at that moment.
        d.lookup = [this](CodeLookup& l) { l = CodeLookup::Floors(fptBldg->Text()); };
        // A floor belongs to a building, so the choice is given both fields to write to. The room
        // lookup below works the same way with three.
        d.writeBack = CodeFieldEditors::FloorChoice(fptFloor, fptBldg);
        d.onEnter = d.onLeave = validate(fptFloor, "fl", "fl_id");
        d.marksDirty = false;
        m_codes->Add(d);
        connect(fptFloor, &fpField::Change, this, &frmPartsDetail::markDirty);
    }
    {
        CodeFieldDef d;
        d.field = fptRoom;
        d.lookup = [this](CodeLookup& l) { l = CodeLookup::Rooms(fptBldg->Text(), fptFloor->Text()); };
        d.writeBack = CodeFieldEditors::RoomChoice(fptRoom, fptFloor, fptBldg);
        d.onEnter = d.onLeave = validate(fptRoom, "rm", "rm_id");
        d.marksDirty = false;
        m_codes->Add(d);
        connect(fptRoom, &fpField::Change, this, &frmPartsDetail::markDirty);
    }
    {
        CodeFieldDef d;
        d.field = fptComID;
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Commodity Code", "tvn_ptcom", "com_id", "com_id;Description",
                                       "description;Description");
        };
        d.onEnter = d.onLeave = validate(fptComID, "tvn_ptcom", "com_id");
        d.marksDirty = false;   // written by the next save, asks nothing
        m_codes->Add(d);
    }

    // These react to clicks, not to every change of state. Code can therefore set the buttons with
    // setChecked, as setShownMode does, without starting another save question and reload.
    connect(optMode[0], &QRadioButton::clicked, this, [this] { optMode_Click(0); });
    connect(optMode[1], &QRadioButton::clicked, this, [this] { optMode_Click(1); });
    connect(cmdLocInfo[0], &QPushButton::clicked, this, [this] { cmdLocInfo_Click(0); });
    connect(cmdLocInfo[1], &QPushButton::clicked, this, [this] { cmdLocInfo_Click(1); });
    connect(cmdRollup, &QPushButton::clicked, this, &frmPartsDetail::cmdRollup_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmPartsDetail::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPartsDetail::cmdCancel_Click);
    // The close box and Escape ask as Close does.
    RecordState::RouteClose(this, [this] { cmdCancel_Click(); });
}

frmPartsDetail::~frmPartsDetail() = default;

// Replaces the roll-up for every dialog of this class. Passing an empty function brings back
// mpMultRollUp.
void frmPartsDetail::SetRollUp(RollUp rollUp) { rollUpHook() = std::move(rollUp); }

// Decides whether the dialog may close as cancelled. No edits and no save gives true; one
// successful save or an edit still pending gives false.
bool frmPartsDetail::CloseLeavesNothing(bool bDirty, bool bSaved, bool bNewSaved)
{
    // A part created in this dialog is always reported, whatever the other two flags say, because
    // the caller has a new row to pick up.
    if (bNewSaved)
        return false;
    return !bDirty && !bSaved;
}

// Receives the change signals of the fields and lists. Setting a field from code fires the same
// signals as typing, so the loading flag is what tells the two apart.
void frmPartsDetail::markDirty()
{
    if (!m_loading)
        m_record.MarkDirty();
}

void frmPartsDetail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Those are skipped so that the dialog stays where the user moved it.
    if (parentWidget() && !event->spontaneous())
        move(parentWidget()->window()->geometry().center() - rect().center());
    // The zero timer lets the show event finish before the part is read. The caller must have set
    // the part ID and the new-part flag by the time the event loop runs it.
    if (bFirstActivate)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmPartsDetail::SetTabOrder()
{
    // Chained pair by pair below, so the position in this list is the position in the tab
    // sequence. It runs across the tab pages in their displayed order.
    QList<QWidget*> order = {fptID,        fptDescription, optMode[0],   optMode[1],     fptLoc,
                             fpdOnHand,    fpdOnOrder,     fpdMinStore,  fpdLastPurchase, fpdPerYear,
                             fpdPerWeek,   fpdReserve,     fpdToOrder,   fpdPhyCount,    fpdStdOrder,
                             fpdYTD,       fpddInvValue,   fpddABC,      fpddUnitAvg,    fpddUnitLast,
                             fpddUnitCost, cmbUnitsIssued, cmbRatio,     cmbOrder,       fptBldg,
                             fptFloor,     fptRoom,        fptLocation,  fpdLastCount,   fpdLastUse,
                             fplVendors,   fptStock,       fptModel,     fptAcct,        fptClass,
                             fptComID,     fptBin,         fptOption1,   fptOption2,     cmdRollup};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Switches between editing a master row (true) and a location row (false). It changes only what
// can be edited; the values come from LoadPart.
void frmPartsDetail::EnableMasterFields(bool bEnable)
{
    for (QWidget* w : m_masterFields)
        w->setEnabled(bEnable);
    for (QLabel* l : vMasterLabels)
        l->setEnabled(bEnable);
    // The location row's own field: only a location row has a bin.
    fptBin->setEnabled(!bEnable);
}

// Covers the roll-up controls too, since a roll-up has meaning only where parts can have several
// locations.
void frmPartsDetail::EnableLocationControls(bool bEnable)
{
    cmdLocInfo[0]->setEnabled(bEnable);
    cmdLocInfo[1]->setEnabled(bEnable);
    lblLoc->setEnabled(bEnable);
    fptLoc->setEnabled(bEnable);
    lblRollUp->setEnabled(bEnable);
    cmdRollup->setEnabled(bEnable);
}

void frmPartsDetail::setShownMode(const QString& mode)
{
    const bool location = Stock::ModeOf(mode) == Stock::Mode::ByLocation;
    // In an exclusive group a radio button is cleared by checking the other one. Whichever of
    // these two calls passes true does the work, and neither raises a click.
    optMode[1]->setChecked(location);
    optMode[0]->setChecked(!location);
}

// Sets the starting mode and loads the part, once per dialog. An existing part under
// multi-location stock opens on a location row; a new part, or one under single-location stock,
// opens on the master row.
void frmPartsDetail::Form_Activate()
{
    // Several show events may queue several timers before the first one runs. Those that come
    // later end here.
    if (!bFirstActivate)
        return;
    bFirstActivate = false;
    const bool multi = Stock::CurrentMode() == Stock::Mode::ByLocation;
    // The starting state for every path; the click handler called below turns the master fields
    // off again for a location row.
    EnableMasterFields(true);
    if (multi) {
        sPartMode = QStringLiteral("M");
        if (bNew) {
            sPartMode = QStringLiteral("S");
            optMode[0]->setChecked(true);
            cmdLocInfo[0]->setEnabled(false);
            cmdLocInfo[1]->setEnabled(false);
            fptLoc->setEnabled(false);
            lblLoc->setEnabled(false);
        } else {
            optMode[1]->setChecked(true);
            // The click handler sets the controls for location mode and ends in LoadPart itself,
            // so returning here avoids reading the part twice.
            optMode_Click(1);
            return;
        }
    } else {
        sPartMode = QStringLiteral("S");
        optMode[0]->setChecked(true);
        optMode[0]->setEnabled(false);
        optMode[1]->setEnabled(false);
        fptLoc->SetText(QString());
        EnableLocationControls(false);
    }
    // A location row needs the part's master row to exist first. The location choice stays locked
    // until cmdOK_Click has stored the new part and unlocks it.
    if (multi && bNew) {
        lblInstructions->setText(QStringLiteral("You must save this part before adding multiple locations for this part."));
        optMode[1]->setEnabled(false);
        EnableLocationControls(false);
    }
    LoadPart(false);
}

void frmPartsDetail::loadLocationDescription()
{
    txtLoc->SetText(modTavrin::LookupFieldValue(QStringLiteral("tvn_locations"), QStringLiteral("loc_id"),
                                                QStringLiteral("description"), fptLoc->Text(), QString()));
}

// Reads one row into the fields and leaves the record clean. A filled location field selects that
// TVN_PT row whatever the mode letter says; with it empty, location mode takes a TVN_PT row of the
// part and master mode takes the PT row. Unsaved edits are overwritten without a question, so
// callers settle them first.
void frmPartsDetail::LoadPart(bool bReset)
{
    platform::WaitCursor wait;
    // From here to the end, field changes are the program's own and must not mark the record as
    // edited.
    m_loading = true;
    if (bReset) {
        // Going back to the master row needs both steps, because a leftover location would still
        // select TVN_PT below.
        fptLoc->SetText(QString());
        sPartMode = QStringLiteral("S");
    }
    const QString id = fptID->Text();
    const QString part = lit(id);
    const QString loc = fptLoc->Text();
    bool location = true;
    QString sql;
    if (!loc.isEmpty())
        sql = QStringLiteral("SELECT * from TVN_PT where part_id = ") + part + QStringLiteral(" and loc_id = ") + lit(loc);
    else if (Stock::ModeOf(sPartMode) == Stock::Mode::ByLocation)
        sql = QStringLiteral("SELECT * from TVN_PT where part_id = ") + part;
    else {
        sql = QStringLiteral("SELECT * from PT where part_id = ") + part;
        location = false;
    }
    {
        clsDBINST q;
        q.sSql(sql);
        clsDB& db = goDB();
        m_rowFound = db.SnapshotOK(q.inst);
        // Blanks at the end are removed, so a column padded to a fixed width compares equal to
        // typed text and does not fill the field with spaces.
        auto f = [&](const char* name) { return platform::trimmedRight(db.GetField(QLatin1String(name), q.inst)); };
        auto n = [&](fpDoubleSingle* field, const char* name) {
            // An empty column leaves the field empty instead of showing 0, which keeps "not
            // entered" apart from a real zero.
            const QString t = f(name);
            if (t.isEmpty())
                field->SetText(QString());
            else
                field->SetValue(t.toDouble());
        };
        if (m_rowFound) {
            // These columns are read from the master row only. A location row takes its
            // description and address from other tables further down.
            if (!location) {
                fptDescription->SetText(f("description"));
                setWindowTitle(id + QStringLiteral("  ") + fptDescription->Text());
                n(fpdOnOrder, "qty_on_order");
                n(fpdPerYear, "qty_calc_yr_use");
                n(fpdPerWeek, "qty_calc_wk_use");
                n(fpdLastPurchase, "qty_last_purch");
                n(fpdToOrder, "qty_to_order");
                n(fpdStdOrder, "qty_std_order");
                n(fpdYTD, "qty_to_date_yr_use");
                n(fpddInvValue, "cost_total");
                n(fpddABC, "cost_abc");
                n(fpddUnitCost, "cost_unit_std");
                fptBldg->SetText(f("bl_id"));
                fptFloor->SetText(f("fl_id"));
                fptRoom->SetText(f("rm_id"));
                n(fplVendors, "qty_of_vendors");
                fptAcct->SetText(f("acc_prop_type"));
                fptClass->SetText(f("class"));
                fptModel->SetText(f("model_no"));
                fpdLastUse->SetValue(readDate(f("date_of_last_use")));
                for (auto [box, column] : {std::pair{cmbUnitsIssued, "units_issue"}, std::pair{cmbOrder, "units_order"}}) {
                    const QString unit = f(column);
                    if (!unit.isEmpty()) {
                        // A unit outside the unit table shows as stored, so
                        // that a save keeps it instead of making it "each".
                        showInList(box, shownUnit(unit));
                    }
                }
                // An empty or unreadable ratio converts to 0 and is not put in the list. A stored
                // 0.5 is shown as ".5", added to the list if it is not there yet.
                const double ratio = f("units_ord_iss").toDouble();
                if (ratio > 0)
                    showInList(cmbRatio, ratioText(ratio));
            } else {
                // Needed when the query named no location: the row found decides which location is
                // shown, and the address lookup below depends on it.
                fptLoc->SetText(f("loc_id"));
                loadLocationDescription();
                fptDescription->SetText(modTavrin::LookupFieldValue(QStringLiteral("pt"), QStringLiteral("part_id"),
                                                                    QStringLiteral("description"), id, QString()));
                fptBin->SetText(f("bin_no"));
            }
            // From here on come the columns read for both kinds of row.
            n(fpdOnHand, "qty_on_hand");
            n(fpdReserve, "qty_on_reserve");
            n(fpdPhyCount, "qty_physical_count");
            n(fpddUnitAvg, "cost_unit_avg");
            n(fpddUnitLast, "cost_unit_last");
            fptLocation->SetText(f("storage"));
            fptStock->SetText(f("stock_no"));
            fptComID->SetText(f("com_id"));
            fptOption1->SetText(f("option1"));
            fptOption2->SetText(f("option2"));
            n(fpdMinStore, "qty_min_hand");
            fpdLastCount->SetValue(readDate(f("date_of_last_cnt")));
        } else if (location && !loc.isEmpty()) {
            // A location without a row holds no stock yet: nothing is carried
            // over from the row shown before.
            fpdOnHand->SetValue(0);
            fpdReserve->SetValue(0);
            fpdPhyCount->SetValue(0);
            fptBin->SetText(QString());
        }
    }
    if (location) {
        const QString shownLoc = fptLoc->Text();
        setWindowTitle(id + QStringLiteral("  ") + shownLoc);
        // These stay empty when there is no location or its record is not found, so the address of
        // the previous location is cleared rather than left standing.
        QString bl, fl, rm;
        if (!shownLoc.isEmpty()) {
            clsDBINST q;
            q.sSql(QStringLiteral("SELECT bl_id, fl_id, rm_id from TVN_LOCATIONS where loc_id = ") + lit(shownLoc));
            clsDB& db = goDB();
            if (db.SnapshotOK(q.inst)) {
                bl = platform::trimmedRight(db.GetField(QStringLiteral("bl_id"), q.inst));
                fl = platform::trimmedRight(db.GetField(QStringLiteral("fl_id"), q.inst));
                rm = platform::trimmedRight(db.GetField(QStringLiteral("rm_id"), q.inst));
            }
        }
        fptBldg->SetText(bl);
        fptFloor->SetText(fl);
        fptRoom->SetText(rm);
    }
    // The location the fields now belong to. fptLoc_Enter compares against it to see a change, and
    // puts it back while the old row's edits are saved.
    m_loadedLoc = fptLoc->Text();
    rememberStockFigures();
    m_loading = false;
    // Cleaning comes last, so nothing set during the load is left counted as an edit.
    m_record.MarkClean();
}

// Takes the comparison values for the next save. It must run whenever these fields have just been
// made equal to the stored row: after a load, a roll-up or a successful save.
void frmPartsDetail::rememberStockFigures()
{
    m_stockShown.clear();
    for (const fpDoubleSingle* f : {fpdReserve, fpdPhyCount, fpddUnitAvg, fpddUnitLast})
        m_stockShown.insert(f, f->Value());
}

bool frmPartsDetail::stockFigureChanged(const fpDoubleSingle* field) const
{
    // If the reserve was loaded as 5 and is still 5, it counts as unchanged, and a 7 stored
    // meanwhile by someone else survives the save. Typing 6 makes it differ, and 6 is written. A
    // field with no remembered value counts as changed.
    const auto shown = m_stockShown.constFind(field);
    return shown == m_stockShown.constEnd() || *shown != field->Value();
}

// Returns false only when the user cancels. Discarded edits and a failed save return true like a
// successful one, so a caller that must tell these apart needs the answer itself, as
// cmdCancel_Click does.
bool frmPartsDetail::askToSave(bool* cancelled)
{
    *cancelled = false;
    if (!m_record.bDirty)
        return true;
    // SavePart is passed as a callback, so it runs inside the question and writes to whatever row
    // the mode and location name at that moment.
    const RecordState::Answer a = m_record.AskToSave(fptID->Text(), [this] { return SavePart(); });
    if (a == RecordState::Answer::Cancelled) {
        *cancelled = true;
        return false;
    }
    return true;
}

// Switches between the master row and the location rows, then reloads.
void frmPartsDetail::optMode_Click(int index)
{
    bool cancelled = false;
    // The question comes before sPartMode changes, because SavePart uses it to choose the table.
    // Changing it first would send master edits to a location row, or the reverse.
    askToSave(&cancelled);
    if (cancelled) {
        // The row, its edits and the mode stay; so does the choice shown.
        setShownMode(sPartMode);
        return;
    }
    if (index == 1) {
        sPartMode = QStringLiteral("M");
        cmdLocInfo[0]->setEnabled(true);
        cmdLocInfo[1]->setEnabled(true);
        fptLoc->setEnabled(true);
        txtLoc->setEnabled(true);
        lblLoc->setEnabled(true);
        // Also enables the bin field, which belongs to location rows.
        EnableMasterFields(false);
    } else {
        sPartMode = QStringLiteral("S");
        cmdLocInfo[0]->setEnabled(false);
        cmdLocInfo[1]->setEnabled(false);
        fptLoc->setEnabled(false);
        txtLoc->setEnabled(false);
        lblLoc->setEnabled(false);
        // Must be cleared before the load: LoadPart would otherwise follow the old location and
        // read its row in place of the master row.
        fptLoc->SetText(QString());
        txtLoc->SetText(QString());
        EnableMasterFields(true);
    }
    LoadPart(false);
}

// Takes over a location that was typed or picked. If the row on screen has edits, they are settled
// first.
void frmPartsDetail::fptLoc_Enter()
{
    // Enter and the later loss of focus both arrive here. The second call finds the location
    // already loaded and does nothing, as does simply tabbing through the field.
    if (fptLoc->Text() == m_loadedLoc)
        return;
    bool cancelled = false;
    if (m_record.bDirty) {
        // The edits belong to the row loaded before: save them there.
        const QString chosen = fptLoc->Text();
        // SavePart reads the location from this field. With A loaded and B typed, A is put back
        // for the save and B is restored afterwards for the load. On Cancel the field stays at A,
        // matching the row still shown.
        fptLoc->SetText(m_loadedLoc);
        askToSave(&cancelled);
        if (cancelled)
            return;
        fptLoc->SetText(chosen);
    }
    // Done here as well because LoadPart fills the description only when the part has a row at
    // that location.
    loadLocationDescription();
    LoadPart(false);
}

void frmPartsDetail::fptLoc_Leave()
{
    // The code is checked before the reload, so the comparison and the load work with the text
    // that the check leaves in the field.
    CodeFieldEditors::ValidateField(fptLoc, QStringLiteral("tvn_locations"), QStringLiteral("loc_id"));
    fptLoc_Enter();
}

// Opens the same picker for two purposes: index 0 chooses a location for this dialog, index 1 only
// shows the part's locations.
void frmPartsDetail::cmdLocInfo_Click(int index)
{
    frmPartLocLookup picker(this);
    picker.sPartID = fptID->Text();
    if (index == 0) {
        picker.sMode = QStringLiteral("PICKLOC");
        picker.sLocid = fptLoc->Text();
        picker.exec();
        if (!picker.bCancel) {
            // A picked location takes the same path as a typed one, including the question about
            // unsaved edits.
            fptLoc->SetText(picker.sLocid);
            fptLoc_Enter();
        }
    } else {
        // Nothing is read back in this mode, so the row on screen stays as it was.
        picker.sMode = QStringLiteral("MVIEW");
        picker.exec();
    }
}

void frmPartsDetail::reloadRolledUp()
{
    // The roll-up rewrote the master row's stock and costs: show them, so
    // that a later save does not write the old values back.
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * from PT where part_id = ") + lit(fptID->Text()));
    clsDB& db = goDB();
    // Without a master row there is nothing newer to show, and the fields keep their values.
    if (!db.SnapshotOK(q.inst))
        return;
    // Only the figures below are replaced. Edits in other fields are still waiting to be saved, so
    // the flag must come out as it went in.
    const bool dirty = m_record.bDirty;
    m_loading = true;
    auto n = [&](fpDoubleSingle* field, const char* name) {
        // Unlike in LoadPart, an empty column becomes 0 here.
        field->SetValue(platform::trimmedRight(db.GetField(QLatin1String(name), q.inst)).toDouble());
    };
    n(fpddUnitAvg, "cost_unit_avg");
    n(fpddUnitLast, "cost_unit_last");
    n(fpdMinStore, "qty_min_hand");
    n(fpdOnHand, "qty_on_hand");
    n(fpdReserve, "qty_on_reserve");
    n(fpdPhyCount, "qty_physical_count");
    // The rolled-up figures become the new comparison values. Otherwise the next save would take
    // them for edits made by the user.
    rememberStockFigures();
    m_loading = false;
    m_record.bDirty = dirty;
}

void frmPartsDetail::cmdRollup_Click()
{
    // The installed replacement is used if there is one, otherwise the built-in roll-up; either
    // gets the dialog and the part ID.
    if (rollUpHook())
        rollUpHook()(this, fptID->Text());
    else
        mpMultRollUp(this, fptID->Text());
    // On a location row the fields show that location's figures, so the master row's new values
    // must not be loaded over them.
    if (Stock::ModeOf(sPartMode) == Stock::Mode::SingleLocation)
        reloadRolledUp();
}

// Makes sure the rows to be edited exist. A true result means just one thing: the ID of a new part
// is already taken. Failure and success both return false and are told apart by insertsOK. On the
// early returns createdRow is not written, so the caller must initialise it.
bool frmPartsDetail::InsertPartIfNew(bool* createdRow, bool* insertsOK)
{
    bool created = false;
    if (insertsOK)
        *insertsOK = true;
    const QString id = fptID->Text();
    clsDB& db = goDB();
    bool exists = false;
    {
        clsDBINST q;
        q.sSql(QStringLiteral("SELECT part_id from PT where part_id = ") + lit(id));
        exists = db.SnapshotOK(q.inst);
    }
    if (exists) {
        // Once the new part has been saved in this dialog, the row found is its own, and the save
        // goes on as an ordinary edit.
        if (bNew && !bNewSaved)
            return true;
    } else {
        // The master row is inserted in location mode too, so that a location row always has its
        // part.
        db.sSqlDirect(Stock::NewPart(id));
        // In location mode the row being saved is the one in TVN_PT, so a new master row does not
        // count as created; the step below decides that.
        created = Stock::ModeOf(sPartMode) == Stock::Mode::SingleLocation && db.bLastDirectOK;
        if (!db.bLastDirectOK) {
            if (insertsOK)
                *insertsOK = false;
            return false;
        }
    }
    const QString loc = fptLoc->Text();
    if (!loc.isEmpty() && Stock::ModeOf(sPartMode) == Stock::Mode::ByLocation) {
        // Another user's row made meanwhile is kept (and then not overwritten).
        bool made = false;
        const bool there = Stock::EnsureRow({id, loc}, Stock::Mode::ByLocation, &made);
        created = made;
        // Success means that the row is there, whether this call made it or found it. Only a row
        // made here is reported as created.
        if (insertsOK)
            *insertsOK = there;
    }
    if (createdRow)
        *createdRow = created;
    return false;
}

// Stores the shown row: create what is missing, gather the column values, edit, commit. Every
// failing path rolls back, shows a message and returns false. The dirty flag and bNewSaved are not
// touched here; cmdOK_Click sets them afterwards.
bool frmPartsDetail::SavePart()
{
    const QString id = fptID->Text();
    const QString loc = fptLoc->Text();
    const Stock::Mode mode = Stock::ModeOf(sPartMode);
    const bool master = mode == Stock::Mode::SingleLocation;
    // Opened before the first insert so that a new row and its values are stored together or not
    // at all.
    clsDBTransaction transaction;
    bool created = false;
    // Only the save's own statements decide: an earlier failed statement of
    // another window leaves the connection's last outcome false.
    bool ok = true;
    // The rollback comes before the message, so the transaction is not held open while the user
    // reads it.
    if (InsertPartIfNew(&created, &ok)) {
        transaction.rollback();
        modZTQ::ShowMessage(QStringLiteral("The part code ") + id
                                + QStringLiteral(" already exists.  You must choose a different code or close and edit this code."),
                            QString(), 0);
        return false;
    }
    // A location row is keyed by part and location. The master row may already have been inserted
    // above, and the rollback removes it again.
    if (!master && loc.isEmpty()) {
        transaction.rollback();
        modZTQ::ShowMessage(QStringLiteral("You must choose a location code for this part."), QString(), 0);
        return false;
    }
    clsDB& db = goDB();
    // The error text is taken now, since a later statement would replace it.
    QString failure = ok ? QString() : db.sLastDirectError;

    QStringList set;
    // Each call adds one "column = value" piece. The value must already be SQL text, which is why
    // each one passes through lit, code, num or date first.
    auto add = [&](const char* column, const QString& value) {
        set << QLatin1String(column) + QStringLiteral(" = ") + value;
    };
    // Only the master row gets these columns. On a location row the building, floor and room
    // fields show the location's own address and are not written from here.
    if (master) {
        add("description", lit(fptDescription->Text()));
        add("qty_on_order", num(fpdOnOrder));
        add("qty_calc_yr_use", num(fpdPerYear));
        add("qty_calc_wk_use", num(fpdPerWeek));
        add("qty_last_purch", num(fpdLastPurchase));
        add("qty_to_order", num(fpdToOrder));
        add("qty_std_order", num(fpdStdOrder));
        add("qty_to_date_yr_use", num(fpdYTD));
        add("cost_total", num(fpddInvValue));
        add("cost_abc", num(fpddABC));
        add("cost_unit_std", num(fpddUnitCost));
        add("bl_id", code(fptBldg->Text()));
        add("fl_id", code(fptFloor->Text()));
        add("rm_id", code(fptRoom->Text()));
        add("qty_of_vendors", num(fplVendors));
        add("acc_prop_type", lit(fptAcct->Text()));
        add("class", lit(fptClass->Text()));
        add("model_no", lit(fptModel->Text()));
        add("date_of_last_use", date(fpdLastUse));
        // The list shows "kilogram" but the column gets "kg.". With nothing selected, "each" is
        // stored.
        add("units_issue", lit(storedUnit(cmbUnitsIssued->currentText())));
        const QString ratio = cmbRatio->currentText();
        // An empty ratio is stored as "1.0", one order unit for one issue unit.
        add("units_ord_iss", lit(ratio.isEmpty() ? QStringLiteral("1.0") : modTavrin::OracleNumber(ratio)));
        add("units_order", lit(storedUnit(cmbOrder->currentText())));
    }
    // On hand is changed by stock movements only: a row that holds stock keeps it.
    Stock::Figures figures;
    // A row that was just inserted has no stock of its own yet, so the shown amount may be its
    // starting figure.
    if (created)
        figures.onHand = fpdOnHand->Value();
    // Reservations, counts and receipts of other users change these while
    // the dialog is open: only a figure changed here is written over them.
    for (auto [field, figure] : {std::pair{fpdReserve, &figures.onReserve}, std::pair{fpdPhyCount, &figures.physicalCount},
                                 std::pair{fpddUnitAvg, &figures.averageCost}, std::pair{fpddUnitLast, &figures.lastCost}})
        if (created || stockFigureChanged(field))
            *figure = field->Value();
    // These are written for both kinds of row, whether or not they were changed.
    add("storage", lit(fptLocation->Text()));
    add("stock_no", lit(fptStock->Text()));
    add("com_id", code(fptComID->Text()));
    add("option1", lit(fptOption1->Text()));
    add("option2", lit(fptOption2->Text()));
    add("qty_min_hand", num(fpdMinStore));
    add("date_of_last_cnt", date(fpdLastCount));
    if (!master)
        add("bin_no", lit(fptBin->Text()));

    // Skipped when an insert failed, so the first error is the one that gets reported.
    if (ok) {
        db.sSqlDirect(Stock::EditRow({id, loc}, set, figures, mode));
        ok = db.bLastDirectOK;
        failure = db.sLastDirectError;
    }
    // The save counts only once the commit succeeds. If it fails, its error replaces the
    // statement's and the path below handles it like any other failure.
    if (ok && !transaction.commit()) {
        ok = false;
        failure = transaction.error();
    }
    if (!ok) {
        transaction.rollback();
        modZTQ::ShowMessage(QStringLiteral("The part ") + id + QStringLiteral(" could not be saved."), failure, 0);
        return false;
    }
    // The fields now equal the stored row, so a second save does not write the same figures again
    // over another user's later change.
    rememberStockFigures();
    // Stays set after later edits are discarded, so that closing still tells the caller about the
    // earlier save.
    m_record.bSaved = true;
    return true;
}

void frmPartsDetail::cmdOK_Click()
{
    // The ID is the key of both tables, so it is checked before any statement is built.
    if (fptID->Text().isEmpty()) {
        modZTQ::ShowMessage(QStringLiteral("You must choose a ID (short name) for this part."), QString(), 0);
        return;
    }
    if (!SavePart())
        return;
    // The master row is now stored, which is the condition Form_Activate set for adding locations.
    // The location field itself is enabled when that option is clicked.
    if (Stock::CurrentMode() == Stock::Mode::ByLocation) {
        lblInstructions->setText(QString());
        optMode[1]->setEnabled(true);
        lblRollUp->setEnabled(true);
        cmdRollup->setEnabled(true);
    }
    // From now on InsertPartIfNew accepts the existing row as this dialog's own instead of
    // reporting a duplicate.
    if (bNew)
        bNewSaved = true;
    m_record.MarkClean();
}

// Serves the Close button, the close box and Escape alike. It settles pending edits, brings back
// the stored row where needed and then sets the result.
void frmPartsDetail::cmdCancel_Click()
{
    bool reloadMaster = false;
    if (m_record.bDirty) {
        const RecordState::Answer a = m_record.AskToSave(fptID->Text(), [this] { return SavePart(); });
        if (a == RecordState::Answer::Cancelled)
            return;
        // In both cases the fields hold values that are not in the database, so the master row has
        // to be read again before the caller looks at the dialog.
        reloadMaster = a == RecordState::Answer::Discarded || a == RecordState::Answer::NotSaved;
    }
    platform::yield();
    const bool locationRow = Stock::ModeOf(sPartMode) == Stock::Mode::ByLocation;
    // The dialog closes on the master row, so a caller reading its fields afterwards gets the part
    // and not one of its locations.
    if (locationRow && Stock::CurrentMode() == Stock::Mode::ByLocation)
        LoadPart(true);
    else if (reloadMaster && !locationRow)
        LoadPart(false);   // the caller reads the stored row, never edits that were not saved
    // Evaluated after the reload, which clears the dirty flag. Edits discarded with no earlier
    // save therefore end as Rejected, while the same after a successful save ends as Accepted.
    bCancel = CloseLeavesNothing(m_record.bDirty, m_record.bSaved, bNewSaved);
    done(bCancel ? QDialog::Rejected : QDialog::Accepted);
}
