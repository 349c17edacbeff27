/*
 * Gathers the target, options and logins for an update run and shows its progress in the same
 * window. A toggled box writes its global flag and calls UpdateControls, which brings several
 * boxes back into line with their flags and sets what is enabled. applyTargetRule decides from
 * target and flags whether Update can be pressed. DisableAllControls and EnableAllControls bracket
 * a run through m_running, which also blocks closing. Logins are read into globals and boxes on
 * loading, and StoreLogins takes them from the boxes back to the registry.
 */
#include "schematool/frmSchemaUpdate.h"

#include "core/modRegfunctions.h"
#include "core/modZTQ.h"
#include "platform/secrets.h"
#include "platform/ui.h"
#include "schematool/frmDSNSelect.h"
#include "schematool/frmProjectOpen.h"
#include "schematool/modSchemaUpdate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace rst {

namespace {

const QString kLoginKey = QStringLiteral("\\RST");

// Composed at each call, so it follows the current value of gsRegKey.
QString rstSection()
{
    return ::gsRegKey + kLoginKey;
}

// A stored user id: a text value, or the default when missing or empty.
QString readUserId(const QString& name, const QString& fallback)
{
    const QString v = ::modRegfunctions::GetRegValue(rstSection(), name, QString()).toString();
    return v.isEmpty() ? fallback : v;
}

// A stored password: protected binary data is unprotected; a plain text
// value of an earlier version is taken as it stands (and stored protected at
// the next Update). Missing, empty or unreadable values take the default.
QString readPassword(const QString& name, const QString& fallback)
{
    const QVariant v = ::modRegfunctions::GetRegValue(rstSection(), name, QVariant());
    if (v.metaType().id() == QMetaType::QByteArray) {
        const QByteArray data = v.toByteArray();
        if (data.isEmpty())
            return fallback;
        const std::optional<QString> text = platform::secrets::unprotect(data);
        return text && !text->isEmpty() ? *text : fallback;
    }
    const QString plain = v.toString();
    return plain.isEmpty() ? fallback : plain;
}

void writePassword(const QString& name, const QString& password)
{
    // Empty binary data is what readPassword takes as missing, so an emptied password box leads
    // back to the default at the next reading.
    if (password.isEmpty()) {
        ::modRegfunctions::SetRegValue(rstSection(), name, QByteArray(), 3);
        return;
    }
    const QByteArray data = platform::secrets::protect(password);
    // Without a key nothing is stored: a password is never kept in clear.
    ::modRegfunctions::SetRegValue(rstSection(), name, data, 3);
}

int px(int twips)
{
    return ::modZTQ::TwipsToPixels(twips);
}

} // namespace

frmSchemaUpdate::frmSchemaUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSchemaUpdate"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The object outlives close(), so whoever created the window still owns it afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The controls must exist first: Form_Load sizes the window around them and fills the login
    // boxes.
    buildControls();
    Form_Load();
}

frmSchemaUpdate::~frmSchemaUpdate()
{
    // Cleared only when it points to this window, so destroying one window does not drop the
    // pointer to another.
    if (gfrmSchemaUpdate == this)
        gfrmSchemaUpdate = nullptr;
}

