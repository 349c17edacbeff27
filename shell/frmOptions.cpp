/*
 * Loads the program's options into a dialog of twelve tabs and writes them back when the user
 * applies or closes it. The option globals sit in the middle: GetOptions fills the controls from
 * them, and SaveOptions copies the controls into them and on to the TVN_OPTIONS table or the
 * registry. The engine paths are the exception, being read from the registry directly, so they can
 * be edited with no project connected. The table rows are written in one transaction, and a
 * snapshot puts the option globals back when it fails. m_loading must be set while GetOptions
 * runs, so that filling the controls does not count as a change by the user.
 */
#include "shell/frmOptions.h"

#include "core/CommandTable.h"
#include "core/Dialect.h"
#include "core/EngineTable.h"
#include "core/MainWindowLink.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "mail/frmEmail.h"
#include "mail/frmRouterConfig.h"
#include "parts/frmPartLocLookup.h"
#include "platform/ui.h"
#include "shell/frmOptionsSMTP.h"
#include "shell/modProjectFile.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/InputFields.h"
#include "widgets/TextLimits.h"
#include "widgets/ToolBarHost.h"
#include "core/HelpPages.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

// Gives the "1" or "0" in which tick boxes are stored. GetOptions compares several options with
// exactly "1", so another spelling such as "true" would load as cleared.
QString checkValue(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// A stored number shown by a check box: checked for a whole number other
// than 0; an empty or unreadable value leaves it cleared.
void setCheckFromNumber(QCheckBox* box, const QString& value)
{
    // toInt reports through ok whether the whole text was a number. "1", " 2 " and "-1" tick the
    // box; "0", "1.5" and "yes" clear it.
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    box->setChecked(ok && n != 0);
}

// Selects none of a group of option buttons.
template <std::size_t N>
void clearGroup(const std::array<QRadioButton*, N>& group)
{
    // Qt does not let the checked button of an auto-exclusive group be unchecked, so exclusivity
    // is lifted around the change and then put back. Without this the earlier choice would stay
    // selected when a stored value matches none of the buttons.
    for (QRadioButton* b : group) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

QGroupBox* frame(const QString& caption, QWidget* parent) { return new QGroupBox(caption, parent); }

// Word wrap lets a long note break over several lines, so that it does not set the width of the
// whole dialog, which takes its fixed size from its contents.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// The option globals and the bar-code font in use, taken before a save and
// put back when it fails.
struct OptionSnapshot {
    // The two lists run parallel to modTavrin::OptionTable(): entry i of each belongs to
    // definition i. A definition without a text or without a number still gets a placeholder,
    // which keeps the positions aligned.
    std::vector<QString> texts;
    std::vector<qint16> numbers;
    QString barcodeFont;

    // Copies the values the table's pointers refer to, not the pointers, so later assignments to
    // the globals leave the snapshot as it was. It has to be built before the first option global
    // is changed.
    OptionSnapshot()
    {
        for (const modTavrin::OptionDef& d : modTavrin::OptionTable()) {
            texts.push_back(d.text ? *d.text : QString());
            numbers.push_back(d.number ? *d.number : 0);
        }
        barcodeFont = gsBarcodeFont;
    }
    void restore() const
    {
        // Walks the table in the same order as the constructor did and relies on its having the
        // same entries. The index advances for every definition, also for one whose pointers are
        // null; otherwise the values after it would land in the wrong globals.
        std::size_t i = 0;
        for (const modTavrin::OptionDef& d : modTavrin::OptionTable()) {
            if (d.text)
                *d.text = texts[i];
            if (d.number)
                *d.number = numbers[i];
            ++i;
        }
        // Restored separately because SaveOptions derives this font from the bar-code option, and
        // the two must go back together.
        gsBarcodeFont = barcodeFont;
    }
};

} // namespace

// Builds the tabs first, since the layout and GetOptions both use the controls that buildTabs
// creates. The size is fixed last, when the loaded texts are in place and the size hint takes them
// into account.
frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("options.html"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildTabs();

    cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // The default button answers the Enter key, so Enter saves and leaves the dialog open, whereas
    // Close saves and ends it.
    cmdApply->setDefault(true);
    cmdApply->setAutoDefault(true);
    cmdOK = DialogButtonRow::Button(this, "cmdOK", QStringLiteral("Close"));
    cmdCancel = DialogButtonRow::Button(this, "cmdCancel", QStringLiteral("Cancel"));
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    auto* buttons = new DialogButtonRow({cmdApply, cmdOK, cmdCancel});
    auto* top = new QVBoxLayout(this);
    top->addWidget(SSActiveTabs1);
    top->addLayout(buttons);

    // Opening: load every value, then forget what the loading's clicks flagged.
    platform::WaitCursor wait;
    // While this is set, the flag handler of buildTabs ignores signals. It matters for the CC and
    // BCC fields: textChanged is emitted for setText too, while clicked is not emitted for
    // setChecked.
    m_loading = true;
    GetOptions();
    m_loading = false;
    m_changed = false;
    setFixedSize(sizeHint());
}

void frmOptions::RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuOptions"), [] {
        // On the heap: "Set Status Codes..." hides the dialog, which ends
        // exec(), and the status editor shows it again afterwards; from then
        // on Close or Cancel deletes it. Otherwise it goes when exec() ends.
        auto* dlg = new frmOptions(MainLink::MainWidget());
        dlg->exec();
        // Read after exec() has returned, so the dialog must still exist here. That is why
        // WA_DeleteOnClose is not set before exec() but only in the branch that leaves the dialog
        // alive.
        if (dlg->m_statusEditorOpened)
            dlg->setAttribute(Qt::WA_DeleteOnClose);
        else
            delete dlg;
    });
}

// The order is the tab order, and buildTabs fills its panels by the same positions. A caption
// moved here without its panel would head the wrong controls. "Database Engines" has to stay
// first, because GetOptions leaves just tab 0 enabled when no project is connected.
QStringList frmOptions::TabCaptions()
{
    return {QStringLiteral("Database Engines"), QStringLiteral("Compatibility"), QStringLiteral("Security"),
            QStringLiteral("Fonts"), QStringLiteral("Parts"), QStringLiteral("E-mail"), QStringLiteral("Reports"),
            QStringLiteral("Notification"), QStringLiteral("Web Sync"), QStringLiteral("Ludrane"),
            QStringLiteral("Work Router"), QStringLiteral("Fenrow")};
}

