/*
 * Shows the work router's rules in a grid and lets the user create, edit, switch and delete them,
 * one file per rule. m_rules holds the list, while m_detail is a working copy of the rule in the
 * detail frame; SaveRule puts that copy into the list and writes its file. Grid rows lead to rules
 * through the rule number, never through the row's position. An empty lblRuleNo means no rule is
 * open, and m_busy marks changes the program makes to the grid itself.
 */
#include "mail/frmRouterConfig.h"

#include "core/modZTQ.h"
#include "mail/frmEmailFull.h"
#include "mail/frmWizRouter.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "core/HelpPages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The 22 values the wizard edits, as the rule holds them and as the wizard does.
struct WizardValue {
    QString RouterRule::*rule;
    QString frmWizRouter::*wizard;
};
// One table serves both directions in cmdWizard_Click, so a value added here is copied into the
// wizard and back. A pair left out would never reach the wizard, or its edit would be lost.
const WizardValue kWizardValues[] = {
    {&RouterRule::type, &frmWizRouter::sType},
    {&RouterRule::origins, &frmWizRouter::sOrigins},
    {&RouterRule::when, &frmWizRouter::sWhen},
    {&RouterRule::requested1, &frmWizRouter::sRequested1},
    {&RouterRule::requested2, &frmWizRouter::sRequested2},
    {&RouterRule::requestedDays, &frmWizRouter::sRequestedDays},
    {&RouterRule::requestedWeekend, &frmWizRouter::sRequestedWeekend},
    {&RouterRule::anyCondition, &frmWizRouter::sAnyCondition},
    {&RouterRule::problemType, &frmWizRouter::sProblemType},
    {&RouterRule::urgency, &frmWizRouter::sUrgency},
    {&RouterRule::equipmentCode, &frmWizRouter::sEquipmentCode},
    {&RouterRule::department, &frmWizRouter::sDepartment},
    {&RouterRule::requestor, &frmWizRouter::sRequestor},
    {&RouterRule::siteCode, &frmWizRouter::sSiteCode},
    {&RouterRule::buildingCode, &frmWizRouter::sBuildingCode},
    {&RouterRule::floorCode, &frmWizRouter::sFloorCode},
    {&RouterRule::roomCode, &frmWizRouter::sRoomCode},
    {&RouterRule::notify, &frmWizRouter::sNotify},
    {&RouterRule::notifyOther, &frmWizRouter::sNotifyOther},
    {&RouterRule::notifyCC, &frmWizRouter::sNotifyCC},
    {&RouterRule::notifyBCC, &frmWizRouter::sNotifyBCC},
    {&RouterRule::launchUponCompletion, &frmWizRouter::sLaunchUponCompletion},
};

// The Enable box of a stored `enable`: "True" is on, "False" off, a number is
// on unless it rounds to 0; anything else, and an empty value, shows off.
bool enableChecked(const QString& enable)
{
    const QString t = enable.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // The C locale reads "." as the decimal point whatever the user's settings. "-1" and "0.6"
    // round to a number other than 0 and show on; "0.4" rounds to 0 and shows off, as does text
    // that is no number.
    const double v = QLocale::c().toDouble(t, &ok);
    return ok && std::nearbyint(v) != 0;
}

const QString kPopup = QStringLiteral("rtcWR");

} // namespace