void frmSchemaUpdate::buildControls()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 6, 8, 6);
    top->setSpacing(4);

    // The target area and, in the same place, the status area of a run.
    auto* stackHost = new QWidget(this);
    auto* stack = new QStackedLayout(stackHost);
    // Both pages stay visible one above the other, and the current one is on top. Hiding
    // frameSelect is therefore enough to uncover frameStatus.
    stack->setStackingMode(QStackedLayout::StackAll);
    frameSelect = new QFrame(stackHost);
    frameSelect->setObjectName(QStringLiteral("frameSelect"));
    // An opaque background keeps the progress bar and labels underneath from showing through.
    frameSelect->setAutoFillBackground(true);
    auto* sel = new QGridLayout(frameSelect);
    sel->setContentsMargins(0, 0, 0, 0);
    optAPJ = new QRadioButton(QStringLiteral("Project / .APJ File Path"), frameSelect);
    optAPJ->setObjectName(QStringLiteral("optAPJ"));
    optDSN = new QRadioButton(QStringLiteral("DSN"), frameSelect);
    optDSN->setObjectName(QStringLiteral("optDSN"));
    optAPJ->setChecked(true);
    txtProjectTitle = new QLineEdit(frameSelect);
    txtProjectTitle->setObjectName(QStringLiteral("txtProjectTitle"));
    txtProjectTitle->setEnabled(false);  // filled only by the chooser, the start-up and the run
    cmdProjectTitle = new QPushButton(QStringLiteral("..."), frameSelect);
    cmdProjectTitle->setObjectName(QStringLiteral("cmdProjectTitle"));
    cmdProjectTitle->setFixedWidth(28);
    lblSchemaPath = new QLabel(QStringLiteral("Schema Database Path"), frameSelect);
    txtSchemaPath = new QLineEdit(frameSelect);
    txtSchemaPath->setObjectName(QStringLiteral("txtSchemaPath"));
    cmdSchemaPath = new QPushButton(QStringLiteral("..."), frameSelect);
    cmdSchemaPath->setObjectName(QStringLiteral("cmdSchemaPath"));
    cmdSchemaPath->setFixedWidth(28);
    auto* opts = new QHBoxLayout;
    opts->addWidget(optAPJ);
    opts->addWidget(optDSN);
    opts->addStretch();
    sel->addLayout(opts, 0, 0, 1, 2);
    sel->addWidget(txtProjectTitle, 1, 0);
    sel->addWidget(cmdProjectTitle, 1, 1);
    sel->addWidget(lblSchemaPath, 2, 0, 1, 2);
    sel->addWidget(txtSchemaPath, 3, 0);
    sel->addWidget(cmdSchemaPath, 3, 1);

    frameStatus = new QFrame(stackHost);
    frameStatus->setObjectName(QStringLiteral("frameStatus"));
    auto* st = new QVBoxLayout(frameStatus);
    st->setContentsMargins(0, 0, 0, 0);
    ProgressBar1 = new QProgressBar(frameStatus);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Progress is counted in thousandths: 250 fills a quarter of the bar.
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    lblStatus = new QLabel(frameStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus2 = new QLabel(frameStatus);
    lblStatus2->setObjectName(QStringLiteral("lblStatus2"));
    for (QLabel* l : {lblStatus, lblStatus2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    lblStatus->setStyleSheet(QStringLiteral("color: blue;"));
    lblStatus2->setStyleSheet(QStringLiteral("color: darkblue;"));
    st->addWidget(ProgressBar1);
    st->addWidget(lblStatus);
    st->addWidget(lblStatus2);
    st->addStretch();
    stack->addWidget(frameStatus);
    stack->addWidget(frameSelect);
    stack->setCurrentWidget(frameSelect);
    top->addWidget(stackHost);

    auto* buttons = new QHBoxLayout;
    cmdUpdate = new QPushButton(QStringLiteral("Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setDefault(true);
    // Stays off until applyTargetRule finds something to update.
    cmdUpdate->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdAdvanced = new QPushButton(QStringLiteral("Advanced >>"), this);
    cmdAdvanced->setObjectName(QStringLiteral("cmdAdvanced"));
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdAdvanced);
    top->addLayout(buttons);

    frameAdvanced = new QGroupBox(QStringLiteral("Advanced Options"), this);
    frameAdvanced->setObjectName(QStringLiteral("frameAdvanced"));
    auto* adv = new QVBoxLayout(frameAdvanced);
    adv->setSpacing(1);
    // Takes the member pointer by reference and sets it. The order of the calls below is the order
    // of the boxes on screen.
    auto box = [&](QCheckBox*& b, const char* name, const QString& caption) {
        b = new QCheckBox(caption, frameAdvanced);
        b->setObjectName(QString::fromLatin1(name));
        adv->addWidget(b);
    };
    box(chkX, "chkX", QStringLiteral("Update ARCHIBUS Table of Tables/Fields"));
    box(chkY, "chkY", QStringLiteral("Update Project/Database Tables"));
    box(chkZ, "chkZ", QStringLiteral("Populate Tables with Recommended default Data"));
    box(chkForeign, "chkForeign", QStringLiteral("Rebuild Foreign Keys"));
    box(chkForce, "chkForce", QStringLiteral("Ignore Version Controls (Force Update to Current) "));
    box(chkSchema, "chkSchema", QStringLiteral("Update the Schema Database"));
    box(chkUpdateAll, "chkUpdateAll", QStringLiteral("Update All Projects"));
    box(chkStatusLog, "chkStatusLog", QStringLiteral("View Status Log after Updates"));
    box(chkOrlithDB, "chkOrlithDB", QStringLiteral("Database to be Updated is an Orlith Database"));
    box(chkClearOrlithDB, "chkClearOrlithDB", QStringLiteral("Clear Orlith Database"));
    // The user cannot toggle this box. It follows gbUpdateSchemaDB, which still decides whether
    // the schema path can be edited.
    chkSchema->setVisible(false);
    chkSchema->setEnabled(false);
    cmdODBCProject = new QPushButton(QStringLiteral("ODBC Administrator"), frameAdvanced);
    cmdODBCProject->setObjectName(QStringLiteral("cmdODBCProject"));
    adv->addWidget(cmdODBCProject, 0, Qt::AlignLeft);
    auto* logins = new QHBoxLayout;
    // Builds one login panel and sets the two member pointers passed by reference, so both logins
    // get the same layout and a masked password box.
    auto loginFrame = [&](const QString& who, QLineEdit*& user, QLineEdit*& pwd, const char* userName,
                          const char* pwdName) {
        auto* f = new QFrame(frameAdvanced);
        f->setFrameShape(QFrame::StyledPanel);
        auto* g = new QGridLayout(f);
        g->setContentsMargins(4, 2, 4, 2);
        g->setVerticalSpacing(1);
        user = new QLineEdit(f);
        user->setObjectName(QString::fromLatin1(userName));
        pwd = new QLineEdit(f);
        pwd->setObjectName(QString::fromLatin1(pwdName));
        pwd->setEchoMode(QLineEdit::Password);
        g->addWidget(new QLabel(who + QStringLiteral(" DB User ID:"), f), 0, 0);
        g->addWidget(user, 1, 0);
        g->addWidget(new QLabel(who + QStringLiteral(" DB Password:"), f), 2, 0);
        g->addWidget(pwd, 3, 0);
        logins->addWidget(f);
    };
    loginFrame(QStringLiteral("ARCHIBUS"), txtArchibusDBUserID, txtArchibusDBPassword, "txtArchibusDBUserID",
               "txtArchibusDBPassword");
    loginFrame(QStringLiteral("Orlith"), txtOrlithDBUserID, txtOrlithDBPassword, "txtOrlithDBUserID",
               "txtOrlithDBPassword");
    adv->addLayout(logins);
    top->addWidget(frameAdvanced);
    top->addStretch();

    // Connected once the controls exist, because a handler such as UpdateControls touches many of
    // them at once.
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdAdvanced, &QPushButton::clicked, this, [this] { cmdAdvanced_Click(); });
    connect(cmdProjectTitle, &QPushButton::clicked, this, [this] { cmdProjectTitle_Click(); });
    connect(cmdSchemaPath, &QPushButton::clicked, this, [this] { cmdSchemaPath_Click(); });
    connect(cmdODBCProject, &QPushButton::clicked, this, [this] { cmdODBCProject_Click(); });
    // textChanged is also raised by setText() and clear(), so a target set by the program is
    // tested just like one from the chooser.
    connect(txtProjectTitle, &QLineEdit::textChanged, this, [this] { txtProjectTitle_Change(); });
    connectFlag(chkX, &gbUpdateTableOfTables);
    connectFlag(chkZ, &gbPopulateTables);
    connectFlag(chkForce, &gbForceUpdate);
    connectFlag(chkSchema, &gbUpdateSchemaDB);
    connectFlag(chkUpdateAll, &gbUpdateAllProjects);
    connectFlag(chkForeign, &gbRebuildForeignKeys);
    connectFlag(chkStatusLog, &gbViewLogAfterUpdate);
    connectFlag(chkClearOrlithDB, &gbClearOrlithDB);
    // This toggle sets two flags, so it does not go through connectFlag, which writes one.
    connect(chkOrlithDB, &QCheckBox::toggled, this, [this](bool on) {
        gbOrlithDB = on;
        gbOrlithChosen = on;
        UpdateControls();
    });
    // chkY has its own handler because the foreign key option depends on it.
    connect(chkY, &QCheckBox::toggled, this, [this] { chkY_Click(); });
}

// The handler keeps the flag's address, not its value, so the flag must live as long as the box.
// The flag is written before UpdateControls runs, which would otherwise set the box back to the
// old value.
void frmSchemaUpdate::connectFlag(QCheckBox* box, bool* flag)
{
    connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
        *flag = on;
        UpdateControls();
    });
}

