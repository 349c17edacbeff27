/*
 * Collects one stock movement from the fields of a modal window and hands it to the stock module.
 * The chosen action, kept in iAction, decides which fields are enabled; SaveTransaction then
 * checks the codes, fills a Stock::Movement, asks Stock::Refusal and, if nothing speaks against
 * it, calls Stock::Apply. Each saved movement adds its part to sPTKeyList, which
 * ShowPartsManualMoved reads once the window is hidden. The constructor builds and connects the
 * controls before Form_Load gives them their starting state, and the stock mode read there holds
 * for the window's whole life.
 */
#include "parts/frmPartsManual.h"

#include "core/Stock.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "parts/frmPartLocLookup.h"
#include "platform/ui.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The order carries meaning: the position of a caption is the index of its radio button and the
// value of iAction, which SaveTransaction casts to Stock::Action. A caption moved here without its
// enumerator would book a different kind of movement than the one shown.
const char* const kActionCaptions[6] = {"&Add as Newly Received", "&Disburse", "&Return Unused",
                                        "&Rectify On-Hand Inventory", "Update Physical Parts Inventory",
                                        "Transfer Between Locations"};

// A whole-number field of the window's range.
fpDoubleSingle* wholeNumber(QWidget* parent)
{
    auto* f = new fpDoubleSingle(parent);
    f->SetDecimals(0);
    // Negative numbers can be typed too, so the field does not settle the sign; the quantity goes
    // to Stock::Refusal as it stands.
    f->SetRange(-99999999, 99999999);
    return f;
}

// A field's number; an emptied field reads 0.
double numberOf(const fpDoubleSingle* f)
{
    return f->IsEmpty() ? 0.0 : f->Value();
}

} // namespace