// Creates the controls and their connections but loads no values. Most enabling rules hang on
// toggled, which is also emitted when code changes a button, so they run during loading as well.
// Settings that call for a restart are connected to the flag handler instead.
void frmOptions::buildTabs()
{
    SSActiveTabs1 = new QTabWidget(this);
    SSActiveTabs1->setObjectName(QStringLiteral("SSActiveTabs1"));
    // Every tab in sight, as the tab set of a dialog shows them: the dialog
    // grows to the bar's width instead of scrolling it.
    SSActiveTabs1->setUsesScrollButtons(false);
    const QStringList captions = TabCaptions();
    // The size, the loop bound and the number of captions have to agree. A new tab needs all three
    // raised, and its block below must use the index of its caption.
    std::array<QWidget*, 12> panel{};
    for (int i = 0; i < 12; ++i) {
        panel[i] = new QWidget(SSActiveTabs1);
        panel[i]->setObjectName(QStringLiteral("SSActiveTabPanel%1").arg(i + 1));
        SSActiveTabs1->addTab(panel[i], captions[i]);
    }
    // Captures just the dialog pointer, so the copies held by the connections stay valid after
    // buildTabs returns. The restart notice of cmdOK_Click depends on m_changed.
    auto flag = [this] {
        if (!m_loading)
            m_changed = true;
    };

    // 1 Database Engines
    {
        auto* f = frame(QStringLiteral("Database Engine Paths"), panel[0]);
        auto* v = new QVBoxLayout(f);
        const char* groups[2] = {"Sybase Adaptive Server", "Sybase SQL Anywhere"};
        const char* labels[3] = {"Runtime Engine:", "Authoring Engine:", "Multi-user Client:"};
        for (int g = 0; g < 2; ++g) {
            auto* box = frame(QString::fromLatin1(groups[g]), f);
            auto* grid = new QGridLayout(box);
            for (int r = 0; r < 3; ++r) {
                // Numbers the fields through both groups: the second group's "Authoring Engine:"
                // is 1 * 3 + 1 = 4. GetOptions and SaveOptions use the same number as the position
                // in EngineCommandKeys(), so the order of groups and labels must match the order
                // of those keys.
                const int i = g * 3 + r;
                txtEngine[i] = new QLineEdit(box);
                txtEngine[i]->setObjectName(QStringLiteral("txtEngine(%1)").arg(i));
                txtEngine[i]->setMinimumWidth(420);
                grid->addWidget(new QLabel(QString::fromLatin1(labels[r]), box), r, 0);
                grid->addWidget(txtEngine[i], r, 1);
            }
            v->addWidget(box);
        }
        (new QVBoxLayout(panel[0]))->addWidget(f);
    }
    // 2 Compatibility
    {
        auto* f = frame(QStringLiteral("Reserving Parts"), panel[1]);
        auto* v = new QVBoxLayout(f);
        // The position carries the meaning: button 0 is stored as "A" and button 1 as "F".
        // Swapping the two would turn round what existing projects have stored.
        optReserve[0] = new QRadioButton(QStringLiteral("ARCHIBUS/FM - Use only the Estimated field to reserve."), f);
        optReserve[1] = new QRadioButton(QStringLiteral("Tavrin - Keep a running reserved total. Estimated is separate."), f);
        v->addWidget(optReserve[0]);
        v->addWidget(optReserve[1]);
        auto* p = new QVBoxLayout(panel[1]);
        p->addWidget(f);
        p->addStretch();
    }
    // 3 Security
    {
        auto* f = frame(QStringLiteral("Login Options"), panel[2]);
        chkLogin = new QCheckBox(QStringLiteral("Force login prompt even if ARCHIBUS/FM security is off."), f);
        // clicked and not toggled: it reports the user's action, while setChecked in GetOptions
        // emits no clicked signal.
        connect(chkLogin, &QCheckBox::clicked, this, flag);
        (new QVBoxLayout(f))->addWidget(chkLogin);
        auto* p = new QVBoxLayout(panel[2]);
        p->addWidget(f);
        p->addStretch();
    }
    // 4 Fonts
    {
        auto* f = frame(QStringLiteral("Bar Code Font"), panel[3]);
        auto* grid = new QGridLayout(f);
        txtFont_BarCode = new QLineEdit(f);
        txtFont_BarCode->setObjectName(QStringLiteral("txtFont_BarCode"));
        cmdFont_BarCode = new QPushButton(QStringLiteral("..."), f);
        cmdFont_BarCode->setFixedWidth(28);
        chkUseDefBCode = new QCheckBox(QStringLiteral("Use default barcode"), f);
        chkTurnOffBCode = new QCheckBox(QStringLiteral("Turn off barcodes"), f);
        grid->addWidget(txtFont_BarCode, 0, 0);
        grid->addWidget(cmdFont_BarCode, 0, 1);
        grid->addWidget(chkUseDefBCode, 1, 0);
        grid->addWidget(chkTurnOffBCode, 2, 0);
        connect(cmdFont_BarCode, &QPushButton::clicked, this, &frmOptions::cmdFont_BarCode_Click);
        // Both bar-code boxes use toggled because their handlers must also run when code changes
        // them: the font button unticks the default box, and the handler of the turn-off box may
        // tick it.
        connect(chkUseDefBCode, &QCheckBox::toggled, this, &frmOptions::chkUseDefBCode_Click);
        connect(chkTurnOffBCode, &QCheckBox::toggled, this, &frmOptions::chkTurnOffBCode_Click);
        auto* p = new QVBoxLayout(panel[3]);
        p->addWidget(f);
        p->addStretch();
    }
    // 5 Parts
    {
        auto* s = frame(QStringLiteral("Stelmar"), panel[4]);
        auto* sv = new QVBoxLayout(s);
        chkShowWR = new QCheckBox(QStringLiteral("Show Work Requests"), s);
        sv->addWidget(chkShowWR);
        sv->addWidget(note(QStringLiteral("Note: Showing Work Requests could slow down this screen when it first opens."), s));
        auto* m = frame(QStringLiteral("Parts in Multiple Locations"), panel[4]);
        auto* grid = new QGridLayout(m);
        chkMultPart = new QCheckBox(QStringLiteral("Enable tracking/using parts from multiple locations."), m);
        lblMP1 = note(QStringLiteral("Reset/Populate Multiple Part Location background data. This will copy initial "
                                     "data from the regular parts table to the multi-location table."),
                      m);
        lblMP2 = new QLabel(QStringLiteral("Default Location:"), m);
        // Location codes are entered in upper case with at most 32 characters. The field is
        // checked when it loses focus, and its text is the location that cmdPopulate_Click refills
        // to; SaveOptions does not store it.
        fptLoc = new fpText(m);
        fptLoc->setObjectName(QStringLiteral("fptLoc"));
        fptLoc->SetMaxLength(32);
        fptLoc->SetUpperCase(true);
        cmdBrowseSelect = new QPushButton(QStringLiteral("..."), m);
        cmdBrowseSelect->setFixedWidth(28);
        cmdPopulate = new QPushButton(QStringLiteral("Populate"), m);
        grid->addWidget(chkMultPart, 0, 0, 1, 4);
        grid->addWidget(lblMP1, 1, 0, 1, 4);
        grid->addWidget(lblMP2, 2, 0);
        grid->addWidget(fptLoc, 2, 1);
        grid->addWidget(cmdBrowseSelect, 2, 2);
        grid->addWidget(cmdPopulate, 2, 3);
        connect(chkMultPart, &QCheckBox::toggled, this, &frmOptions::EnableMultPartControls);
        connect(cmdBrowseSelect, &QPushButton::clicked, this, &frmOptions::cmdBrowseSelect_Click);
        connect(cmdPopulate, &QPushButton::clicked, this, &frmOptions::cmdPopulate_Click);
        connect(fptLoc, &fpField::LostFocus, this, &frmOptions::fptLoc_LostFocus);
        auto* p = new QVBoxLayout(panel[4]);
        p->addWidget(s);
        p->addWidget(m);
        p->addStretch();
    }
    // 6 E-mail
    {
        auto* f = frame(QStringLiteral("E-mail Options"), panel[5]);
        auto* v = new QVBoxLayout(f);
        auto* mode = frame(QStringLiteral("Interface Method"), f);
        auto* mv = new QGridLayout(mode);
        optEmailMode[0] = new QRadioButton(QStringLiteral("MAPI - Offers more sending options (e.g.: better with MS Outlook)"), mode);
        optEmailMode[1] = new QRadioButton(QStringLiteral("SMTP - Less Options / More generically compatible"), mode);
        cmdSMTP = new QPushButton(QStringLiteral("SMTP Settings..."), mode);
        mv->addWidget(optEmailMode[0], 0, 0, 1, 2);
        mv->addWidget(optEmailMode[1], 1, 0);
        mv->addWidget(cmdSMTP, 1, 1);
        // Watching button 1 is enough. The two buttons exclude each other, so a switch in either
        // direction toggles this one as well.
        connect(optEmailMode[1], &QRadioButton::toggled, this, &frmOptions::enableEmailMode);
        connect(cmdSMTP, &QPushButton::clicked, this, &frmOptions::cmdSMTP_Click);
        v->addWidget(mode);
        auto* nonWeb = frame(QStringLiteral("Non-Web"), f);
        auto* nv = new QVBoxLayout(nonWeb);
        chkEmailManager = new QCheckBox(QStringLiteral("Enable e-mail in Ludrane."), nonWeb);
        chkEmailFenrow = new QCheckBox(QStringLiteral("Enable e-mail in Fenrow."), nonWeb);
        chkEditEmail = new QCheckBox(QStringLiteral("Allow e-mail to be edited before it is sent."), nonWeb);
        for (QCheckBox* b : {chkEmailManager, chkEmailFenrow, chkEditEmail}) {
            nv->addWidget(b);
            connect(b, &QCheckBox::clicked, this, flag);
        }
        v->addWidget(nonWeb);
        chkEmailFenrowWeb = new QCheckBox(QStringLiteral("Enable e-mail in Fenrow (Web)"), f);
        v->addWidget(chkEmailFenrowWeb);
        v->addWidget(new QLabel(QStringLiteral("Addresses to add:  (Separate with a semicolon.)"), f));
        auto* addr = new QGridLayout;
        txtCC = new QLineEdit(f);
        txtCC->setObjectName(QStringLiteral("txtCC"));
        txtBCC = new QLineEdit(f);
        txtBCC->setObjectName(QStringLiteral("txtBCC"));
        for (QLineEdit* e : {txtCC, txtBCC}) {
            // Caps each address list at 255 characters, separators included, before it can reach
            // the option row.
            SetLineLimit(e, 255);
            connect(e, &QLineEdit::textChanged, this, flag);
        }
        addr->addWidget(new QLabel(QStringLiteral("CC:"), f), 0, 0);
        addr->addWidget(txtCC, 0, 1);
        addr->addWidget(new QLabel(QStringLiteral("BCC:"), f), 1, 0);
        addr->addWidget(txtBCC, 1, 1);
        v->addLayout(addr);
        cmdEmailAdvanced = new QPushButton(QStringLiteral("Set Status Codes..."), f);
        connect(cmdEmailAdvanced, &QPushButton::clicked, this, &frmOptions::cmdEmailAdvanced_Click);
        v->addWidget(cmdEmailAdvanced, 0, Qt::AlignLeft);
        (new QVBoxLayout(panel[5]))->addWidget(f);
    }
    // 7 Reports
    {
        auto* f = frame(QStringLiteral("Report Options"), panel[6]);
        auto* grid = new QGridLayout(f);
        optBuiltin = new QRadioButton(QStringLiteral("Use Default Work Request/Order "), f);
        optCustom = new QRadioButton(QStringLiteral("Use Custom Work Request/Order"), f);
        chkPWONotes = new QCheckBox(QStringLiteral("Show Notes from Work Request Notes Tab"), f);
        chkPWOcfNotes = new QCheckBox(QStringLiteral("Show Completion/Craftsperson Notes from WR Notes Tab"), f);
        lblCRPath = new QLabel(QStringLiteral("Path and Filename for Crystal Report Work Order"), f);
        txtCRPath = new QLineEdit(f);
        txtCRPath->setObjectName(QStringLiteral("txtCRPath"));
        cmdBrowseRpt = new QPushButton(QStringLiteral("..."), f);
        cmdBrowseRpt->setFixedWidth(28);
        lblOracle = new QLabel(f);
        grid->addWidget(optBuiltin, 0, 0, 1, 2);
        grid->addWidget(chkPWONotes, 1, 0, 1, 2);
        grid->addWidget(chkPWOcfNotes, 2, 0, 1, 2);
        grid->addWidget(optCustom, 3, 0, 1, 2);
        grid->addWidget(lblCRPath, 4, 0, 1, 2);
        grid->addWidget(txtCRPath, 5, 0);
        grid->addWidget(cmdBrowseRpt, 5, 1);
        grid->addWidget(lblOracle, 6, 0, 1, 2);
        // Both buttons are connected, so one switch calls reportOptions twice. It works everything
        // out afresh from optCustom, so the second call settles the same state again.
        connect(optBuiltin, &QRadioButton::toggled, this, &frmOptions::reportOptions);
        connect(optCustom, &QRadioButton::toggled, this, &frmOptions::reportOptions);
        connect(cmdBrowseRpt, &QPushButton::clicked, this, &frmOptions::cmdBrowseRpt_Click);
        auto* p = new QVBoxLayout(panel[6]);
        p->addWidget(f);
        p->addStretch();
    }
    // 8 Notification
    {
        auto* f = frame(QStringLiteral("Web Requests Notification"), panel[7]);
        auto* grid = new QGridLayout(f);
        chkWRNotify = new QCheckBox(QStringLiteral("Check and Notify for New Web based Work Requests"), f);
        fptInitial = new fpText(f);
        fptInitial->setObjectName(QStringLiteral("fptInitial"));
        fptReminder = new fpText(f);
        fptReminder->setObjectName(QStringLiteral("fptReminder"));
        // Five digits allow entries up to 99999, so the field alone does not keep the value in
        // range; ClampMinutes does that on each spin step and again when saving.
        for (fpText* t : {fptInitial, fptReminder}) {
            t->SetDigitsOnly(true);
            t->SetMaxLength(5);
            t->SetButtonStyle(fpField::SpinButtons);
            t->setFixedWidth(90);
            // t is captured by value, which ties each handler to its own field. A reference to the
            // loop variable would dangle once the loop has ended.
            connect(t, &fpField::SpinUp, this, [this, t] { spinMinutes(t, 1); });
            connect(t, &fpField::SpinDown, this, [this, t] { spinMinutes(t, -1); });
        }
        grid->addWidget(chkWRNotify, 0, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Minutes"), f), 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("1. Initial Notification of New Web Requests."), f), 2, 0);
        grid->addWidget(fptInitial, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("2. Time interval for Reminders after Initial Notification."), f), 3, 0);
        grid->addWidget(fptReminder, 3, 1);
        grid->addWidget(note(QStringLiteral("Note:  You must have a WorkView setup with the 'Web Import' feature "
                                            "activated to recevie the initial notification."),
                             f),
                        4, 0, 1, 2);
        connect(chkWRNotify, &QCheckBox::toggled, this, &frmOptions::enableNotify);
        auto* p = new QVBoxLayout(panel[7]);
        p->addWidget(f);
        p->addStretch();
    }
    // 9 Web Sync
    {
        auto* f = frame(QStringLiteral("Conflict Resolution.  Resolve Record Conflicts so that:"), panel[8]);
        auto* v = new QVBoxLayout(f);
        // Button 0 is stored as "A", button 1 as "W" and button 2 as "U". The last one also
        // decides whether the conflict command shows on the main tool bar.
        optDisc[0] = new QRadioButton(QStringLiteral("Data changed in Tavrin always wins."), f);
        optDisc[1] = new QRadioButton(QStringLiteral("Data changed from the WEB always wins."), f);
        optDisc[2] = new QRadioButton(
            QStringLiteral("Let me decide.  (Will use the Conflict Resolution screen on the Tools menu)"), f);
        for (QRadioButton* b : optDisc)
            v->addWidget(b);
        v->addWidget(new QLabel(QStringLiteral("Note: This applies to Fenrow data only."), f));
        auto* red = new QLabel(QStringLiteral("YOU MUST RESTART THE TAVRIN SERVER AFTER MAKING CHANGES TO THESE SETTINGS."), f);
        red->setStyleSheet(QStringLiteral("color: red"));
        red->setWordWrap(true);
        v->addWidget(red);
        auto* p = new QVBoxLayout(panel[8]);
        p->addWidget(f);
        p->addStretch();
    }
    // 10 Ludrane
    {
        auto* b = frame(QStringLiteral("Bypass New Dialog Screen"), panel[9]);
        auto* bv = new QVBoxLayout(b);
        chkLDRNbpnd = new QCheckBox(QStringLiteral("Bypass and create a Requested Work Request"), b);
        chkLDRNbpnd_Issue = new QCheckBox(QStringLiteral("Issue and create Work Order"), b);
        bv->addWidget(chkLDRNbpnd);
        bv->addWidget(chkLDRNbpnd_Issue);
        // The issue box refines the bypass box, so it can be reached only while the bypass is
        // ticked.
        connect(chkLDRNbpnd, &QCheckBox::toggled, this, &frmOptions::enableBypass);
        auto* t = frame(QStringLiteral("Search Threshhold"), panel[9]);
        auto* th = new QHBoxLayout(t);
        fptThreshMin = new fpText(t);
        fptThreshMin->setObjectName(QStringLiteral("fptThreshMin"));
        fptThreshMin->SetDigitsOnly(true);
        // Nine digits hold the entry to 999999999, which still fits a signed 32-bit integer. The
        // option itself is kept as text, so an empty field is stored as empty.
        fptThreshMin->SetMaxLength(9);
        fptThreshMin->setFixedWidth(90);
        th->addWidget(new QLabel(QStringLiteral("Minimum number of search records before warning:"), t));
        th->addWidget(fptThreshMin);
        auto* p = new QVBoxLayout(panel[9]);
        p->addWidget(b);
        p->addWidget(t);
        p->addStretch();
    }
    // 11 Work Router
    {
        auto* r = frame(QStringLiteral("Router Rules"), panel[10]);
        auto* rv = new QVBoxLayout(r);
        rv->addWidget(note(QStringLiteral("The Tavrin Router is configured and operates based on rules that you define.  "
                                          "Click this button to manage the Router Rules."),
                           r));
        cmdRouter = new QPushButton(QStringLiteral("Router Rules..."), r);
        connect(cmdRouter, &QPushButton::clicked, this, &frmOptions::cmdRouter_Click);
        rv->addWidget(cmdRouter, 0, Qt::AlignLeft);
        auto* o = frame(QStringLiteral("Other Router Configurations"), panel[10]);
        auto* grid = new QGridLayout(o);
        grid->addWidget(note(QStringLiteral("If the option to send messages to an on-call craftsperson is used in any "
                                            "rule, you may indicate the current craftsperson who is on-call below.  An "
                                            "on-call craftsperson should have a valid e-mail address for paging, etc."),
                             o),
                        0, 0, 1, 2);
        fptCF = new fpText(o);
        fptCF->setObjectName(QStringLiteral("fptCF"));
        fptCF->SetMaxLength(16);
        fptCF->SetUpperCase(true);
        fptCF->SetButtonStyle(fpField::LookupButton);
        fptEmail = new fpLabel(o);
        fptEmail->setObjectName(QStringLiteral("fptEmail"));
        grid->addWidget(new QLabel(QStringLiteral("Craftsperson:"), o), 1, 0);
        grid->addWidget(fptCF, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Pager E-Mail:"), o), 2, 0);
        grid->addWidget(fptEmail, 2, 1);
        // Describes the on-call field to the shared code field editors. The address label next to
        // it is derived from the code and is never saved, so it has to be refreshed both when a
        // code is picked from the lookup and when the field is left.
        CodeFieldDef cf;
        cf.field = fptCF;
        cf.marksDirty = false;
        cf.lookup = [](CodeLookup& l) { l = CodeLookup::Craftspersons(); };
        cf.writeBack = [this](const frmLookup& dlg) {
            // Takes the picked code from the dialog and looks the pager address up by that same
            // value, so the field and the label change together.
            fptCF->SetText(dlg.sReturn);
            fptEmail->SetText(modTavrin::LookupFieldValue(QStringLiteral("cf"), QStringLiteral("cf_id"),
                                                          QStringLiteral("tvn_pager"), dlg.sReturn, QString()));
        };
        cf.onLeave = [this]() { fptCF_LostFocus(); };
        cf.leaveDuringLookup = true;
        (new CodeFieldEditors(this))->Add(cf);
        auto* p = new QVBoxLayout(panel[10]);
        p->addWidget(r);
        p->addWidget(o);
        p->addStretch();
    }
    // 12 Fenrow
    {
        auto* f = frame(QStringLiteral("Assignments of Work - As Resources and New Requests"), panel[11]);
        auto* v = new QVBoxLayout(f);
        // Button 0 is stored as "N", 1 as "S" and 2 as "A". The group may show no selection at all
        // when the stored value is none of these.
        opFNRWcfMode[0] = new QRadioButton(QStringLiteral("Craftspeople cannot assign other craftspeople to a work request"), f);
        opFNRWcfMode[1] = new QRadioButton(QStringLiteral("Craftspeople can only assign themselves to a work request"), f);
        opFNRWcfMode[2] = new QRadioButton(QStringLiteral("Craftspeople can make any labor assignment to work requests"), f);
        for (QRadioButton* b : opFNRWcfMode)
            v->addWidget(b);
        auto* p = new QVBoxLayout(panel[11]);
        p->addWidget(f);
        p->addStretch();
    }
}

// --- loading --------------------------------------------------------------------

void frmOptions::GetOptions()
{
    // The engine paths come before the connection test, since they live in the registry and not in
    // the project. A value missing there falls back to the default for the ARCHIBUS version and
    // path. Demo mode shows the paths but does not let them be edited.
    const QString engines = gsRegKey + QStringLiteral("\\Engines");
    const QMap<QString, QString> defaults = EngineTable::DefaultEngineCommands(gsAfmVersion, gsAfmPath);
    const QStringList codes = EngineTable::EngineCommandKeys();
    for (int i = 0; i < 6; ++i) {
        const QString& code = codes.at(i);
        txtEngine[i]->setText(modRegfunctions::GetRegValue(engines, code, defaults.value(code)).toString());
        txtEngine[i]->setEnabled(!gbDemoMode);
    }
    // The other tabs show options of a project, so without one they are disabled and their
    // controls stay unfilled. SaveOptions stops at the same condition, which keeps these unfilled
    // controls from being stored as options.
    if (!gbConnected) {
        for (int i = 1; i < SSActiveTabs1->count(); ++i)
            SSActiveTabs1->setTabEnabled(i, false);
        SSActiveTabs1->setCurrentIndex(0);
        return;
    }

    // The comparison is evaluated before the ?: operator, so an empty option or "A" selects button
    // 0 and any other text selects button 1.
    optReserve[gsOptPartsRes.isEmpty() || gsOptPartsRes == QLatin1String("A") ? 0 : 1]->setChecked(true);
    setCheckFromNumber(chkLogin, gsOptForceLogin);

    // Bar-code font: the markers are compared as stored.
    txtFont_BarCode->setText(gsOptBarcodeFont.isEmpty() ? kUseDefaultBarcode : gsOptBarcodeFont);
    {
        // The signals are held back so that showing the stored state does not run
        // chkUseDefBCode_Click, which writes to the font field. The block scope ends the holding
        // back before the turn-off box is set.
        const QSignalBlocker b1(chkUseDefBCode);
        chkUseDefBCode->setChecked(gsOptBarcodeFont == kUseDefaultBarcode);
    }
    // Ticking the box here runs its handler through toggled. A box that stays unticked emits
    // nothing, which is why the handler is called directly in that case.
    chkTurnOffBCode->setChecked(gsOptBarcodeFont == kTurnOffBarcodes);
    if (!chkTurnOffBCode->isChecked())
        chkTurnOffBCode_Click();   // the enabling of the unchecked state
    // Needed a second time: for an unticked turn-off box the handler has just put the raw option
    // into the field. With an empty option the field would go from kUseDefaultBarcode to blank and
    // stay so.
    txtFont_BarCode->setText(gsOptBarcodeFont.isEmpty() ? kUseDefaultBarcode : gsOptBarcodeFont);

    // An option that was never stored counts as on here, while the e-mail boxes below treat a
    // missing value as off.
    chkShowWR->setChecked(gsOptStelmarWR.isEmpty() || gsOptStelmarWR == QLatin1String("1"));
    chkEmailManager->setChecked(gsOptEmailMgr == QLatin1String("1"));
    chkEmailFenrow->setChecked(gsOptEmailFenrow == QLatin1String("1"));
    chkEditEmail->setChecked(gsOptEmailEdit == QLatin1String("1"));
    chkEmailFenrowWeb->setChecked(gsOptEmailWeb == QLatin1String("1"));
    // SaveOptions stores "Disabled" for a blank address list. It is turned back into a blank field
    // here, so that the word is not shown as an address.
    txtCC->setText(gsOptEmailCC == QLatin1String("Disabled") ? QString() : gsOptEmailCC);
    txtBCC->setText(gsOptEmailBCC == QLatin1String("Disabled") ? QString() : gsOptEmailBCC);
    const bool builtin = gsOptCustomWO.isEmpty() || gsOptCustomWO == QLatin1String("B");
    (builtin ? optBuiltin : optCustom)->setChecked(true);
    // Called directly because toggled is emitted only on a change: a button that already has its
    // state would leave the path field and the note boxes with the wrong enabling. The same holds
    // for the other enabling calls in this method.
    reportOptions();
    chkWRNotify->setChecked(giOptNotifyEnable == 1);
    enableNotify();
    clearGroup(optDisc);
    // "W" selects the Web rule, and an empty option or "U" lets the user decide. Whatever else is
    // stored, "A" included, falls to the rule that Tavrin wins.
    if (gsOptWebDecision == QLatin1String("W"))
        optDisc[1]->setChecked(true);
    else if (gsOptWebDecision.isEmpty() || gsOptWebDecision == QLatin1String("U"))
        optDisc[2]->setChecked(true);
    else
        optDisc[0]->setChecked(true);
    // Taken from the mode the stock code works in and not from the text of gsOptPartsMode, so the
    // box agrees with how stock is handled.
    chkMultPart->setChecked(Stock::CurrentMode() == Stock::Mode::ByLocation);
    fptInitial->SetText(QString::number(giOptNotifyCheck));
    fptReminder->SetText(QString::number(giOptNotifyReminder));
    txtCRPath->setText(gsOptCrystalPath);
    fptThreshMin->SetText(gsOptSearchThreshold);
    chkPWONotes->setChecked(giOptPrintNotes != 0);
    chkPWOcfNotes->setChecked(giOptPrintCFNotes != 0);
    setCheckFromNumber(chkLDRNbpnd, gsOptBypassNew);
    setCheckFromNumber(chkLDRNbpnd_Issue, gsOptBypassNewIssue);
    enableBypass();
    // Everything but "M" selects SMTP, also an option that was never stored.
    optEmailMode[gsOptEmailType == QLatin1String("M") ? 0 : 1]->setChecked(true);
    enableEmailMode();
    // Unlike the Web Sync group there is no fallback: a value other than "N", "S" or "A" leaves
    // the three buttons cleared. SaveOptions then keeps the stored value instead of replacing it
    // with a guess.
    clearGroup(opFNRWcfMode);
    if (gsOptFenrowCFMode == QLatin1String("N"))
        opFNRWcfMode[0]->setChecked(true);
    else if (gsOptFenrowCFMode == QLatin1String("S"))
        opFNRWcfMode[1]->setChecked(true);
    else if (gsOptFenrowCFMode == QLatin1String("A"))
        opFNRWcfMode[2]->setChecked(true);
    fptCF->SetText(gsOptOnCallCF);
    fptEmail->SetText(modTavrin::LookupFieldValue(QStringLiteral("cf"), QStringLiteral("cf_id"),
                                                  QStringLiteral("tvn_email"), gsOptOnCallCF, QString()));
    EnableMultPartControls();
}

// --- enabling rules ---------------------------------------------------------------

void frmOptions::EnableMultPartControls()
{
    // The refill controls and their labels follow the tick at once, before anything is saved.
    const bool on = chkMultPart->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblMP1), static_cast<QWidget*>(lblMP2), static_cast<QWidget*>(cmdPopulate),
                       static_cast<QWidget*>(fptLoc), static_cast<QWidget*>(cmdBrowseSelect)})
        w->setEnabled(on);
}