// ---------------------------------------------------------------------------
// Load, activation and the enabling rules.

void frmSchemaUpdate::Form_Load()
{
    setExpanded(false);
    lblStatus2->clear();
    ReadStoredLogins();
}

void frmSchemaUpdate::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // With a parent, QDialog places itself over it. Without one, a 400 by 300 window on a free
    // area of 1920 by 1040 at the origin lands at 760, 370.
    if (parentWidget() == nullptr) {
        // Centred on the screen when it has no owner.
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    Form_Activate();
}

void frmSchemaUpdate::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // The event comes when the window gains activation and when it loses it; the second test picks
    // the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// The base version is not called: it would hide the dialog but skip releasing the target and
// ending the program.
void frmSchemaUpdate::reject()
{
    // Escape is the Close button; during a run nothing closes the window.
    if (cmdCancel->isEnabled())
        cmdCancel_Click();
}

void frmSchemaUpdate::closeEvent(QCloseEvent* e)
{
    // Nothing closes the window while a run works (Close is disabled then too).
    if (m_running) {
        e->ignore();
        return;
    }
    // QDialog closes a visible dialog through reject(), so this way out also takes the steps of
    // cmdCancel_Click.
    QDialog::closeEvent(e);
}

void frmSchemaUpdate::Form_Activate()
{
    applyTargetRule();
}

