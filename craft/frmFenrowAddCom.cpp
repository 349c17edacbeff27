/*
 * Builds and runs a dialog that shows one of three groups, picked by iMode: a part or resource
 * line, the completion values, or an other-cost line. The constructor leaves the groups hidden,
 * and the first show event reads the members the caller has set, so these must be filled before
 * exec(). From then on iType steers the labels, the code lookup, the validation and the row that
 * is written. OK runs its checks and then SaveData, and only a success there clears bCancel and
 * closes. A refusal or a failed save leaves the dialog open with its entries.
 */
#include "craft/frmFenrowAddCom.h"

#include "core/HelpPages.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQ.h"
#include "craft/FenrowList.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "parts/frmPartLocLookup.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

// The resource kind of the type list's entry 0 to 5.
const ResourceKinds::Kind& kindOf(int type)
{
    // The bound turns a type outside the list into its nearest end, so -1 reads as entry 0 and 9
    // as entry 5, and the cast gets a value from 0 to 5.
    return FenrowSql::KindOf(FenrowSql::AddType(qBound(0, type, 5)));
}

// The range is symmetric, so negative numbers are accepted as well. The default limit serves hours
// and quantities; the cost fields pass a larger one.
fpDoubleSingle* numberField(QWidget* parent, double range = 999999.99)
{
    auto* f = new fpDoubleSingle(parent);
    f->SetDecimals(2);
    f->SetRange(-range, range);
    return f;
}

} // namespace