void frmOptions::enableNotify()
{
    // Greys out both minute fields without emptying them. SaveOptions still stores their values,
    // so the intervals survive while notification is off.
    fptInitial->setEnabled(chkWRNotify->isChecked());
    fptReminder->setEnabled(chkWRNotify->isChecked());
}

// Only the enabling changes. A tick in the issue box is kept and saved while the bypass is off,
// and shows again when the bypass is turned back on.
void frmOptions::enableBypass() { chkLDRNbpnd_Issue->setEnabled(chkLDRNbpnd->isChecked()); }

void frmOptions::enableEmailMode() { cmdSMTP->setEnabled(optEmailMode[1]->isChecked()); }

void frmOptions::reportOptions()
{
    // The note boxes belong to the built-in report and the path to the custom one, so exactly one
    // of the two sets is enabled.
    const bool custom = optCustom->isChecked();
    chkPWONotes->setEnabled(!custom);
    chkPWOcfNotes->setEnabled(!custom);
    txtCRPath->setEnabled(custom);
    // Gives the path field the window's button colour while it cannot be used, and the normal
    // field colour again for a custom report.
    txtCRPath->setBackgroundRole(custom ? QPalette::Base : QPalette::Button);
    lblCRPath->setEnabled(true);
    // An engine with report files of its own takes fixed format files of its own.
    lblOracle->setText(custom && !CurrentDialect().reportFilePrefix().isEmpty()
                           ? QStringLiteral("Be sure to choose an Oracle compatible fixed format file.")
                           : QString());
}

