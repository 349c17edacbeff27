/*
 * Gathers the fields of a work request whose row already exists and writes them back in one go.
 * The constructor builds the controls and gives each code field its lookup and checks; these fill
 * the dependent fields, such as phone, problem description or the equipment's location, from the
 * database. A save runs the own-code rule, then the location check, then one transaction holding
 * the request update followed by the assignment, both keyed by sKey. The caller sets sKey and
 * sCFID after construction and before showing the window, because the first activation builds the
 * title and the window-list entry from sKey.
 */
#include "craft/frmDocumentNew.h"

#include "core/HelpPages.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "craft/FenrowList.h"
#include "craft/FenrowSql.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/TextLimits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Takes the schema's length only when it is above zero. An answer that is no number converts to 0
// and so gives the fallback as well: with fallback 8, a length of 16 gives 16, while 0 or an empty
// answer gives 8.
int dictionaryLength(const char* table, const char* field, int fallback)
{
    const int len = modTavrin::GetFieldInfo(QStringLiteral("len"), QString::fromLatin1(table),
                                            QString::fromLatin1(field), fallback)
                        .toInt();
    return len > 0 ? len : fallback;
}

} // namespace

frmDocumentNew::frmDocumentNew(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDocumentNew"));
    HelpPages::SetPage(this, QStringLiteral("craftsperson.html"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Work Request"));
    // The Qt parent owns the field and deletes it, so the members are plain pointers with no
    // clean-up of their own.
    auto field = [](QWidget* parent, const char* name, bool lookup) {
        auto* f = new fpText(parent);
        f->setObjectName(QString::fromLatin1(name));
        if (lookup)
            f->SetButtonStyle(fpField::LookupButton);
        return f;
    };
    fptReq = field(page, "fptReq", true);
    fptEmail = field(page, "fptEmail", false);
    fptEmail->SetReadOnly(true);
    fptPhone = field(page, "fptPhone", false);
    fptEq = field(page, "fptEq", true);
    fptEqDesc = field(page, "fptEqDesc", false);
    fptEqDesc->SetReadOnly(true);
    fptProbType = field(page, "fptProbType", true);
    fptProblemDesc = field(page, "fptProblemDesc", false);
    fptProblemDesc->SetReadOnly(true);

    auto* frLoc = new QGroupBox(QStringLiteral("Location"), page);
    fptBldg = field(frLoc, "fptBldg", true);
    fptFloor = field(frLoc, "fptFloor", true);
    fptRoom = field(frLoc, "fptRoom", true);
    fptLocation = field(frLoc, "fptLocation", false);
    auto* ll = new QGridLayout(frLoc);
    ll->addWidget(new QLabel(QStringLiteral("Building Code:"), frLoc), 0, 0);
    ll->addWidget(fptBldg, 0, 1);
    ll->addWidget(new QLabel(QStringLiteral("Floor Code:"), frLoc), 1, 0);
    ll->addWidget(fptFloor, 1, 1);
    ll->addWidget(new QLabel(QStringLiteral("Room Code:"), frLoc), 2, 0);
    ll->addWidget(fptRoom, 2, 1);
    ll->addWidget(new QLabel(QStringLiteral("Other information about the location:"), frLoc), 3, 0, 1, 2);
    ll->addWidget(fptLocation, 4, 0, 1, 2);

    auto* frDesc = new QGroupBox(QStringLiteral("Description"), page);
    txtDesc = new QPlainTextEdit(frDesc);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    SetMemoLimit(txtDesc, 5000);
    auto* dl = new QVBoxLayout(frDesc);
    dl->addWidget(txtDesc);

    auto* pl = new QGridLayout(page);
    pl->addWidget(new QLabel(QStringLiteral("Requestor:"), page), 0, 0);
    pl->addWidget(fptReq, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("E-Mail:"), page), 1, 0);
    // The address may be as long as its column: it takes the room beside it too.
    pl->addWidget(fptEmail, 1, 1, 1, 2);
    pl->addWidget(new QLabel(QStringLiteral("Phone:"), page), 2, 0);
    pl->addWidget(fptPhone, 2, 1);
    pl->addWidget(new QLabel(QStringLiteral("Equip. Code:"), page), 3, 0);
    pl->addWidget(fptEq, 3, 1);
    pl->addWidget(fptEqDesc, 3, 2);
    pl->addWidget(new QLabel(QStringLiteral("Problem Type:"), page), 4, 0);
    pl->addWidget(fptProbType, 4, 1);
    pl->addWidget(fptProblemDesc, 4, 2);
    pl->addWidget(frLoc, 5, 0, 1, 3);
    pl->addWidget(frDesc, 6, 0, 1, 3);
    pl->setColumnStretch(2, 1);

    frameLabor = new QGroupBox(QStringLiteral("Labor Assignment"), this);
    frameLabor->setObjectName(QStringLiteral("frameLabor"));
    lblCF = new QLabel(QStringLiteral("Assign to Craftsperson:"), frameLabor);
    lblCF->setObjectName(QStringLiteral("lblCF"));
    fptCF = field(frameLabor, "fptCF", true);
    auto* lab = new QHBoxLayout(frameLabor);
    lab->addWidget(lblCF);
    lab->addWidget(fptCF, 1);

    auto* note = new QLabel(QStringLiteral("Note:  New Work Requests will not show in your list until they are assigned to you."),
                            this);
    note->setWordWrap(true);

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in a
    // field could start a save. Close is set the same way for the same reason.
    cmdSave->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);

    auto* top = new QVBoxLayout(this);
    top->addWidget(tabs, 1);
    top->addWidget(frameLabor);
    top->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });

    // Loading.
    fptRoom->SetMaxLength(dictionaryLength("rm", "rm_id", 8));
    fptEmail->SetMaxLength(dictionaryLength("em", "email", 64));
    // Mode "N" takes the assignment out of the form. AssignCraftsperson tests the same setting
    // again, so a code that the caller has put into the disabled field is not written either.
    if (gsOptFenrowCFMode == QLatin1String("N")) {
        frameLabor->setEnabled(false);
        lblCF->setEnabled(false);
        fptCF->setEnabled(false);
    }

    using V = CodeFieldEditors;
    // The lambdas below read the fields when they run, not when they are registered, so they work
    // on whatever has been entered by then.
    m_codes = new CodeFieldEditors(m_inLookup, this);
    CodeFieldDef req;
    req.field = fptReq;
    req.lookup = [](CodeLookup& l) { l = CodeLookup::Employees(); };
    req.always = [this] { fillRequestor(); };
    // Validation comes before the fill because fillRequestor reads the field again and must look
    // up the text that validation left there. Each run also overwrites the phone, including one
    // typed by hand.
    req.onEnter = [this] {
        V::ValidateField(fptReq, QStringLiteral("EM"), QStringLiteral("em_id"));
        fillRequestor();
    };
    req.onLeave = req.onEnter;
    m_codes->Add(req);

    CodeFieldDef eq;
    eq.field = fptEq;
    eq.lookup = [](CodeLookup& l) {
        l = CodeLookup::Equipment();
        l.allowNew = [] { return true; };
    };
    eq.afterChoice = [this] { FillFromEquipment(); };
    eq.onEnter = [this] {
        V::ValidateField(fptEq, QStringLiteral("EQ"), QStringLiteral("eq_id"));
        FillFromEquipment();
    };
    // This handler refreshes the description alone. FillFromEquipment would also overwrite
    // building, floor and room, and a location corrected by hand after choosing the equipment
    // would be lost.
    eq.onLeave = [this] {
        V::ValidateField(fptEq, QStringLiteral("EQ"), QStringLiteral("eq_id"));
        fptEqDesc->SetText(modTavrin::LookupFieldValue(QStringLiteral("EQ"), QStringLiteral("eq_id"),
                                                       QStringLiteral("eq_std"), fptEq->Text(), QString()));
    };
    m_codes->Add(eq);

    CodeFieldDef prob;
    prob.field = fptProbType;
    prob.lookup = [](CodeLookup& l) { l = CodeLookup::ProblemTypes(); };
    prob.always = [this] { fillProblem(); };
    prob.onEnter = [this] {
        V::ValidateField(fptProbType, QStringLiteral("probtype"), QStringLiteral("prob_type"));
        fillProblem();
    };
    prob.onLeave = prob.onEnter;
    m_codes->Add(prob);

    CodeFieldDef bl;
    bl.field = fptBldg;
    bl.lookup = [](CodeLookup& l) {
        l = CodeLookup::Buildings();
        l.allowNew = [] { return true; };
        l.second = true;
    };
    bl.onEnter = V::Validator(fptBldg, "BL", "bl_id");
    bl.onLeave = bl.onEnter;
    m_codes->Add(bl);

    CodeFieldDef fl;
    fl.field = fptFloor;
    fl.lookup = [this](CodeLookup& l) {
        const QString b = fptBldg->Text();
        l = CodeLookup::Floors(b);
        // The building is captured by value, so this test uses the same code the floor list was
        // built with. With no building it gives false, as a floor has to belong to one.
        l.allowNew = [b] { return !b.isEmpty(); };
        l.second = true;
    };
    fl.writeBack = V::FloorChoice(fptFloor, fptBldg);
    fl.onEnter = V::Validator(fptFloor, "FL", "fl_id");
    fl.onLeave = fl.onEnter;
    m_codes->Add(fl);

    CodeFieldDef rm;
    rm.field = fptRoom;
    rm.lookup = [this](CodeLookup& l) {
        const QString b = fptBldg->Text(), f = fptFloor->Text();
        l = CodeLookup::Rooms(b, f);
        // A room needs both parents: building "B1" with an empty floor still gives false.
        l.allowNew = [b, f] { return !b.isEmpty() && !f.isEmpty(); };
    };
    rm.writeBack = V::RoomChoice(fptRoom, fptFloor, fptBldg);
    rm.onEnter = V::Validator(fptRoom, "RM", "rm_id");
    rm.onLeave = rm.onEnter;
    m_codes->Add(rm);

    CodeFieldDef cf;
    cf.field = fptCF;
    cf.lookup = [this](CodeLookup& l) {
        l = CodeLookup::Craftspersons();
        // The user's own code exactly, not every code that contains it.
        if (FenrowList::OwnCraftspersonOnly()) {
            // sCFID is read when the lookup is prepared, not in the constructor, where the caller
            // has not set it yet. The copy then travels with the condition.
            const QString own = sCFID;
            l.whereExt = [own] { return FenrowList::OwnCraftspersonCondition(own); };
        }
    };
    // The own-code rule comes second so that it compares the text validation left in the field.
    cf.onLeave = [this] {
        V::ValidateField(fptCF, QStringLiteral("CF"), QStringLiteral("cf_id"));
        checkOwnCraftsperson();
    };
    m_codes->Add(cf);

    resize(640, 600);
}