frmPartsManual::frmPartsManual(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("stelmar.html"));
    setObjectName(QStringLiteral("frmPartsManual"));
    setWindowTitle(QStringLiteral("Manual Parts Inventory Transactions"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblPartCode = new QLabel(QStringLiteral("Part Code:"), this);
    fptPartCode = new fpText(this);
    fptPartCode->setObjectName(QStringLiteral("fptPartCode"));
    fptPartCode->SetButtonStyle(fpField::LookupButton);
    lblQty = new QLabel(QStringLiteral("Quantity:"), this);
    fplQty = wholeNumber(this);
    fplQty->setObjectName(QStringLiteral("fplQty"));
    lblPrice = new QLabel(QStringLiteral("Price: ($)"), this);
    fpddPrice = new fpDoubleSingle(this);
    fpddPrice->setObjectName(QStringLiteral("fpddPrice"));
    fpddPrice->SetDecimals(2);
    fpddPrice->SetRange(-9999.99, 9999.99);
    chkReset = new QCheckBox(QStringLiteral("Do Not Reset"), this);
    chkReset->setObjectName(QStringLiteral("chkReset"));
    lblAccount = new QLabel(QStringLiteral("Account:"), this);
    fptAccountCode = new fpText(this);
    fptAccountCode->setObjectName(QStringLiteral("fptAccountCode"));
    fptAccountCode->SetButtonStyle(fpField::LookupButton);

    frameMPL = new QGroupBox(QStringLiteral("Multiple Part Locations"), this);
    frameMPL->setObjectName(QStringLiteral("frameMPL"));
    // The location controls are children of frameMPL, so a disabled frame disables them all,
    // whatever their own state says.
    lblLoc = new QLabel(QStringLiteral("Location:"), frameMPL);
    fptLoc = new fpText(frameMPL);
    fptLoc->setObjectName(QStringLiteral("fptLoc"));
    cmdBrowseSelect = DialogButtonRow::Button(frameMPL, "cmdBrowseSelect", QStringLiteral("..."));
    lblFrom = new QLabel(QStringLiteral("From:"), frameMPL);
    fptFrom = new fpText(frameMPL);
    fptFrom->setObjectName(QStringLiteral("fptFrom"));
    cmdBrowse[0] = DialogButtonRow::Button(frameMPL, "cmdBrowse0", QStringLiteral("..."));
    lblTo = new QLabel(QStringLiteral("To:"), frameMPL);
    fptTo = new fpText(frameMPL);
    fptTo->setObjectName(QStringLiteral("fptTo"));
    cmdBrowse[1] = DialogButtonRow::Button(frameMPL, "cmdBrowse1", QStringLiteral("..."));
    for (fpText* loc : {fptLoc, fptFrom, fptTo})
        loc->SetMaxLength(32);
    for (QPushButton* b : {cmdBrowseSelect, cmdBrowse[0], cmdBrowse[1]})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);

    frameAction = new QGroupBox(QStringLiteral("Inventory Action"), this);
    auto* actions = new QVBoxLayout(frameAction);
    for (int i = 0; i < 6; ++i) {
        optAction[i] = new QRadioButton(QString::fromLatin1(kActionCaptions[i]), frameAction);
        optAction[i]->setObjectName(QStringLiteral("optAction%1").arg(i));
        actions->addWidget(optAction[i]);
        // Qt emits clicked for the user's clicks but not for setChecked, so checking a button from
        // code does not run optAction_Click. The index is captured by value because the loop
        // variable is gone when the click comes.
        connect(optAction[i], &QRadioButton::clicked, this, [this, i]() { optAction_Click(i); });
    }

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // As the default button it also answers Enter in the dialog, which is how a save can start
    // while the cursor is still in a code field.
    cmdSave->setDefault(true);
    cmdClose = DialogButtonRow::Button(this, "cmdClose", QStringLiteral("&Close"));
    cmHelp = DialogButtonRow::Button(this, "cmHelp", QStringLiteral("&Help"));
    cmHelp->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(lblPartCode, 0, 0);
    fields->addWidget(fptPartCode, 0, 1, 1, 2);
    fields->addWidget(lblQty, 1, 0);
    fields->addWidget(fplQty, 1, 1);
    fields->addWidget(lblPrice, 2, 0);
    fields->addWidget(fpddPrice, 2, 1);
    fields->addWidget(chkReset, 2, 2);
    fields->addWidget(lblAccount, 3, 0);
    fields->addWidget(fptAccountCode, 3, 1, 1, 2);
    auto* locs = new QGridLayout(frameMPL);
    int row = 0;
    // The tuples must all have the same type (label, text field, button) for the braced list to
    // compile; their order gives the grid rows 0 to 2.
    for (auto [label, field, button] : {std::tuple{lblLoc, fptLoc, cmdBrowseSelect}, std::tuple{lblFrom, fptFrom, cmdBrowse[0]},
                                        std::tuple{lblTo, fptTo, cmdBrowse[1]}}) {
        locs->addWidget(label, row, 0);
        locs->addWidget(field, row, 1);
        locs->addWidget(button, row, 2);
        ++row;
    }
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(frameMPL);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(frameAction);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(new DialogButtonRow({cmdSave, cmdClose, cmHelp}));

    // Part and account: lookup, Enter and leaving validate (not while a
    // lookup shows); the part's choice empties the location, as any change does.
    m_codes = new CodeFieldEditors(bInLookup, this);
    // Sets up one code field. Entering and leaving share one validator, and marksDirty is off
    // because this window keeps no record of unsaved changes.
    const auto code = [this](fpText* field, CodeLookup list, const char* table, const char* key) {
        CodeFieldDef def;
        def.field = field;
        def.marksDirty = false;
        // The list is captured by value: the lambda is kept and runs after this call has ended,
        // when the parameter no longer exists.
        def.lookup = [list](CodeLookup& l) { l = list; };
        def.onEnter = CodeFieldEditors::Validator(field, table, key);
        def.onLeave = def.onEnter;
        m_codes->Add(def);
    };
    code(fptPartCode,
         CodeLookup::TwoColumns("Select Part Code", "PT", "part_id", "part_id;Part Code", "description;Description"),
         "pt", "part_id");
    code(fptAccountCode,
         CodeLookup::TwoColumns("Select Account Code", "AC", "ac_id", "ac_id;Account Code", "description;Description"),
         "ac", "ac_id");
    // A location belongs to the part it was chosen for. Code that fills both fields must therefore
    // set the part first, or the location is lost; From and To are not emptied.
    connect(fptPartCode, &fpField::Change, this, [this]() { fptLoc->SetText(QString()); });
    for (fpText* loc : {fptLoc, fptFrom, fptTo})
        connect(loc, &fpField::LostFocus, this, [this, loc]() {
            if (!bInLookup)
                validateLocation(loc);
        });

    connect(cmdBrowseSelect, &QPushButton::clicked, this, &frmPartsManual::cmdBrowseSelect_Click);
    connect(cmdBrowse[0], &QPushButton::clicked, this, [this]() { cmdBrowse_Click(0); });
    connect(cmdBrowse[1], &QPushButton::clicked, this, [this]() { cmdBrowse_Click(1); });
    connect(cmdSave, &QPushButton::clicked, this, [this]() { SaveTransaction(); });
    connect(cmdClose, &QPushButton::clicked, this, &frmPartsManual::cmdClose_Click);

    // Comes last, because it sets the state of nearly every control made above.
    Form_Load();
}

frmPartsManual::~frmPartsManual() = default;