void frmOptions::chkTurnOffBCode_Click()
{
    // Ticking writes the marker into the field and locks the other font controls, so nothing can
    // replace the marker until the box is cleared. SaveOptions stores whatever the field shows,
    // which makes the marker the saved value.
    const bool off = chkTurnOffBCode->isChecked();
    if (off)
        txtFont_BarCode->setText(kTurnOffBarcodes);
    txtFont_BarCode->setEnabled(!off);
    chkUseDefBCode->setEnabled(!off);
    cmdFont_BarCode->setEnabled(!off);
    if (off)
        return;
    // Clearing the box goes back to the font held in the option. If the option is itself the
    // turn-off marker there is no font to go back to, so the default box is ticked and the field
    // ends with kUseDefaultBarcode.
    txtFont_BarCode->setText(gsOptBarcodeFont);
    if (gsOptBarcodeFont == kTurnOffBarcodes)
        chkUseDefBCode->setChecked(true);
    if (chkUseDefBCode->isChecked())
        txtFont_BarCode->setText(kUseDefaultBarcode);
}

void frmOptions::chkUseDefBCode_Click()
{
    // Unticking brings back the text held in gsOptBarcodeFont, which is the last font loaded,
    // saved or picked. Text typed into the field by hand is not kept when the box is switched.
    txtFont_BarCode->setText(chkUseDefBCode->isChecked() ? kUseDefaultBarcode : gsOptBarcodeFont);
}