void frmSchemaUpdate::txtProjectTitle_Change()
{
    applyTargetRule();
}

// A target of blanks counts as none. The all-projects flag is enough by itself, while the schema
// flag needs a path as well.
void frmSchemaUpdate::applyTargetRule()
{
    // DisableAllControls has switched Update off by then. Without this test, a change of the
    // target text during a run would switch it on again.
    if (m_running)
        return;
    // A target text, or "Update All Projects", or a schema database to update:
    // each is something the run can do.
    cmdUpdate->setEnabled(!txtProjectTitle->text().trimmed().isEmpty() || gbUpdateAllProjects
                          || (gbUpdateSchemaDB && !txtSchemaPath->text().trimmed().isEmpty()));
}

void frmSchemaUpdate::setSchemaBoxEnabled(bool enabled)
{
    txtSchemaPath->setEnabled(enabled);
    // The window's background when it can be typed in, the frame's when not.
    QPalette p = txtSchemaPath->palette();
    p.setColor(QPalette::Base, enabled ? palette().color(QPalette::Base) : frameSelect->palette().color(QPalette::Window));
    txtSchemaPath->setPalette(p);
}

// Brings boxes into line with flags. The unguarded setChecked() calls below can raise handlers
// that enter this function again; that ends because a box already in the wanted state raises no
// signal.
void frmSchemaUpdate::UpdateControls()
{
    // Holds until the function returns, so setting this box does not raise its flag handler and,
    // through it, this function again.
    QSignalBlocker guard(chkUpdateAll);
    if (gbUpdateAllProjects) {
        chkUpdateAll->setChecked(true);
        txtProjectTitle->clear();
        cmdProjectTitle->setEnabled(false);
    } else {
        chkUpdateAll->setChecked(false);
        // The title text is left alone here, so a chosen target survives the toggling of other
        // options. During a run the button stays off even if a flag changes.
        cmdProjectTitle->setEnabled(!m_running);
    }
    {
        // The inner block ends this guard right after the box is set, so the boxes further down
        // are unaffected.
        QSignalBlocker g2(chkSchema);
        chkSchema->setChecked(gbUpdateSchemaDB);
    }
    if (gbUpdateSchemaDB) {
        txtSchemaPath->setText(gsSchemaPath);
        setSchemaBoxEnabled(!m_running);
        cmdSchemaPath->setEnabled(!m_running);
    } else {
        setSchemaBoxEnabled(false);
        cmdSchemaPath->setEnabled(false);
    }
    // Setting a box raises its handler, which writes the flag back.
    chkX->setChecked(gbUpdateTableOfTables);
    chkY->setChecked(gbUpdateTables);
    chkZ->setChecked(gbPopulateTables);
    chkForeign->setChecked(gbRebuildForeignKeys);
    applyTargetRule();
    platform::yield();
}