frmFenrowAddCom::frmFenrowAddCom(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFenrowAddCom"));
    HelpPages::SetPage(this, QStringLiteral("craftsperson.html"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // "Add New"
    fraAddNew = new QGroupBox(QStringLiteral("Add New"), this);
    cmbType = new QComboBox(fraAddNew);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    fptCode = new fpText(fraAddNew);
    fptCode->setObjectName(QStringLiteral("fptCode"));
    fptCode->SetButtonStyle(fpField::LookupButton);
    fpddHoursStraight = numberField(fraAddNew);
    fpddHoursOver = numberField(fraAddNew);
    fpddHoursDouble = numberField(fraAddNew);
    lblLoc = new QLabel(QStringLiteral("Location"), fraAddNew);
    fptLoc = new fpText(fraAddNew);
    fptLoc->setObjectName(QStringLiteral("fptLoc"));
    fptLoc->SetMaxLength(32);   // TVN_LOCATIONS.loc_id
    cmdBrowseSelect = new QPushButton(QStringLiteral("..."), fraAddNew);
    // Qt makes push buttons in a dialog auto-default, which lets a focused one take Enter.
    // Switching it off here and on the other side buttons leaves Enter to cmdOK.
    cmdBrowseSelect->setAutoDefault(false);
    auto* an = new QGridLayout(fraAddNew);
    an->addWidget(new QLabel(QStringLiteral("Type"), fraAddNew), 0, 0);
    an->addWidget(cmbType, 0, 1);
    an->addWidget(new QLabel(QStringLiteral("Code"), fraAddNew), 1, 0);
    an->addWidget(fptCode, 1, 1);
    // The order must match lblRow: entry r shares grid row 2 + r with lblRow[r], so the three
    // pairs fill rows 2 to 4 and the location goes in row 5. The labels get their texts in
    // SetTypeLayout, as they depend on the type.
    fpDoubleSingle* rows[] = {fpddHoursStraight, fpddHoursOver, fpddHoursDouble};
    for (int r = 0; r < 3; ++r) {
        lblRow[r] = new QLabel(fraAddNew);
        an->addWidget(lblRow[r], 2 + r, 0);
        an->addWidget(rows[r], 2 + r, 1);
    }
    auto* locRow = new QHBoxLayout;
    locRow->addWidget(fptLoc, 1);
    locRow->addWidget(cmdBrowseSelect);
    an->addWidget(lblLoc, 5, 0);
    an->addLayout(locRow, 5, 1);
    // The location starts disabled; SetTypeLayout turns it on once the chosen type and the stock
    // mode call for it.
    for (QWidget* w : {static_cast<QWidget*>(lblLoc), static_cast<QWidget*>(fptLoc),
                       static_cast<QWidget*>(cmdBrowseSelect)})
        w->setEnabled(false);

    // "Completion"
    fraCompletion = new QGroupBox(QStringLiteral("Completion"), this);
    fptCompletedBy = new fpText(fraCompletion);
    fptCompletedBy->setObjectName(QStringLiteral("fptCompletedBy"));
    fptCompletedBy->SetButtonStyle(fpField::LookupButton);
    fpdCompleted = new fpDateTime(fraCompletion);
    fpdCompleted->setObjectName(QStringLiteral("fpdCompleted"));
    fpdCompleted->SetMode(fpDateTime::Mode::DateTime);
    auto* co = new QGridLayout(fraCompletion);
    co->addWidget(new QLabel(QStringLiteral("Completed By"), fraCompletion), 0, 0);
    co->addWidget(fptCompletedBy, 0, 1);
    co->addWidget(new QLabel(QStringLiteral("Complete Date"), fraCompletion), 1, 0);
    co->addWidget(fpdCompleted, 1, 1);

    // "Other"
    fraOther = new QGroupBox(QStringLiteral("Other"), this);
    fptOtherCode = new fpText(fraOther);
    fptOtherCode->setObjectName(QStringLiteral("fptOtherCode"));
    fptOtherCode->SetMaxLength(32);
    cmbOtherType = new QComboBox(fraOther);
    cmbOtherType->setObjectName(QStringLiteral("cmbOtherType"));
    auto* qty = new QGroupBox(QStringLiteral("Quantity"), fraOther);
    fpdEst = numberField(qty);
    fpdPicked = numberField(qty);
    fpdActual = numberField(qty);
    auto* ql = new QGridLayout(qty);
    auto* costs = new QGroupBox(QStringLiteral("Costs"), fraOther);
    fpdCostEst = numberField(costs, 99999999.99);
    fpdRate = numberField(costs, 99999999.99);
    fpdCostAct = numberField(costs, 99999999.99);
    auto* cl = new QGridLayout(costs);
    const std::pair<const char*, fpDoubleSingle*> q[] = {{"Estimated", fpdEst}, {"Picked", fpdPicked}, {"Actual", fpdActual}};
    const std::pair<const char*, fpDoubleSingle*> c[] = {{"Est. Cost", fpdCostEst}, {"Rate", fpdRate}, {"Act. Cost", fpdCostAct}};
    for (int r = 0; r < 3; ++r) {
        ql->addWidget(new QLabel(QString::fromLatin1(q[r].first), qty), r, 0);
        ql->addWidget(q[r].second, r, 1);
        cl->addWidget(new QLabel(QString::fromLatin1(c[r].first), costs), r, 0);
        cl->addWidget(c[r].second, r, 1);
    }
    cmdRecalc = new QPushButton(QStringLiteral("&Recalculate"), fraOther);
    cmdRecalc->setAutoDefault(false);
    auto* ol = new QGridLayout(fraOther);
    ol->addWidget(new QLabel(QStringLiteral("Code"), fraOther), 0, 0);
    ol->addWidget(fptOtherCode, 0, 1);
    ol->addWidget(new QLabel(QStringLiteral("Type"), fraOther), 1, 0);
    ol->addWidget(cmbOtherType, 1, 1);
    ol->addWidget(qty, 2, 0, 1, 2);
    ol->addWidget(costs, 3, 0, 1, 2);
    ol->addWidget(cmdRecalc, 4, 1, Qt::AlignRight);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* frames = new QVBoxLayout;
    // All three groups start hidden because iMode is not known yet in the constructor;
    // Form_Activate shows the one that fits.
    for (QGroupBox* f : {fraAddNew, fraCompletion, fraOther}) {
        frames->addWidget(f);
        f->setVisible(false);
    }
    frames->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(frames, 1);
    top->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so
    // Form_Activate has to call SetTypeLayout itself after it preselects a type.
    connect(cmbType, &QComboBox::activated, this, [this](int) { cmbType_Click(); });
    connect(cmdBrowseSelect, &QPushButton::clicked, this, [this] { cmdBrowseSelect_Click(); });
    connect(cmdRecalc, &QPushButton::clicked, this, [this] { cmdRecalc_Click(); });
    connect(fpdCompleted, &fpField::Change, this, [this] { fpdCompleted_Change(); });

    m_codes = new CodeFieldEditors(bInLookup, this);
    CodeFieldDef code;
    code.field = fptCode;
    code.marksDirty = false;
    // Runs when a lookup is set up, not here, so it follows the iType of that moment. The bound
    // stops at 4 because type 5 takes its code from fptOtherCode instead.
    code.lookup = [this](CodeLookup& l) {
        l = CodeLookup::ResourceCodes(kindOf(qBound(0, iType, 4)));
        // The user's own code exactly, not every code that contains it.
        if (iType == 3 && FenrowList::OwnCraftspersonOnly()) {
            // The condition holds its own copy of the id, so it does not reach back into the
            // dialog when it is called later.
            const QString own = sCFID;
            l.whereExt = [own] { return FenrowList::OwnCraftspersonCondition(own); };
        }
    };
    // A location picked for the former part need not hold the new one, so choosing a code from the
    // lookup empties it.
    code.afterChoice = [this] { fptLoc->SetText(QString()); };
    code.onLeave = [this] { fptCode_LostFocus(); };
    m_codes->Add(code);

    CodeFieldDef by;
    by.field = fptCompletedBy;
    by.marksDirty = false;
    by.lookup = [](CodeLookup& l) {
        l = CodeLookup::Employees();
        l.allowNew = nullptr;
    };
    by.onLeave = CodeFieldEditors::Validator(fptCompletedBy, "EM", "em_id");
    m_codes->Add(by);

    resize(sizeHint());
}

frmFenrowAddCom::~frmFenrowAddCom() = default;

// Qt can send more than one show event to the same dialog, for example when it is restored after
// being minimised. The flag keeps a later one from filling the lists twice or overwriting what the
// user has typed.
void frmFenrowAddCom::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_firstActivate)
        Form_Activate();
}