void frmOptions::cmdFont_BarCode_Click()
{
    QFont start;
    // Text containing "**" is taken for a marker and not for a font family, so the font dialog
    // then opens on the default font.
    if (!txtFont_BarCode->text().contains(QLatin1String("**")))
        start.setFamily(txtFont_BarCode->text());
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, start, this, QString(),
                                            QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    if (!ok)
        return;
    // This has to come before the new name is written. Unticking runs chkUseDefBCode_Click, which
    // puts the old option text into the field and would overwrite the font just picked.
    chkUseDefBCode->setChecked(false);
    txtFont_BarCode->setText(font.family());
    // Kept in the option straight away, since both bar-code handlers restore the field from it.
    // Otherwise ticking and unticking a box would lose the font just picked.
    gsOptBarcodeFont = font.family();
}

// Turns typed minutes into a number from 0 to kMaxMinutes. "15" gives 15; an empty text, "abc" and
// "-3" give 0.
qint16 frmOptions::ClampMinutes(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return 0;
    // The limit is applied to the 64-bit number before it is narrowed. Narrowing first would wrap
    // a five-digit entry such as 40000, since a qint16 ends at 32767.
    return qint16(n >= kMaxMinutes ? kMaxMinutes : n);
}

void frmOptions::spinMinutes(fpText* field, int delta)
{
    // An empty field has no number to step from and stays empty. Otherwise the sum passes through
    // ClampMinutes: 5 stepped up gives 6, and 0 stepped down gives -1, which becomes 0 again.
    if (field->Text().isEmpty())
        return;
    field->SetText(QString::number(ClampMinutes(QString::number(field->Text().toLongLong() + delta))));
}