namespace {
// The placement is saved by cmdClose_Click and restored by Form_Load, so both must use the same
// name.
const QString kPlacement = QStringLiteral("PartsManual");
}

// Puts the window in its starting state: receipt chosen, no parts moved. Calling it again would
// empty sPTKeyList, and with it the caller's account of what was saved.
void frmPartsManual::Form_Load()
{
    // The placement of the last time; the designed one the first time.
    modZTQ::RestoreFormPosition(this, kPlacement, 0, QString(), QString(), QString(), QString());
    fptPartCode->SetMaxLength(modTavrin::GetFieldInfo(QStringLiteral("len"), QStringLiteral("pt"),
                                                      QStringLiteral("part_id"), 16)
                                  .toInt());
    // Read once. SaveTransaction uses this stored value, so the mode a movement is saved in is the
    // one the controls were set up for, even if the setting changes while the window is open.
    m_byLocation = Stock::CurrentMode() == Stock::Mode::ByLocation;
    // The casts give the braced list a single element type; labels and fields are of different
    // classes.
    for (QWidget* w : {static_cast<QWidget*>(lblPartCode), static_cast<QWidget*>(fptPartCode),
                       static_cast<QWidget*>(lblQty), static_cast<QWidget*>(fplQty), static_cast<QWidget*>(lblPrice),
                       static_cast<QWidget*>(fpddPrice)})
        w->setEnabled(true);
    lblAccount->setEnabled(false);
    fptAccountCode->setEnabled(false);
    frameMPL->setEnabled(m_byLocation);
    // A transfer needs two stock locations, so without them the choice is closed.
    optAction[5]->setEnabled(m_byLocation);
    for (QWidget* w : {static_cast<QWidget*>(lblLoc), static_cast<QWidget*>(fptLoc),
                       static_cast<QWidget*>(cmdBrowseSelect)})
        w->setEnabled(m_byLocation);
    for (QWidget* w : {static_cast<QWidget*>(lblFrom), static_cast<QWidget*>(fptFrom),
                       static_cast<QWidget*>(cmdBrowse[0]), static_cast<QWidget*>(lblTo),
                       static_cast<QWidget*>(fptTo), static_cast<QWidget*>(cmdBrowse[1])})
        w->setEnabled(false);
    // setChecked does not run optAction_Click, so the lines above set by hand what that method
    // would set for index 0: price on, account off, From and To off.
    optAction[0]->setChecked(true);
    iAction = 0;
    sPTKeyList.clear();
}

// Matches the fields to the chosen action. It only enables and disables: texts stay in place, and
// SaveTransaction passes all of them on with the movement.
void frmPartsManual::optAction_Click(int index)
{
    iAction = index;
    // Covers a call from code, where no click has checked the button; setChecked does not lead
    // back in here.
    if (!optAction[index]->isChecked())
        optAction[index]->setChecked(true);
    lblPartCode->setEnabled(true);
    fptPartCode->setEnabled(true);
    lblQty->setEnabled(true);
    fplQty->setEnabled(true);
    lblPrice->setEnabled(index == 0);
    fpddPrice->setEnabled(index == 0);
    // Only a disbursement (1) and a return (2) name an account.
    lblAccount->setEnabled(index == 1 || index == 2);
    fptAccountCode->setEnabled(index == 1 || index == 2);
    const bool transfer = index == 5;
    for (QWidget* w : {static_cast<QWidget*>(lblFrom), static_cast<QWidget*>(fptFrom),
                       static_cast<QWidget*>(cmdBrowse[0]), static_cast<QWidget*>(lblTo),
                       static_cast<QWidget*>(fptTo), static_cast<QWidget*>(cmdBrowse[1])})
        w->setEnabled(transfer);
    // By location, index 1 turns the single location on and index 5 turns it off in favour of From
    // and To. In single-location mode index 1 skips this step, and the controls stay off as
    // Form_Load left them.
    if (transfer || m_byLocation)
        for (QWidget* w : {static_cast<QWidget*>(lblLoc), static_cast<QWidget*>(fptLoc),
                           static_cast<QWidget*>(cmdBrowseSelect)})
            w->setEnabled(!transfer);
}

void frmPartsManual::LookupPart() { m_codes->RunLookup(fptPartCode); }
void frmPartsManual::LookupAccount() { m_codes->RunLookup(fptAccountCode); }

// Does not look at bInLookup; the LostFocus handler does that before calling, while
// SaveTransaction calls it unconditionally.
void frmPartsManual::validateLocation(fpText* field)
{
    CodeFieldEditors::ValidateField(field, QStringLiteral("tvn_locations"), QStringLiteral("loc_id"));
}