// Sets the dialog up for iMode, once. This cannot be done in the constructor, since the caller
// assigns the public members after construction.
void frmFenrowAddCom::Form_Activate()
{
    if (!m_firstActivate)
        return;
    m_firstActivate = false;
    if (iMode == 2) {
        fraCompletion->setVisible(true);
        setWindowTitle(QStringLiteral("Enter Completion Information"));
        fptCompletedBy->SetText(sCompleteBy);
        fpdCompleted->SetValue(dateComplete);   // an invalid date leaves the field empty
    } else if (iMode == 3) {
        // This mode has no resource type list, so the type is fixed here; SaveData later casts it
        // to the AddType of the new line.
        iType = 5;
        fraOther->setVisible(true);
        setWindowTitle(QStringLiteral("Add Other"));
        QString list = sTypeList;
        // Tokens count from 1 and the first blank one ends the list. "Freight", tab, "Rental", tab
        // gives two entries, and the empty third token stops the loop; a blank text in the middle
        // would hide those after it.
        for (qint32 i = 1;; ++i) {
            const QString item = modZTQ::GetToken(list, QLatin1Char('\t'), i);
            if (item.trimmed().isEmpty())
                break;
            cmbOtherType->addItem(item);
        }
        // Adding items to an empty combo box selects the first one. Clearing the selection leaves
        // currentText() empty, so OK refuses until a type has been picked on purpose.
        cmbOtherType->setCurrentIndex(-1);
    } else if (iMode == 0 || iMode == 1) {
        fraAddNew->setVisible(true);
        setWindowTitle(QStringLiteral("Add Resource"));
        // Each entry carries its type number as item data, because position and type part ways
        // when labour is left out: with the option at "N", type 4 sits at index 3. Read the type
        // from the data, not from the index.
        for (int t = 0; t < 5; ++t)
            if (t != 3 || gsOptFenrowCFMode != QLatin1String("N"))
                cmbType->addItem(kindOf(t).word, t);
        // Mode 0 opens on the part entry and mode 1 on entry 0. The user can still change to
        // another type in both modes.
        iType = iMode == 0 ? 2 : 0;
        cmbType->setCurrentIndex(cmbType->findData(iType));
        SetTypeLayout();
    }
    adjustSize();
}

void frmFenrowAddCom::cmbType_Click()
{
    iType = cmbType->currentData().toInt();
    SetTypeLayout();
}

// Fits the code, the three number rows and the location to iType. It must run after each change of
// iType, because the labels decide what the user takes the numbers to mean.
void frmFenrowAddCom::SetTypeLayout()
{
    // A code belongs to the table of its type, so the old one is dropped with the type.
    fptCode->SetText(QString());
    const bool part = iType == 2;
    lblRow[0]->setText(part ? QStringLiteral("Qty Picked") : QStringLiteral("Hours Straight"));
    lblRow[1]->setText(part ? QStringLiteral("Qty Actual Used") : QStringLiteral("Hours Over"));
    // Only types 0 and 3 have a third row; parts and types 1 and 4 use two.
    const bool third = iType == 0 || iType == 3;
    lblRow[2]->setText(third ? QStringLiteral("Hours Double") : QString());
    lblRow[2]->setVisible(third);
    fpddHoursDouble->setVisible(third);
    // This must come after the clearing above, which would otherwise remove the preset code again.
    if (iType == 3 && FenrowList::OwnCraftspersonOnly())
        fptCode->SetText(sCFID);
    const bool loc = part && Stock::CurrentMode() == Stock::Mode::ByLocation;
    for (QWidget* w : {static_cast<QWidget*>(lblLoc), static_cast<QWidget*>(fptLoc),
                       static_cast<QWidget*>(cmdBrowseSelect)})
        w->setEnabled(loc);
}