void frmOptions::cmdBrowseRpt_Click()
{
    if (gbDemoMode) {
        modZTQ::ShowInfo(QStringLiteral("Sorry.  You cannot browse files in public demo mode."), QString());
        return;
    }
    const QString folder = QDir(gsAppHome).filePath(QStringLiteral("Reports"));
    const QString file = QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("Reports (*.rpt)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled file dialog returns an empty name, and the path already in the field is then
    // kept. Qt returns forward slashes, so the path is changed to the separators of the platform.
    if (!file.isEmpty())
        txtCRPath->setText(QDir::toNativeSeparators(file));
}

void frmOptions::cmdSMTP_Click()
{
    // Starts from the globals and writes them back only when the dialog was not cancelled. Nothing
    // is stored yet: SaveOptions writes the server and the port from these globals, as this dialog
    // has no controls for them.
    frmOptionsSMTP dlg(this);
    dlg.txtSMTPserver->setText(gsOptSmtpServer);
    dlg.fptPort->SetText(QString::number(giOptSmtpPort));
    dlg.exec();
    if (!dlg.bCancel) {
        gsOptSmtpServer = dlg.txtSMTPserver->text();
        giOptSmtpPort = frmOptionsSMTP::ClampPort(dlg.fptPort->Text());
    }
}

void frmOptions::cmdEmailAdvanced_Click()
{
    // Opening the status editor counts as a change in itself, whatever is done there. The second
    // flag tells the mnuOptions command not to delete this dialog when the hiding ends exec(),
    // because the editor still has to show it again.
    m_changed = true;
    m_statusEditorOpened = true;
    // The editor hides this dialog and shows it again when it closes; from
    // then on this dialog is no longer modal.
    frmEmail::ShowFromOptions(this);
    // Only once hidden: a modal dialog that stops being modal while shown
    // would never leave the application's modal state.
    setModal(false);
}

void frmOptions::cmdRouter_Click()
{
    // The rule list reads and writes the rule files itself; nothing passes.
    frmRouterConfig dlg(this);
    dlg.exec();
}

void frmOptions::fptCF_LostFocus()
{
    // The check gets a copy that it may alter, and the field is written only if the code came back
    // different. The address is then looked up by the checked code, so the label never belongs to
    // the text before the check.
    QString code = fptCF->Text();
    modTavrin::ValidateCodeField(code, QStringLiteral("cf"), QStringLiteral("cf_id"), QString());
    if (code != fptCF->Text())
        fptCF->SetText(code);
    fptEmail->SetText(modTavrin::LookupFieldValue(QStringLiteral("cf"), QStringLiteral("cf_id"),
                                                  QStringLiteral("tvn_pager"), code, QString()));
}

// --- saving ------------------------------------------------------------------------

void frmOptions::BuildExistString()
{
    // Position 0 holds an empty filler, and SaveOption therefore starts its search at 1. The list
    // is rebuilt on each save, so rows added by an earlier Apply are found and updated the next
    // time.
    m_existing = QStringList{QString()};
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT option_id FROM TVN_OPTIONS"));
    while (goDB().SnapshotOK(q.inst)) {
        m_existing << modZTQ::RTrimNull(goDB().GetField(QStringLiteral("option_id"), q.inst));
        goDB().MoveNext(q.inst);
    }
}

// Writes one option row, as an update if the id is in the list read by BuildExistString and
// otherwise as an insert. It returns nothing: a failure is kept in m_saveFailed and m_saveError,
// which SaveOptions reads at the end.
void frmOptions::SaveOption(const QString& id, const QString& value)
{
    // After the first failure the remaining calls do nothing, so m_saveError keeps the first cause
    // and no further statement runs in a transaction that will be rolled back.
    if (m_saveFailed)
        return;
    // A stored id in any letter case is the same option: every such row is
    // updated, and a row is added only when none exists (nor has appeared
    // since the list was read).
    bool exists = false;
    for (int i = 1; i < m_existing.size() && !exists; ++i)
        exists = m_existing[i].compare(id, Qt::CaseInsensitive) == 0;
    if (exists) {
        goDB().sSqlDirect(QStringLiteral("update TVN_OPTIONS set option_value = ") + modZTQ::SqlText(value)
                          + QStringLiteral(" where upper(option_id) = ") + modZTQ::SqlText(id.toUpper()));
        // A successful update that touched no row means the row has gone since the list was read.
        // The method then goes on to the insert.
        if (goDB().bLastDirectOK && goDB().lLastDirectRows != 0)
            return;
    }
    // For an id in the list, bLastDirectOK tells of the update above, and a failed update must not
    // be followed by an insert. For an id not in the list it still tells of some earlier
    // statement, so it is not allowed to decide.
    if (goDB().bLastDirectOK || !exists)
        goDB().sSqlDirect(QStringLiteral("insert into TVN_OPTIONS (option_id, option_value) values (")
                          + modZTQ::SqlText(id) + QStringLiteral(",") + modZTQ::SqlText(value) + QStringLiteral(")"));
    // Covers both ways here: a failed update that skipped the insert, and a failed insert.
    if (!goDB().bLastDirectOK) {
        m_saveFailed = true;
        m_saveError = goDB().sLastDirectError;
    }
}

// Returns false only when the project's options could not be stored, which keeps the dialog open
// on Close. The order matters: engine paths, list of stored ids, snapshot, transaction, then the
// globals with their rows, and last the commit.
bool frmOptions::SaveOptions()
{
    platform::WaitCursor wait;
    const QString engines = gsRegKey + QStringLiteral("\\Engines");
    const QStringList codes = EngineTable::EngineCommandKeys();
    for (int i = 0; i < 6; ++i)
        modRegfunctions::SetRegValue(engines, codes.at(i), txtEngine[i]->text(), 1);
    // Updates the commands in memory as well, so they match the registry without being loaded
    // again.
    for (int i = 0; i < 6; ++i)
        gsEngineCmd[codes.at(i)] = txtEngine[i]->text();
    // With no project the engine paths are all there is to save, and that counts as success.
    if (!gbConnected)
        return true;
    BuildExistString();

    // Must stand before the first assignment to an option global; taken later, it would hold new
    // values and restore them as if they were the old ones.
    const OptionSnapshot before;
    const QString options = gsRegKey + QStringLiteral("\\Options");
    // Cleared for each save, or one failed Apply would make SaveOption skip its work in every
    // later one.
    m_saveFailed = false;
    m_saveError.clear();
    // Groups the SaveOption calls below, so the table receives the whole set of rows or none of
    // it. The registry values are not part of it.
    clsDBTransaction t;

    gsOptPartsRes = optReserve[0]->isChecked() ? QStringLiteral("A") : QStringLiteral("F");
    SaveOption(QStringLiteral("PARTS_RES"), gsOptPartsRes);
    gsOptForceLogin = checkValue(chkLogin);
    SaveOption(QStringLiteral("FORCE_LOGN"), gsOptForceLogin);
    gsOptBarcodeFont = txtFont_BarCode->text();
    SaveOption(QStringLiteral("FONT_BCODE"), gsOptBarcodeFont);
    // The option may hold a marker, while gsBarcodeFont is the font in use. The default marker is
    // translated into the name of the bar-code font; other text, the turn-off marker included, is
    // passed on unchanged.
    gsBarcodeFont = gsOptBarcodeFont == kUseDefaultBarcode ? QStringLiteral("BAR CODE 39 F") : gsOptBarcodeFont;
    gsOptStelmarWR = checkValue(chkShowWR);
    SaveOption(QStringLiteral("STELMAR_WR"), gsOptStelmarWR);
    gsOptPartsMode = chkMultPart->isChecked() ? QStringLiteral("M") : QStringLiteral("S");
    SaveOption(QStringLiteral("PARTS_MODE"), gsOptPartsMode);
    gsOptEmailMgr = checkValue(chkEmailManager);
    SaveOption(QStringLiteral("EMAIL_MAN"), gsOptEmailMgr);
    gsOptEmailFenrow = checkValue(chkEmailFenrow);
    SaveOption(QStringLiteral("EMAIL_FNR"), gsOptEmailFenrow);
    gsOptEmailWeb = checkValue(chkEmailFenrowWeb);
    SaveOption(QStringLiteral("EMAIL_WFNRW"), gsOptEmailWeb);
    gsOptEmailEdit = checkValue(chkEditEmail);
    SaveOption(QStringLiteral("EMAIL_EDIT"), gsOptEmailEdit);
    // A blank list is stored as the word "Disabled", which GetOptions turns back into a blank
    // field.
    gsOptEmailCC = txtCC->text().isEmpty() ? QStringLiteral("Disabled") : txtCC->text();
    SaveOption(QStringLiteral("EMAIL_CC"), gsOptEmailCC);
    gsOptEmailBCC = txtBCC->text().isEmpty() ? QStringLiteral("Disabled") : txtBCC->text();
    SaveOption(QStringLiteral("EMAIL_BCC"), gsOptEmailBCC);
    gsOptCustomWO = optBuiltin->isChecked() ? QStringLiteral("B") : QStringLiteral("C");
    modRegfunctions::SetRegValue(options, QStringLiteral("RPTS_CUSTW"), gsOptCustomWO, 1);
    // The path changes only when the custom report is selected and a path is given. Switching to
    // the built-in report therefore keeps the earlier path for a later switch back.
    if (optCustom->isChecked() && !txtCRPath->text().isEmpty())
        gsOptCrystalPath = txtCRPath->text();
    modRegfunctions::SetRegValue(options, QStringLiteral("RPTS_CRPTH"), gsOptCrystalPath, 1);
    giOptNotifyEnable = chkWRNotify->isChecked() ? 1 : 0;
    // Typed values have not passed through the spin handler, so they are brought into range here.
    // An emptied field is stored as 0.
    giOptNotifyCheck = ClampMinutes(fptInitial->Text());
    giOptNotifyReminder = ClampMinutes(fptReminder->Text());
    modRegfunctions::SetRegValue(options, QStringLiteral("NOTIF_ENBL"), QString::number(giOptNotifyEnable), 1);
    modRegfunctions::SetRegValue(options, QStringLiteral("NOTIF_REM"), QString::number(giOptNotifyReminder), 1);
    modRegfunctions::SetRegValue(options, QStringLiteral("NOTIF_CHECK"), QString::number(giOptNotifyCheck), 1);
    // The inverse of the choice in GetOptions. With neither of the first two buttons selected the
    // result is "U", the same meaning that an empty option has when loaded.
    gsOptWebDecision = optDisc[0]->isChecked() ? QStringLiteral("A")
                       : optDisc[1]->isChecked() ? QStringLiteral("W")
                                                 : QStringLiteral("U");
    SaveOption(QStringLiteral("WFNRW_Dec"), gsOptWebDecision);
    gsOptSearchThreshold = fptThreshMin->Text();
    SaveOption(QStringLiteral("THRESH_min"), gsOptSearchThreshold);
    giOptPrintNotes = chkPWONotes->isChecked() ? 1 : 0;
    SaveOption(QStringLiteral("PWO_Notes"), QString::number(giOptPrintNotes));
    giOptPrintCFNotes = chkPWOcfNotes->isChecked() ? 1 : 0;
    SaveOption(QStringLiteral("PWO_cfNotes"), QString::number(giOptPrintCFNotes));
    gsOptBypassNew = checkValue(chkLDRNbpnd);
    SaveOption(QStringLiteral("LDRN_bpnd"), gsOptBypassNew);
    gsOptBypassNewIssue = checkValue(chkLDRNbpnd_Issue);
    SaveOption(QStringLiteral("LDRN_bpnd_i"), gsOptBypassNewIssue);
    gsOptEmailType = optEmailMode[0]->isChecked() ? QStringLiteral("M") : QStringLiteral("S");
    SaveOption(QStringLiteral("EMAIL_TYPE"), gsOptEmailType);
    SaveOption(QStringLiteral("EMAIL_SMTP_SRV"), gsOptSmtpServer);
    SaveOption(QStringLiteral("EMAIL_SMTP_PORT"), QString::number(giOptSmtpPort));
    // There is no final else on purpose of the cleared group: when no button is selected the
    // global keeps its value, and the row is written with the same text it was loaded from.
    if (opFNRWcfMode[0]->isChecked())
        gsOptFenrowCFMode = QStringLiteral("N");
    else if (opFNRWcfMode[1]->isChecked())
        gsOptFenrowCFMode = QStringLiteral("S");
    else if (opFNRWcfMode[2]->isChecked())
        gsOptFenrowCFMode = QStringLiteral("A");
    SaveOption(QStringLiteral("FNRW_CF"), gsOptFenrowCFMode);
    gsOptOnCallCF = fptCF->Text();
    SaveOption(QStringLiteral("ROUTER_ONCALLCF"), gsOptOnCallCF);

    // The commit is tried only if every row was written. A failing commit is recorded in the same
    // two members, so both kinds of failure end in the one branch below.
    if (!m_saveFailed && !t.commit()) {
        m_saveFailed = true;
        m_saveError = t.error();
    }
    if (m_saveFailed) {
        // The rows and the globals go back together, so the running program does not work with
        // options that the table does not hold. The controls keep what the user entered, ready for
        // another try.
        t.rollback();
        before.restore();
        modZTQ::ShowMessage(QStringLiteral("The options could not be saved."), m_saveError, 0);
        return false;
    }
    // The conflict command is of use only when the user decides on conflicts, so it follows the
    // saved rule at once. The tool bar pointer may be null, and the step is then left out.
    if (ToolBarHost* atb = MainLink::atbMain())
        atb->SetVisible(QStringLiteral("mnuConflictResolve"), gsOptWebDecision == QLatin1String("U"));
    return true;
}

// --- buttons -----------------------------------------------------------------------

void frmOptions::cmdApply_Click() { SaveOptions(); }

// Close saves as Apply does and ends the dialog only on success. Apply does not clear m_changed,
// so the restart notice also appears when the changes were applied earlier.
void frmOptions::cmdOK_Click()
{
    if (!SaveOptions())
        return;
    if (m_changed)
        modZTQ::ShowInfo(QStringLiteral("You must exit and restart the program for these changes to take effect."),
                         QString());
    accept();
}

// Ends the dialog without saving. Options already stored by Apply stay stored.
void frmOptions::cmdCancel_Click() { reject(); }

// --- default location and stock refill ------------------------------------------------

void frmOptions::fptLoc_LostFocus()
{
    // Works like the on-call field: the check may alter the copy, and the field is rewritten only
    // when it did.
    QString code = fptLoc->Text();
    modTavrin::ValidateCodeField(code, QStringLiteral("tvn_locations"), QStringLiteral("loc_id"), QString());
    if (code != fptLoc->Text())
        fptLoc->SetText(code);
}

void frmOptions::cmdBrowseSelect_Click()
{
    // sLocid goes both ways: it carries the current location in and the picked one out. The part
    // id is cleared because a location is wanted here and not the stock of one part.
    frmPartLocLookup dlg(this);
    dlg.sMode = QStringLiteral("PICKLOC");
    dlg.sPartID.clear();
    dlg.sLocid = fptLoc->Text();
    dlg.exec();
    if (!dlg.bCancel)
        fptLoc->SetText(dlg.sLocid);
}

void frmOptions::cmdPopulate_Click()
{
    // Read once, so the text that was tested for being empty is the same one the refill gets.
    const QString location = fptLoc->Text();
    if (location.isEmpty()) {
        modZTQ::ShowMessage(QStringLiteral("You must enter a valid location code."), QString(), 0);
        return;
    }
    qint32 buttons = 0;
    const QString prompt =
        QStringLiteral("Are you sure you want to reset/populate the multi-location parts background data?\r\r"
                       "By doing so, any existing data will be replaced with the existing inventory in the regular "
                       "parts table and populated to a default location.\r\r"
                       "Also, any reserved parts will have the reservation removed.");
    // Only the answer 6 goes on. Any other answer leaves the stock data as it is, which matters
    // because the refill replaces existing data and removes reservations.
    if (modZTQ::AskUser(prompt, buttons) != 6)
        return;
    QString error;
    qint32 count = 0;
    {
        // The inner block limits the wait cursor to the refill, so it is gone before a message is
        // shown.
        platform::WaitCursor wait;
        count = PopulateStock(location, error);
    }
    // A negative count is the failure signal and comes with the text in error. Zero is a success
    // and is reported as 0 parts.
    if (count < 0) {
        modZTQ::ShowMessage(QStringLiteral("The multi-location parts could not be populated."), error, 0);
        return;
    }
    modZTQ::ShowInfo(QStringLiteral("Successfully updated ") + QString::number(count) + QStringLiteral(" parts."),
                     QString());
}

// Leaves the work to the stock code and hands back its count, or its negative failure value, with
// error filled by it.
qint32 frmOptions::PopulateStock(const QString& location, QString& error)
{
    return Stock::Refill(location, error);
}