frmDocumentNew::~frmDocumentNew() = default;

void frmDocumentNew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmDocumentNew::Form_Activate()
{
    // This stands before the first-activation test, so the length is taken from the schema each
    // time the window is shown; the rest is done once.
    fptEq->SetMaxLength(dictionaryLength("eq", "eq_id", 12));
    if (!m_firstActivate)
        return;
    m_firstActivate = false;
    setWindowTitle(QStringLiteral("Work Request ") + sKey);
    // The title is kept as it was registered, because done() must remove the entry under exactly
    // the same text.
    m_windowTool = windowTitle();
    modTavrin::AddWindowTool(nullptr, m_windowTool);
    CodeFieldEditors::ValidateField(fptReq, QStringLiteral("EM"), QStringLiteral("em_id"));
}

// accept() from a save and reject() from Close both end here. The stored title is empty when the
// window was never shown and is cleared after removal, so a repeated call takes nothing out of the
// list twice.
void frmDocumentNew::done(int result)
{
    // The window-list entry goes with the window.
    if (!m_windowTool.isEmpty()) {
        modTavrin::RemoveWindowTool(nullptr, m_windowTool);
        m_windowTool.clear();
    }
    QDialog::done(result);
}

void frmDocumentNew::RunLookup(fpText* field)
{
    m_codes->RunLookup(field);
}