// Empties the code instead of putting the user's own in its place, so that cmdOK_Click then
// refuses the empty field and the user notices. The comparison is case-sensitive: with sCFID
// "JBAKER", both "SMITH" and "jbaker" are emptied.
void frmFenrowAddCom::checkOwnCode()
{
    if (iType == 3 && FenrowList::OwnCraftspersonOnly() && fptCode->Text() != sCFID)
        fptCode->SetText(QString());
}

// Validates the code against the table and column of the current type, then applies the own-code
// rule to whatever text the validation leaves.
void frmFenrowAddCom::fptCode_LostFocus()
{
    if (iType < 0 || iType > 4)
        return;
    const ResourceKinds::Kind& k = kindOf(iType);
    CodeFieldEditors::ValidateField(fptCode, k.codeTable, k.codeColumn);
    checkOwnCode();
}

// Completes a date whose text shows midnight with the current time: one entered at 2:20 PM changes
// from 12:00:00 AM to 2:20 PM, while any other time stays as typed.
void frmFenrowAddCom::fpdCompleted_Change()
{
    // A date entered alone takes the time of day it is entered at.
    if (m_settingTime || !fpdCompleted->Text().contains(QLatin1String("12:00:00 AM")))
        return;
    const QDateTime v = fpdCompleted->Value();
    if (!v.isValid())
        return;
    // Setting the value can raise Change again. Without the flag, a current time of exactly
    // midnight would match the test above once more and recurse.
    m_settingTime = true;
    fpdCompleted->SetValue(QDateTime(v.date(), FenrowList::Now().time()));
    m_settingTime = false;
}

// Hands the part and the present location to the lookup, and takes its answer only if it was not
// cancelled, so backing out keeps the old location.
void frmFenrowAddCom::cmdBrowseSelect_Click()
{
    frmPartLocLookup dlg(this);
    dlg.sMode = QStringLiteral("SELECT");
    dlg.sPartID = fptCode->Text();
    dlg.sLocid = fptLoc->Text();
    dlg.exec();
    if (!dlg.bCancel)
        fptLoc->SetText(dlg.sLocid);
}

// Multiplies both quantities by the one rate: 4 estimated and 5.5 actual at a rate of 20 give 80
// and 110. A rate of zero or less changes nothing, so costs typed by hand survive. The picked
// quantity plays no part.
void frmFenrowAddCom::cmdRecalc_Click()
{
    platform::WaitCursor wait;
    const double rate = fpdRate->Value();
    if (rate <= 0)
        return;
    fpdCostEst->SetValue(fpdEst->Value() * rate);
    fpdCostAct->SetValue(fpdActual->Value() * rate);
}

// The checks stop at the first failure, so one message is shown at a time, and nothing is written
// until all of them have passed.
void frmFenrowAddCom::cmdOK_Click()
{
    auto refuse = [](const char* text) { modZTQ::ShowMessage(QString::fromUtf8(text), QString(), 0); };
    if (iMode == 0 || iMode == 1) {
        // The own-code rule holds however the code came in (typed, looked up, Enter).
        checkOwnCode();
        if (fptCode->Text().trimmed().isEmpty())
            return refuse("You must enter a code for the resource type you have chosen.");
    }
    if (iMode == 3 && (cmbOtherType->currentText().isEmpty() || fptOtherCode->Text().trimmed().isEmpty()))
        return refuse("You must enter a code and/or type.");
    if (iMode == 2 && fpdCompleted->IsEmpty())
        return refuse("You must enter a completion date.");
    // A part needs a location only when stock is kept by location, the same condition under which
    // SetTypeLayout enables the field.
    if (Stock::CurrentMode() == Stock::Mode::ByLocation && iType == 2 && iMode != 2 && iMode != 3
        && fptLoc->Text().trimmed().isEmpty())
        return refuse("You must enter a location for the part you have chosen.");
    if (!SaveData())
        return;
    // Cleared only after a successful save, since the caller treats false as the sign to reload or
    // to take over the outputs.
    bCancel = false;
    done(QDialog::Accepted);
}

void frmFenrowAddCom::cmdCancel_Click()
{
    reject();
}

// Qt sends Escape and the window's close box through reject() as well, so overriding it here gives
// every way of backing out the same bCancel.
void frmFenrowAddCom::reject()
{
    bCancel = true;
    QDialog::reject();
}