void frmSchemaUpdate::chkY_Click()
{
    // The flag must change before chkForeign does. That box's handler calls UpdateControls, which
    // would check chkY again if the flag still held the old value.
    gbUpdateTables = chkY->isChecked();
    // Foreign keys are not rebuilt without the table update: unchecking chkForeign clears
    // gbRebuildForeignKeys through its own handler. Checking chkY leaves chkForeign as it is.
    if (!chkY->isChecked())
        chkForeign->setChecked(false);
    UpdateControls();
}

void frmSchemaUpdate::ApplyOptions()
{
    if (gbUpdateAllProjects) {
        // The signals are not blocked here, unlike in UpdateControls; the handler writes back the
        // value that the flag already has.
        chkUpdateAll->setChecked(true);
        txtProjectTitle->clear();
        cmdProjectTitle->setEnabled(false);
    } else {
        chkUpdateAll->setChecked(false);
        // Puts the command-line project in place of the text shown so far, which UpdateControls
        // does not do.
        txtProjectTitle->setText(gsCmdLineProject);
        cmdProjectTitle->setEnabled(true);
    }
    if (gbUpdateSchemaDB) {
        chkSchema->setChecked(true);
        txtSchemaPath->setText(gsSchemaPath);
        setSchemaBoxEnabled(true);
        cmdSchemaPath->setEnabled(true);
    } else {
        chkSchema->setChecked(false);
        // Empties the box alone. gsSchemaPath keeps its value, and UpdateControls shows it again
        // once the schema flag is on.
        txtSchemaPath->clear();
        setSchemaBoxEnabled(false);
        cmdSchemaPath->setEnabled(false);
    }
    chkX->setChecked(gbUpdateTableOfTables);
    chkY->setChecked(gbUpdateTables);
    chkZ->setChecked(gbPopulateTables);
    chkForeign->setChecked(gbRebuildForeignKeys);
    applyTargetRule();
}

void frmSchemaUpdate::DisableAllControls()
{
    // Set before the controls are touched, so that applyTargetRule and UpdateControls, if raised
    // from here on, do not enable anything the run needs disabled. closeEvent refuses to close
    // from this point too.
    m_running = true;
    cmdProjectTitle->setEnabled(false);
    setSchemaBoxEnabled(false);
    cmdSchemaPath->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{txtArchibusDBUserID, txtArchibusDBPassword, txtOrlithDBUserID,
                                                      txtOrlithDBPassword, chkX, chkY, chkZ, chkForeign, chkForce,
                                                      chkUpdateAll, chkStatusLog, chkOrlithDB, chkClearOrlithDB,
                                                      cmdAdvanced, cmdUpdate, cmdCancel, cmdODBCProject, optAPJ, optDSN})
        w->setEnabled(false);
    platform::yield();
}

