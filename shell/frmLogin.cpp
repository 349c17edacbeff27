/*
 * Asks for a user name and password in a modal dialog and looks the account up in the user table.
 * Ask runs the dialog; cmdOK_Click queries the rows for the name, compares passwords in memory
 * and, on a match, stores the account's fields in members before ending the dialog. A failed try
 * leaves the dialog open, while the cancel paths set sUser to "X" and end it as rejected. Ask then
 * copies the members into a Result before the dialog is destroyed. In demo mode Form_Load also
 * shows accounts read from a text file.
 */
#include "shell/frmLogin.h"

#include "core/HelpPages.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinSql.h"
#include "core/modZTQ.h"
#include "platform/folders.h"
#include "widgets/DialogButtonRow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    HelpPages::SetPage(this, QStringLiteral("login.html"));
    // CustomizeWindowHint drops the default title-bar buttons, so the ones wanted are named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* lblUserName = new QLabel(QStringLiteral("&User Name:"), this);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    lblUserName->setBuddy(txtUserName);

    auto* lblPassword = new QLabel(QStringLiteral("&Password:"), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    lblPassword->setBuddy(txtPassword);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = DialogButtonRow::Button(this, "cmdCancel", QStringLiteral("Cancel"));

    lblDemo = new QLabel(this);
    lblDemo->setObjectName(QStringLiteral("lblDemo"));
    // Without wrapping each account keeps to one line, and plain text shows characters such as "<"
    // from the file literally.
    lblDemo->setWordWrap(false);
    lblDemo->setTextFormat(Qt::PlainText);
    lblDemo->setVisible(false);

    auto* grid = new QGridLayout;
    grid->addWidget(lblUserName, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    grid->setColumnMinimumWidth(1, 200);

    auto* buttons = new DialogButtonRow({cmdOK, cmdCancel});

    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(lblDemo);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);   // a fixed dialog

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The filter is what brings the field's loss of focus to txtUserName_LostFocus.
    txtUserName->installEventFilter(this);

    Form_Load();
}

frmLogin::~frmLogin()
{
    // Leave no typed password behind in the widget's buffer.
    if (txtPassword)
        txtPassword->clear();
}

void frmLogin::Form_Load()
{
    setWindowTitle(QStringLiteral("Login"));
    if (gbDemoMode) {
        const QString hint = DemoHintText(DemoAccountsFile());
        lblDemo->setText(hint);
        lblDemo->setVisible(!hint.isEmpty());
    }
    txtUserName->setFocus(Qt::OtherFocusReason);
}