// Builds the window first and reads the rules last, because LoadRules fills the grid and the
// detail frame.
frmRouterConfig::frmRouterConfig(QWidget* parent, const QString& folder) : QDialog(parent), m_rules(folder)
{
    HelpPages::SetPage(this, QStringLiteral("routing-rules.html"));
    setObjectName(QStringLiteral("frmRouterConfig"));
    setWindowTitle(QStringLiteral("Work Router Configuration"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("Rules:"), this));
    spdEmail = new SpreadGrid(this);
    spdEmail->setObjectName(QStringLiteral("spdEmail"));
    spdEmail->SetMaxCols(3);
    spdEmail->SetMaxRows(0);
    spdEmail->SetOperationMode(SpreadGrid::OperationMode::RowMode);
    // Only the Enable box is changed in the grid; what could be typed into the
    // number and description cells would never be stored.
    spdEmail->SetColCellType(ColRuleNo, SpreadGrid::CellType::Static());
    spdEmail->SetColCellType(ColEnable, SpreadGrid::CellType::CheckBox());
    spdEmail->SetColCellType(ColDescription, SpreadGrid::CellType::Static());
    spdEmail->SetText(ColRuleNo, 0, QStringLiteral("Rule #:"));
    spdEmail->SetText(ColEnable, 0, QStringLiteral("Enable"));
    spdEmail->SetText(ColDescription, 0, QStringLiteral("Rule Description"));
    spdEmail->SetColHidden(0, true);
    spdEmail->SetColWidth(ColRuleNo, 7);
    spdEmail->SetColWidth(ColEnable, 7);
    spdEmail->SetColWidth(ColDescription, 58);
    spdEmail->setMinimumSize(500, 220);
    outer->addWidget(spdEmail, 1);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    closeRow->addWidget(cmdClose);
    outer->addLayout(closeRow);

    auto* frame = new QGroupBox(QStringLiteral("Rule Details..."), this);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("No:"), frame), 0, 0);
    lblRuleNo = new QLabel(frame);
    lblRuleNo->setObjectName(QStringLiteral("lblRuleNo"));
    lblRuleNo->setFrameShape(QFrame::Panel);
    lblRuleNo->setFrameShadow(QFrame::Sunken);
    lblRuleNo->setMinimumWidth(60);
    grid->addWidget(lblRuleNo, 0, 1);
    txtDescription = new QLineEdit(frame);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    grid->addWidget(txtDescription, 0, 2, 1, 4);
    cmdNew = new QPushButton(QStringLiteral("New..."), frame);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdNew->setEnabled(false);
    cmdWizard = new QPushButton(QStringLiteral("Launch Rule Wizard..."), frame);
    cmdWizard->setObjectName(QStringLiteral("cmdWizard"));
    cmdBody = new QPushButton(QStringLiteral("Set Message Body..."), frame);
    cmdBody->setObjectName(QStringLiteral("cmdBody"));
    cmdSave = new QPushButton(QStringLiteral("Save"), frame);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), frame);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdWizard, cmdBody, cmdSave, cmdCancel}) {
        // In a dialog, Enter in the description box would otherwise press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 1, 0, 1, 6);
    grid->setColumnStretch(2, 1);
    outer->addWidget(frame);

    // Carries only the grid's context menu; no tool bar is added to it.
    atbWR = new ToolBarHost(this);
    atbWR->AddTool(kPopup, ToolBarHost::ToolType::Menu, QStringLiteral("Work Router"));
    const std::pair<const char*, const char*> tools[] = {
        {"mnuEdit", "Edit"},
        {"mnuDelete", "Delete"},
        {"mnuView", "View"},
        {"mnuNew", "New"},
        {"mnuLaunchRuleWizard", "Launch Rule Wizard"},
        {"mnuSetMessageBody", "Set Message Body"},
    };
    // Each id is registered as a tool and then appended to the menu, in the order listed.
    // atbWR_ToolClick tells the commands apart by these same ids.
    for (const auto& [id, caption] : tools) {
        atbWR->AddTool(QString::fromLatin1(id), ToolBarHost::ToolType::Button, QString::fromLatin1(caption));
        atbWR->MenuAppend(kPopup, QString::fromLatin1(id));
    }

    connect(cmdClose, &QPushButton::clicked, this, &frmRouterConfig::cmdClose_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmRouterConfig::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRouterConfig::cmdCancel_Click);
    connect(cmdWizard, &QPushButton::clicked, this, &frmRouterConfig::cmdWizard_Click);
    connect(cmdBody, &QPushButton::clicked, this, &frmRouterConfig::cmdBody_Click);
    connect(spdEmail, &SpreadGrid::Click, this, &frmRouterConfig::spdEmail_Click);
    connect(spdEmail, &SpreadGrid::CheckToggled, this,
            [this](int col, int row, bool) { spdEmail_CheckToggled(col, row); });
    connect(spdEmail, &SpreadGrid::RightClick, this, &frmRouterConfig::spdEmail_RightClick);
    connect(atbWR, &ToolBarHost::ToolClick, this, &frmRouterConfig::atbWR_ToolClick);

    // A fixed dialog border: the window keeps the size its layout asks for.
    setFixedSize(sizeHint());

    // Opening: read the rules; the grid is filled when the folder held rule files.
    m_firstFill = true;
    LoadRules();
}

void frmRouterConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on the first show only, so a window shown again stays where the user moved it.
    if (!m_centred) {
        m_centred = true;
        if (QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

void frmRouterConfig::LoadRules()
{
    bool hadFiles = false;
    QString folder;
    // A folder that could not be created is reported, and the window still opens.
    if (!m_rules.LoadRules(&hadFiles, &folder))
        modZTQ::ShowMessage(QStringLiteral("The rules folder could not be created."), folder, 1);
    // Without rule files the grid stays empty and m_firstFill stays set until a later fill.
    if (hadFiles)
        FillRuleGrid();
}

// Writes one rule and reports a failure itself, so callers need no message of their own and use
// the result only to undo their change.
bool frmRouterConfig::SaveRuleFile(const RouterRule& rule)
{
    QString error;
    if (RouterRules::SaveRuleFile(m_rules.Folder, rule, &error))
        return true;
    modZTQ::ShowMessage(QStringLiteral("The rule was not saved."), error, 1);
    return false;
}

// --- the grid ------------------------------------------------------------------------

void frmRouterConfig::showEnable(int row, const QString& enable)
{
    // Callers set m_busy around this, so that a toggle signal raised by setting the box is not
    // taken for the user's and saved.
    spdEmail->SetChecked(ColEnable, row, !enable.isEmpty() && enableChecked(enable));
}

// Rebuilds the grid from the rules in use and empties the detail frame, so no rule is open
// afterwards except on the first fill, which opens row 1.
void frmRouterConfig::FillRuleGrid()
{
    m_busy = true;
    spdEmail->SetRedraw(false);
    spdEmail->ClearRange(1, 1, spdEmail->MaxCols(), spdEmail->MaxRows(), true);
    int rows = 0;
    for (const RouterRule& r : std::as_const(m_rules.Rules))
        rows += r.inUse ? 1 : 0;
    spdEmail->SetMaxRows(rows);
    int row = 0;
    for (const RouterRule& r : std::as_const(m_rules.Rules)) {
        if (!r.inUse)
            continue;
        ++row;
        spdEmail->SetText(ColRuleNo, row, r.ruleNo);
        showEnable(row, r.enable);
        spdEmail->SetText(ColDescription, row, r.description);
    }
    spdEmail->SetRedraw(true);
    // Cleared outright, not put back to its former value, so a caller that had set it, as SaveRule
    // does, must be done with its own grid changes by now.
    m_busy = false;
    lblRuleNo->clear();
    txtDescription->clear();
    if (m_firstFill) {
        SelectRule(1);
        m_firstFill = false;
    }
}

QString frmRouterConfig::GetGridRuleNo(int row) const
{
    // Row 0 is excluded because its cell holds the heading "Rule #:", which would pass for a rule
    // number.
    return row >= 1 ? spdEmail->Text(ColRuleNo, row) : QString();
}

// Gives the box in the form stored in a rule; enableChecked reads "1" as on and "0" as off.
QString frmRouterConfig::GetGridEnable(int row) const
{
    return spdEmail->Checked(ColEnable, row) ? QStringLiteral("1") : QStringLiteral("0");
}

int frmRouterConfig::gridRowOf(const QString& ruleNo) const
{
    for (int row = 1; row <= spdEmail->MaxRows(); ++row)
        if (GetGridRuleNo(row) == ruleNo)
            return row;
    // Rows count from 1, so 0 can stand for not found.
    return 0;
}

// Opens the rule of a grid row for editing. A row without a number or with one missing from the
// list leaves the current detail as it is.
void frmRouterConfig::SelectRule(int row)
{
    const QString number = GetGridRuleNo(row);
    if (number.isEmpty())
        return;
    const int i = m_rules.IndexOf(number);
    if (i < 0)
        return;
    // This is a copy: what is edited in the detail frame reaches the list only through SaveRule.
    m_detail = m_rules.Rules[i];
    lblRuleNo->setText(number);
    txtDescription->setText(m_detail.description);
}

void frmRouterConfig::spdEmail_Click(int col, int row)
{
    if (m_busy)
        return;
    // A click in the Enable column does not open the rule, so switching one rule leaves the one
    // being edited in place.
    if (col == ColRuleNo || col == ColDescription)
        SelectRule(row);
}

// Saves a switched Enable box to the rule's file at once, without waiting for Save. Description or
// body edits still pending in the detail frame are not written with it, because the rule comes
// from the list.
void frmRouterConfig::spdEmail_CheckToggled(int col, int row)
{
    if (m_busy || col != ColEnable)
        return;
    const QString number = GetGridRuleNo(row);
    const int i = number.isEmpty() ? -1 : m_rules.IndexOf(number);
    if (i < 0)
        return;
    RouterRule& rule = m_rules.Rules[i];
    // Kept so that a failed save can put the list, the detail copy and the box back.
    const QString before = rule.enable;
    rule.enable = GetGridEnable(row);
    // The rule being edited takes the switch too, or its next Save would undo it.
    const bool detailHolds = !lblRuleNo->text().isEmpty() && m_detail.ruleNo == number;
    // Cancel empties the label but leaves m_detail filled, so the number in m_detail alone does
    // not prove that the rule is open.
    if (detailHolds)
        m_detail.enable = rule.enable;
    if (!SaveRuleFile(rule)) {
        // The file keeps its value, and so do the list and the box.
        rule.enable = before;
        if (detailHolds)
            m_detail.enable = before;
        // Keeps the box's return to its old value from being handled as another toggle and saved
        // again.
        m_busy = true;
        showEnable(row, before);
        m_busy = false;
    }
}

void frmRouterConfig::spdEmail_RightClick(int, int row, const QPoint& globalPos)
{
    // A rule's row, or the heading row (its first cell reads "Rule #:").
    if (row < 0 || row > spdEmail->MaxRows() || spdEmail->Text(ColRuleNo, row).isEmpty())
        return;
    // The menu's command arrives later through atbWR_ToolClick, which has no row of its own, so
    // the row is remembered here.
    m_popupRow = row;
    atbWR->SetVisible(QStringLiteral("mnuView"), false);
    atbWR->PopupMenu(kPopup, globalPos);
}

// Carries out a command of the context menu on the row it was opened for.
void frmRouterConfig::atbWR_ToolClick(const QString& sToolId)
{
    if (sToolId == QLatin1String("mnuEdit")) {
        SelectRule(m_popupRow);
    } else if (sToolId == QLatin1String("mnuDelete")) {
        DeleteRule(m_popupRow);
    } else if (sToolId == QLatin1String("mnuLaunchRuleWizard")) {
        // The wizard and the body editor work on m_detail, so the clicked rule has to be opened
        // first.
        SelectRule(m_popupRow);
        cmdWizard_Click();
    } else if (sToolId == QLatin1String("mnuSetMessageBody")) {
        SelectRule(m_popupRow);
        cmdBody_Click();
    } else if (sToolId == QLatin1String("mnuNew")) {
        NewRule();
    }
}

// --- the rule being edited -------------------------------------------------------------

void frmRouterConfig::NewRule()
{
    txtDescription->clear();
    lblRuleNo->clear();
    // The new rule lives only in m_detail until SaveRule adds it to the list, so Cancel before
    // that leaves no row and no file.
    m_detail = RouterRule::Fresh(m_rules.TakeNewRuleNumber());
    lblRuleNo->setText(m_detail.ruleNo);
}

// Moves the detail frame's rule into the list, brings the grid up to date and writes the file. The
// Save button, the wizard and the body editor all end here.
void frmRouterConfig::SaveRule()
{
    // With no rule open, m_detail may still hold the last one, which must not be saved again.
    if (lblRuleNo->text().isEmpty())
        return;
    m_busy = true;
    m_detail.description = txtDescription->text();
    int i = m_rules.IndexOf(m_detail.ruleNo);
    int row = 0;
    if (i >= 0) {
        // A rule that already has a row is updated in place, which keeps the detail frame open for
        // further edits.
        row = gridRowOf(m_detail.ruleNo);
        if (row > 0) {
            showEnable(row, m_detail.enable);
            spdEmail->SetText(ColDescription, row, m_detail.description);
        }
    } else {
        // Appends a placeholder only to make room; the assignment below overwrites it with the
        // real rule.
        m_rules.Rules.append(RouterRule::Free(m_detail.ruleNo));
        i = int(m_rules.Rules.size()) - 1;
    }
    m_rules.Rules[i] = m_detail;
    // Copied before the grid is refilled, because a first fill calls SelectRule, which loads
    // m_detail anew. The file is written from this copy.
    const RouterRule saved = m_detail;
    if (row == 0)
        FillRuleGrid();   // a rule saved for the first time gets its row
    SaveRuleFile(saved);
    m_busy = false;
}

// Asks, removes the rule's file and only then takes the rule out of use. A heading row or an
// unknown number skips to the refill.
void frmRouterConfig::DeleteRule(int row)
{
    const QString number = GetGridRuleNo(row);
    const int i = number.isEmpty() ? -1 : m_rules.IndexOf(number);
    if (i >= 0) {
        qint32 buttons = 0;
        if (modZTQ::AskUser(QStringLiteral("Are you sure you want to delete Rule #") + number + QStringLiteral("?"),
                            buttons)
            == 6) {
            QString error;
            if (RouterRules::DeleteRuleFile(m_rules.Folder, number, &error)) {
                // The entry is marked rather than removed, so the other rules keep their index;
                // FillRuleGrid passes over it.
                m_rules.Rules[i].inUse = false;
                if (m_detail.ruleNo == number)
                    m_detail.inUse = false;
            } else {
                // The work server would go on applying it: it stays listed.
                modZTQ::ShowMessage(QStringLiteral("The rule was not deleted."), error, 1);
            }
        }
    }
    // Runs whatever the answer was, and so also closes the rule open in the detail frame.
    FillRuleGrid();
}

void frmRouterConfig::cmdSave_Click() { SaveRule(); }

void frmRouterConfig::cmdCancel_Click()
{
    // The empty label is what closes the rule: SaveRule and cmdWizard_Click return at once when
    // they find it empty.
    lblRuleNo->clear();
    txtDescription->clear();
}

void frmRouterConfig::cmdWizard_Click()
{
    if (lblRuleNo->text().isEmpty())
        return;
    frmWizRouter wizard(this);
    wizard.sRuleNos = m_rules.RuleNumbers();
    // Loads the wizard through the member pointers before it is shown, so it opens with the rule's
    // present values.
    for (const WizardValue& v : kWizardValues)
        wizard.*v.wizard = m_detail.*v.rule;
    wizard.exec();
    // The wizard's bCancel decides, not the result of exec; until then m_detail is untouched.
    if (wizard.bCancel)
        return;
    for (const WizardValue& v : kWizardValues)
        m_detail.*v.rule = wizard.*v.wizard;
    // Also stores the description typed in the frame, since SaveRule reads that box.
    SaveRule();
}

void frmRouterConfig::cmdBody_Click()
{
    frmEmailFull editor(this);
    editor.sBody = m_detail.body;
    editor.sSubject = m_detail.subject;
    editor.exec();
    // Copied back without a test: after Close the editor still holds the strings it was given, so
    // m_detail does not change, and only OK leads to a save.
    m_detail.body = editor.sBody;
    m_detail.subject = editor.sSubject;
    if (!editor.bCancel)
        SaveRule();
}

void frmRouterConfig::cmdClose_Click() { close(); }