void frmSchemaUpdate::EnableAllControls()
{
    // Cleared first, because applyTargetRule at the end returns at once while it is set.
    m_running = false;
    // The target button and the schema controls go by their flags instead of being switched on
    // with the rest.
    cmdProjectTitle->setEnabled(!gbUpdateAllProjects);
    setSchemaBoxEnabled(gbUpdateSchemaDB);
    cmdSchemaPath->setEnabled(gbUpdateSchemaDB);
    // cmdUpdate is missing here, though DisableAllControls switches it off: applyTargetRule
    // decides about it, so it stays off when there is nothing to update.
    for (QWidget* w : std::initializer_list<QWidget*>{txtArchibusDBUserID, txtArchibusDBPassword, txtOrlithDBUserID,
                                                      txtOrlithDBPassword, chkX, chkY, chkZ, chkForeign, chkForce,
                                                      chkUpdateAll, chkStatusLog, chkOrlithDB, chkClearOrlithDB,
                                                      cmdAdvanced, cmdCancel, cmdODBCProject, optAPJ, optDSN})
        w->setEnabled(true);
    applyTargetRule();
    platform::yield();
}

void frmSchemaUpdate::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // Shown or hidden before the layout is measured below, so that the size hint counts the
    // options exactly when they are visible.
    frameAdvanced->setVisible(expanded);
    cmdAdvanced->setText(expanded ? QStringLiteral("<< Less") : QStringLiteral("Advanced >>"));
    const int height = px(expanded ? kExpandedTwips : kCollapsedTwips);
    // The fonts of this platform may need more room than the twips size gives.
    layout()->activate();
    // Zero leaves the collapsed height to the twips size alone. Expanded, the larger value wins:
    // with 400 pixels from twips and 430 asked by the layout, the window gets 430. The width
    // follows the larger value in both states.
    const int needed = expanded ? layout()->sizeHint().height() : 0;
    setFixedSize(std::max(px(kWidthTwips), layout()->sizeHint().width()), std::max(height, needed));
}

void frmSchemaUpdate::cmdAdvanced_Click()
{
    setExpanded(!m_expanded);
}

// ---------------------------------------------------------------------------
// Target, schema path, ODBC administrator, closing.

void frmSchemaUpdate::cmdProjectTitle_Click()
{
    if (optAPJ->isChecked()) {
        frmProjectOpen dialog(this);
        dialog.exec();
        // Cancel keeps the target chosen before.
        if (!dialog.bCancel) {
            // Raises txtProjectTitle_Change, so the Update button is judged by the new path at
            // once.
            txtProjectTitle->setText(dialog.sCurrent);
            gsTargetLabel = QStringLiteral("Project ") + txtProjectTitle->text();
        }
    } else {
        frmDSNSelect dialog(this);
        dialog.exec();
        txtProjectTitle->setText(dialog.sDSN);
        // A data source name does not tell which engine is behind it, so the class found by the
        // dialog is kept beside the name.
        gsDSNEngine = dialog.sDSNDriver;
        gsTargetLabel = QStringLiteral("Project ") + txtProjectTitle->text();
    }
    applyTargetRule();
}

void frmSchemaUpdate::cmdSchemaPath_Click()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), txtSchemaPath->text());
    // The file dialog returns an empty text on cancel, in which case the path shown so far is
    // kept.
    const QString name = chosen.isEmpty() ? txtSchemaPath->text() : chosen;
    txtSchemaPath->setText(name);
    // The global has to follow the box, because UpdateControls refills the box from it.
    gsSchemaPath = name;
}

void frmSchemaUpdate::cmdODBCProject_Click()
{
    // The data source administrator of this platform, when one is installed.
    for (const char* program : {"odbcad32.exe", "ODBCManageDataSourcesQ5", "ODBCManageDataSourcesQ4"}) {
        // Tries the programs in turn and stops at the first that starts; the message appears when
        // none does.
        if (QProcess::startDetached(QString::fromLatin1(program), {}))
            return;
    }
    ::modZTQ::ShowInfo(QStringLiteral("No ODBC data source administrator is installed."),
                       QStringLiteral("Data sources are kept in ~/.odbc.ini and /etc/odbc.ini."));
}