// Branches on iMode first: completion values return before any statement is built, and the other
// modes fill one NewLine that a single insert path then stores.
bool frmFenrowAddCom::SaveData()
{
    if (iMode == 2) {
        sCompleteBy = fptCompletedBy->Text();
        // OK has already refused an empty date. A direct call with an empty field leaves
        // dateComplete as the caller set it.
        if (!fpdCompleted->IsEmpty())
            dateComplete = fpdCompleted->Value();
        return true;
    }
    FenrowSql::NewLine line;
    line.type = FenrowSql::AddType(iType);
    line.wrKey = sKey;
    line.now = FenrowList::Now();
    if (iMode == 3) {
        line.code = fptOtherCode->Text();
        // The combo box shows the type's text, while the row stores its code.
        line.niType = PutNIPartType(cmbOtherType->currentText());
        line.estimated = fpdEst->Value();
        line.picked = fpdPicked->Value();
        line.actual = fpdActual->Value();
        line.costEstimated = fpdCostEst->Value();
        line.rate = fpdRate->Value();
        line.costActual = fpdCostAct->Value();
    } else {
        line.code = fptCode->Text();
        line.location = fptLoc->Text();
        // The meaning of these rows follows the labels: for a part, row1 is the quantity picked
        // and row2 the quantity used, and for the other types they are hours straight and over.
        line.row1 = fpddHoursStraight->Value();
        line.row2 = fpddHoursOver->Value();
        line.row3 = fpddHoursDouble->Value();
    }
    const QString sql = FenrowSql::NewLineInsert(line, Stock::CurrentMode());
    // With no statement to run, the save fails without a message and the dialog stays open.
    if (sql.isEmpty())
        return false;
    // The line and, for a labour line, the request's list of craftspersons
    // stand together: a list that cannot be rebuilt takes the line back. A
    // failure keeps the dialog open with its values.
    clsDB& db = goDB();
    clsDBTransaction t;
    std::vector<qint64> rows;
    QString error;
    // Tried once, quietly: what the server refused is told once, below.
    if (!db.sSqlDirectQuiet({sql}, rows, &error)) {
        // The rollback comes before the key query, so a line that hasLine finds was already stored
        // and is not a trace of this attempt. That case gets advice the user can act on; any other
        // failure shows the server's text.
        t.rollback();
        if (hasLine(line))
            modZTQ::ShowMessage(QStringLiteral("Request ") + sKey.trimmed() + QStringLiteral(" already has the ")
                                    + kindOf(qMax(0, iType)).word
                                    + QStringLiteral(" line ")
                                    + line.code + QStringLiteral("."),
                                QStringLiteral("Change that line in the list instead of adding it again."), 0);
        else
            modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), error, 0);
        return false;
    }
    if (line.type == FenrowSql::AddType::Labor) {
        qint16 len = 0;
        // UpdateAssignedCF's outcome is read from this flag, so it must be true beforehand; a
        // false left by an earlier statement would take back a good line.
        db.bLastDirectOK = true;
        modTavrinCommon::UpdateAssignedCF(nullptr, sKey, len);
        // A failed statement has shown its box.
        if (!db.bLastDirectOK) {
            t.rollback();
            return false;
        }
    }
    // Nothing counts as saved until the commit succeeds. Returning false here keeps the dialog
    // open, so the entries can be sent again.
    if (!t.commit()) {
        modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), t.error(), 0);
        return false;
    }
    return true;
}

// Looks for the line by its key, to tell a duplicate from other insert failures. A query that
// cannot be built or that fails counts as not found, so the caller falls back to the server's
// error text.
bool frmFenrowAddCom::hasLine(const FenrowSql::NewLine& line) const
{
    const QString sql = FenrowSql::NewLineKeyQuery(line, Stock::CurrentMode());
    if (sql.isEmpty())
        return false;
    clsDB& db = goDB();
    db.iError = 0;
    clsDBINST q;
    q.sSqlTest(sql);
    const bool found = db.iError != -9999 && db.SnapshotOK(q.inst);
    // Resets the shared error state, so a failed probe is not mistaken later for an error of
    // another statement.
    db.iError = 0;
    return found;
}

// Reads the enum definition of tvn_wrpt.ni_type, parses it into types and returns the code that
// belongs to the text.
QString frmFenrowAddCom::PutNIPartType(const QString& text) const
{
    const QString list =
        modTavrin::GetFieldInfo(QStringLiteral("enum"), QStringLiteral("tvn_wrpt"), QStringLiteral("ni_type"), QString())
            .toString();
    return FenrowList::TypeCode(FenrowList::ParseOtherTypes(list), text);
}