// Offers the current part and location to the lookup and takes the location back unless it was
// cancelled.
void frmPartsManual::cmdBrowseSelect_Click()
{
    frmPartLocLookup dlg(this);
    dlg.sMode = QStringLiteral("SELECT");
    dlg.sPartID = fptPartCode->Text();
    dlg.sLocid = fptLoc->Text();
    dlg.exec();
    if (!dlg.bCancel)
        fptLoc->SetText(dlg.sLocid);
}

// Both buttons open the same dialog, which settles both ends and the quantity together, so the
// index is not needed.
void frmPartsManual::cmdBrowse_Click(int)
{
    frmPartLocLookup dlg(this);
    dlg.sMode = QStringLiteral("MOVE");
    dlg.sPartID = fptPartCode->Text();
    dlg.sLocid = fptFrom->Text();
    dlg.sLocid2 = fptTo->Text();
    dlg.fplQty->SetValue(numberOf(fplQty));
    dlg.exec();
    if (dlg.bCancel)
        return;
    fptFrom->SetText(dlg.sLocid);
    fptTo->SetText(dlg.sLocid2);
    // The quantity agreed in the dialog replaces the one typed here.
    fplQty->SetValue(dlg.lPartQty);
}

bool frmPartsManual::SaveTransaction()
{
    // A code typed and not yet left (Enter on Save) is checked as leaving
    // its field would check it, so that no movement names a code its table
    // lacks (by location that would make a stock row for it).
    CodeFieldEditors::ValidateField(fptPartCode, QStringLiteral("pt"), QStringLiteral("part_id"));
    CodeFieldEditors::ValidateField(fptAccountCode, QStringLiteral("ac"), QStringLiteral("ac_id"));
    for (fpText* loc : {fptLoc, fptFrom, fptTo})
        validateLocation(loc);

    // Filled only after the checks above, so a text changed by a check is the one that goes into
    // the movement.
    Stock::Movement m;
    m.action = Stock::Action(iAction);
    m.part = fptPartCode->Text();
    m.loc = fptLoc->Text();
    m.from = fptFrom->Text();
    m.to = fptTo->Text();
    m.quantity = numberOf(fplQty);
    m.price = numberOf(fpddPrice);
    m.account = fptAccountCode->Text();
    m.performedBy = modTavrin::UserOrDefault(gsUserCFID);
    m.when = QDateTime::currentDateTime();

    // Refusal and Apply must judge by the same mode, so it is worked out once for both.
    const Stock::Mode mode = m_byLocation ? Stock::Mode::ByLocation : Stock::Mode::SingleLocation;
    // An empty text means the movement is acceptable. The same variable then takes the reason if
    // Apply fails.
    QString error = Stock::Refusal(m, mode);
    if (!error.isEmpty()) {
        modZTQ::ShowMessage(error, QString(), 0);
        return false;
    }

    bool saved = false;
    {
        // The inner block ends the wait cursor before a message box can appear.
        platform::WaitCursor wait;
        saved = Stock::Apply(m, error, mode);
    }
    if (!saved) {
        // Nothing was written: the typed values stay for another try.
        modZTQ::ShowMessage(QStringLiteral("The stock movement was not saved."), error, 0);
        return false;
    }
    // Added only after a successful save. Movements of A and then B leave 'A','B', with a trailing
    // comma, which ShowPartsManualMoved cuts off.
    sPTKeyList += modZTQ::SqlText(m.part) + QLatin1Char(',');
    resetAfterSave();
    return true;
}

// Part, locations and action stay, ready for a further movement of the same part. The check box
// spares the price alone; quantity and account are cleared either way.
void frmPartsManual::resetAfterSave()
{
    fplQty->SetValue(0);
    fptAccountCode->SetText(QString());
    if (!chkReset->isChecked())
        fpddPrice->SetValue(0);
}

void frmPartsManual::cmdClose_Click()
{
    modZTQ::SaveFormPosition(this, kPlacement);
    // Hiding ends exec() but keeps the object, so the caller can still read its members.
    hide();
}

// Qt sends both Escape and the title-bar close box through reject, so these ways out store the
// placement as well.
void frmPartsManual::reject() { cmdClose_Click(); }

// Reads the list after exec() returns and before the dialog goes out of scope. The part is set
// before the window shows, as a caller doing it by hand would.
QString ShowPartsManualMoved(QWidget* parent, const QString& partId)
{
    frmPartsManual dlg(parent);
    dlg.fptPartCode->SetText(partId);
    dlg.exec();
    QString moved = dlg.sPTKeyList;
    if (!moved.isEmpty())
        moved.chop(1);
    return moved;
}

void ShowPartsManual(QWidget* parent, const QString& partId)
{
    ShowPartsManualMoved(parent, partId);
}