void frmSchemaUpdate::cmdCancel_Click()
{
    // An empty title means that there is no engine window to close. It is emptied after the
    // closing, so a second pass does not try again.
    if (!gsEngineWindowTitle.isEmpty()) {
        ::modZTQ::CloseWindowByTitle(gsEngineWindowTitle);
        gsEngineWindowTitle.clear();
    }
    // The target database object is let go before the program is asked to end.
    goTargetDB.reset();
    // Must come before close(): QDialog answers the closing of a visible dialog with reject(), and
    // reject() leads back here.
    hide();
    close();
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------
// Stored logins.

void frmSchemaUpdate::ReadStoredLogins()
{
    // The default login is the database login setting shared with the main
    // program; it has no built-in value.
    const QString defUser = ::modRegfunctions::GetRegValue(::gsRegKey + QStringLiteral("\\Database"),
                                                            QStringLiteral("UserName"), QString()).toString();
    // Stays empty, so without a usable stored password the box starts empty, while a missing user
    // id takes the shared one.
    const QString defPassword;
    gsArchibusDBUserID = readUserId(QStringLiteral("ARCHIBUSDBUID"), defUser);
    gsArchibusDBPassword = readPassword(QStringLiteral("ARCHIBUSDBPWD"), defPassword);
    gsOrlithDBUserID = readUserId(QStringLiteral("OrlithDBUID"), defUser);
    gsOrlithDBPassword = readPassword(QStringLiteral("OrlithDBPWD"), defPassword);
    // The boxes are filled from the globals just read, so both agree until the user types.
    txtArchibusDBUserID->setText(gsArchibusDBUserID);
    txtArchibusDBPassword->setText(gsArchibusDBPassword);
    txtOrlithDBUserID->setText(gsOrlithDBUserID);
    txtOrlithDBPassword->setText(gsOrlithDBPassword);
}

void frmSchemaUpdate::StoreLogins()
{
    // Typing in the login boxes does not reach the globals by itself; this call takes the texts
    // over, then stores them.
    gsArchibusDBUserID = txtArchibusDBUserID->text();
    gsArchibusDBPassword = txtArchibusDBPassword->text();
    gsOrlithDBUserID = txtOrlithDBUserID->text();
    gsOrlithDBPassword = txtOrlithDBPassword->text();
    ::modRegfunctions::SetRegValue(rstSection(), QStringLiteral("ARCHIBUSDBUID"), gsArchibusDBUserID, 1);
    writePassword(QStringLiteral("ARCHIBUSDBPWD"), gsArchibusDBPassword);
    ::modRegfunctions::SetRegValue(rstSection(), QStringLiteral("OrlithDBUID"), gsOrlithDBUserID, 1);
    writePassword(QStringLiteral("OrlithDBPWD"), gsOrlithDBPassword);
}

// ---------------------------------------------------------------------------
// Status display.

void frmSchemaUpdate::ShowConnecting()
{
    // Uncovers the status frame lying in the same place; ShowSelectFrame covers it again.
    frameSelect->setVisible(false);
    lblStatus->setText(QStringLiteral("Connecting..."));
}

// setSecond tells "leave the second line as it is" apart from "empty it": an empty second text
// clears the line when setSecond is true and is ignored when it is false.
void frmSchemaUpdate::SetStatus(const QString& first, const QString& second, bool setSecond)
{
    lblStatus->setText(first);
    if (setSecond)
        lblStatus2->setText(second);
}

void frmSchemaUpdate::ShowSelectFrame()
{
    frameSelect->setVisible(true);
}

void frmSchemaUpdate::SetProgress(int value)
{
    // QProgressBar ignores values outside its range, so 1200 would leave the bar where it was;
    // clamped to 1000, it shows full.
    ProgressBar1->setValue(std::clamp(value, 0, 1000));
}

} // namespace rst