namespace {

// A control character (a NUL cuts the statement short at the driver) can be
// in no user name or password.
bool holdsControlCharacter(const QString& text)
{
    // Other_Control is a Unicode category, so a tab or line break is refused as well as a NUL.
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

void frmLogin::cmdOK_Click()
{
    // This test comes before the SQL text is built, so a refused name never reaches the database.
    if (holdsControlCharacter(txtUserName->text()) || holdsControlCharacter(txtPassword->text())) {
        refuseLogin();
        return;
    }
    // The comparison ignores case: both sides upper-cased, in memory only.
    const QString typed = txtPassword->text().toUpper();
    const QString sql = QStringLiteral("SELECT * FROM ") + modTavrin::SecureTableName(QStringLiteral("AFM_USERS"))
                        + QStringLiteral(" WHERE user_name = '") + modZTQ::SqlEscape(txtUserName->text())
                        + QStringLiteral("'");
    // Groups are emptied before each lookup, so a failed try leaves none behind.
    sGroups.clear();
    {
        // The inner block destroys q before refuseLogin opens its message box.
        clsDBINST q;
        q.sSqlPassThru(sql);
        // If several rows carry the name, the first whose password matches wins.
        while (goDB().SnapshotOK(q.inst)) {
            if (goDB().GetField(QStringLiteral("user_pwd"), q.inst).toUpper() == typed) {
                sUser = goDB().GetField(QStringLiteral("cf_id"), q.inst);
                // toShort gives 0 for text that is no number or doesn't fit: " 3 " becomes 3,
                // while "" and "40000" become 0.
                iLevel = qint16(goDB().GetField(QStringLiteral("user_level"), q.inst).trimmed().toShort());
                sEM_ID = goDB().GetField(QStringLiteral("em_id"), q.inst);
                sFilter = goDB().GetField(QStringLiteral("tvn_eq_maintdept"), q.inst);
                QString groups;
                // Empty groups keep their place: "A", "" and "B" followed by seven empty ones give
                // "A||B" and then eight bars.
                for (int i = 1; i <= 10; ++i)
                    groups += goDB().GetField(QStringLiteral("group_%1").arg(i), q.inst) + QLatin1Char('|');
                sGroups = groups;
                hide();
                done(QDialog::Accepted);
                return;
            }
            goDB().MoveNext(q.inst);
        }
    }
    refuseLogin();
}

frmLogin::Result frmLogin::Ask(QWidget* parent)
{
    frmLogin dlg(parent);
    Result r;
    // Any ending other than Accepted counts as cancelled.
    r.bCancelled = dlg.exec() != QDialog::Accepted;
    r.sUser = dlg.sUser;
    r.sGroups = dlg.sGroups;
    r.iLevel = dlg.iLevel;
    r.sEM_ID = dlg.sEM_ID;
    r.sFilter = dlg.sFilter;
    r.sUserName = dlg.txtUserName->text();
    return r;
}

void frmLogin::refuseLogin()
{
    modZTQ::ShowMessage(QStringLiteral("Invalid ARCHIBUS/FM or Tavrin User or Password"), QString(), 0);
    // The user name stays, so only the password has to be typed again.
    txtPassword->clear();
    txtPassword->setFocus(Qt::OtherFocusReason);
}

void frmLogin::cmdCancel_Click()
{
    sUser = QStringLiteral("X");
    hide();
    done(QDialog::Rejected);
}

void frmLogin::txtUserName_LostFocus()
{
    txtUserName->setText(txtUserName->text().toUpper());
}

// QDialog calls reject() on Escape. cmdCancel_Click ends with done(), not reject(), which would
// call itself without end.
void frmLogin::reject() { cmdCancel_Click(); }

void frmLogin::closeEvent(QCloseEvent* event)
{
    // The base closeEvent isn't called, so the cancelled state is set here.
    sUser = QStringLiteral("X");
    event->accept();
    done(QDialog::Rejected);
}

void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen, whatever its owner.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // The available area leaves out task bars. With 1920 x 1040 at the origin the centre is
        // (959, 519), so a 300 x 150 dialog moves to (809, 444).
        const QRect avail = s->availableGeometry();
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtUserName && event->type() == QEvent::FocusOut)
        txtUserName_LostFocus();
    // The event is passed on, so the field still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

QString frmLogin::DemoAccountsFile()
{
    if (gsAfmPath.isEmpty())
        return QString();
    // The file name is appended directly, so gsAfmPath has to end with a separator.
    return platform::localPath(gsAfmPath + QStringLiteral("tavrin-demo-accounts.txt"));
}

QString frmLogin::DemoHintText(const QString& accountsFile)
{
    // One account a line: "<mode>=<user name>,<password>", where the mode is
    // Ludrane or Fenrow; "#" starts a comment.
    if (accountsFile.isEmpty())
        return QString();
    QFile f(accountsFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QStringList lines;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first "=" splits the line; a line without one, or starting with one, is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString mode = line.left(eq).trimmed();
        const QString rest = line.mid(eq + 1);
        // The first comma ends the user name, so a password may contain commas but a name may not.
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        const QString user = rest.left(comma).trimmed();
        const QString pwd = rest.mid(comma + 1).trimmed();
        if (mode.isEmpty() || user.isEmpty())
            continue;
        // The three-argument arg() replaces all markers in one pass, so a "%1" inside a password
        // stays as it is.
        lines << QStringLiteral("%1: user name %2, password %3").arg(mode, user, pwd.isEmpty() ? QStringLiteral("(none)") : pwd);
    }
    // An empty result makes Form_Load keep the label hidden.
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Demo accounts\n") + lines.join(QLatin1Char('\n'));
}