void frmDocumentNew::fillRequestor()
{
    const QString em = fptReq->Text();
    fptPhone->SetText(modTavrin::LookupFieldValue(QStringLiteral("EM"), QStringLiteral("em_id"), QStringLiteral("phone"),
                                                  em, QString()));
    fptEmail->SetText(modTavrin::LookupFieldValue(QStringLiteral("EM"), QStringLiteral("em_id"), QStringLiteral("email"),
                                                  em, QString()));
}

void frmDocumentNew::fillProblem()
{
    fptProblemDesc->SetText(modTavrin::LookupFieldValue(QStringLiteral("probtype"), QStringLiteral("prob_type"),
                                                        QStringLiteral("description"), fptProbType->Text(), QString()));
}

// Empties the field when only the user's own code may be assigned and another one stands in it. An
// empty field is left alone, since it means no assignment. The comparison is exact, case included:
// with sCFID "AB1", the entry "ab1" is cleared. It runs both on leaving the field and at the start
// of a save.
void frmDocumentNew::checkOwnCraftsperson()
{
    if (FenrowList::OwnCraftspersonOnly() && !fptCF->Text().isEmpty() && fptCF->Text() != sCFID)
        fptCF->SetText(QString());
}

// Looks the equipment up by its code and copies its standard and location into the form. When
// there is no such row only the description is emptied; building, floor and room keep what they
// hold, so a location entered by hand survives an unknown code.
void frmDocumentNew::FillFromEquipment()
{
    clsDBINST q;
    q.sSql(QStringLiteral("select * from EQ where eq_id = '") + modZTQ::SqlEscape(fptEq->Text()) + QLatin1Char('\''));
    clsDB& db = goDB();
    if (!db.SnapshotOK(q.inst)) {
        fptEqDesc->SetText(QString());
        return;
    }
    // gsEqUseField names a column chosen by the settings; when it is empty nothing is added. A
    // standard "PUMP" with a use of "Cooling" shows as "(PUMP ) Cooling".
    const QString use = gsEqUseField.isEmpty() ? QString() : db.GetField(gsEqUseField, q.inst);
    fptEqDesc->SetText(QStringLiteral("(") + db.GetField(QStringLiteral("eq_std"), q.inst) + QStringLiteral(" ) ") + use);
    fptBldg->SetText(db.GetField(QStringLiteral("bl_id"), q.inst));
    fptFloor->SetText(db.GetField(QStringLiteral("fl_id"), q.inst));
    fptRoom->SetText(db.GetField(QStringLiteral("rm_id"), q.inst));
}

// Turns the result of the shared location check into a message and a yes or no. It writes nothing,
// so cmdSave_Click can call it before opening the transaction.
bool frmDocumentNew::ValidateLocation()
{
    const LocationCheck::Fault fault = LocationCheck::Check(fptBldg->Text(), fptFloor->Text(), fptRoom->Text());
    if (fault == LocationCheck::Fault::Floor) {
        modZTQ::ShowMessage(QStringLiteral("Invalid Building or Floor code."),
                            QStringLiteral("Check what was entered for the building and floor."), 0);
        return false;
    }
    if (fault == LocationCheck::Fault::Room) {
        modZTQ::ShowMessage(QStringLiteral("Invalid Room code."),
                            QStringLiteral("Check what was entered for the building, floor and room."), 0);
        return false;
    }
    return true;
}

// Copies the fields into plain values and sends the one update built from them. It opens no
// transaction of its own: it relies on the one in cmdSave_Click to tie it to the assignment. When
// sKey is no whole number the built statement is empty, nothing is sent and the result is false.
bool frmDocumentNew::SaveQuickWR()
{
    platform::WaitCursor wait;
    FenrowSql::QuickRequest r;
    r.wrKey = sKey;
    r.requestor = fptReq->Text();
    r.eqId = fptEq->Text();
    r.probType = fptProbType->Text();
    r.location = fptLocation->Text();
    r.blId = fptBldg->Text();
    r.flId = fptFloor->Text();
    r.rmId = fptRoom->Text();
    r.phone = fptPhone->Text();
    r.description = txtDesc->toPlainText();
    r.cfId = sCFID;
    r.now = FenrowList::Now();
    const QString sql = FenrowSql::QuickRequestUpdate(r);
    if (sql.isEmpty())
        return false;
    goDB().sSqlDirect(sql);
    // The flag belongs to the shared database object and tells of its last direct statement, so it
    // is read before anything else can run one.
    return goDB().bLastDirectOK;
}

// Having nothing to assign counts as success; a false here would make cmdSave_Click give up the
// request's update too.
bool frmDocumentNew::AssignCraftsperson()
{
    if (fptCF->Text().isEmpty() || gsOptFenrowCFMode == QLatin1String("N"))
        return true;
    goDB().sSqlDirect(FenrowSql::AssignCraftsperson(sKey, fptCF->Text(), FenrowList::Now()));
    return goDB().bLastDirectOK;
}

void frmDocumentNew::cmdSave_Click()
{
    // The own-code rule holds however the code came in.
    checkOwnCraftsperson();
    if (!ValidateLocation())
        return;
    // The request and its assignment are written together or not at all.
    // A failed statement has shown its box; a refused commit is shown here.
    // Either way the window stays open with everything entered.
    QString refused;
    {
        // The inner block ends the transaction object's life before the message below appears, so
        // it is not held open while the user reads the box.
        clsDBTransaction t;
        // The order and the short circuit matter: when the update fails, the assignment is not
        // tried, and the return leaves the block without a commit.
        if (!SaveQuickWR() || !AssignCraftsperson())
            return;
        if (t.commit()) {
            accept();
            return;
        }
        // The text is copied out because t no longer exists where the message is shown.
        refused = t.error();
    }
    modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), refused, 0);
}
