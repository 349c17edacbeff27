/*
 * Builds the About dialog and starts the system's information program from it. The constructor
 * creates the widgets and layouts, connects the buttons, has Form_Load fill in the texts from the
 * application's globals, and only then fixes the size, which depends on those texts. The System
 * Info button leads to StartSysInfo, which looks up the program through GetKeyValue in two
 * registry places and shows a message if nothing could be started.
 */
#include "dialogs/frmAbout.h"

#include "core/HelpPages.h"
#include "core/cRegistry.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Both are read under HKEY_LOCAL_MACHINE by StartSysInfo: the first key's PATH value is taken as a
// command line, the second's MSINFO value as a folder.
const QString kMsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kToolsLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// The product picture: a plain emblem drawn here.
QPixmap ProductPicture()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs corner to corner over the whole 64 pixel picture, while the square covers
    // 4 to 60 and leaves a white margin.
    QLinearGradient g(0, 0, 64, 64);
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 9, 9);
    p.setPen(QPen(Qt::white, 5));
    // The two strokes form a T: a bar from x 18 to 46, whose middle is 32, and a stem down from
    // there to y 48.
    p.drawLine(QPointF(18, 20), QPointF(46, 20));
    p.drawLine(QPointF(32, 20), QPointF(32, 48));
    return pm;
}

// Starts a program detached, without a shell between: its command line is
// split into the program (a Windows path is translated) and its arguments.
bool StartProgram(const QString& commandLine)
{
    // Double quotes keep a path with spaces together: "C:\Some Dir\a.exe" /x gives two parts, the
    // path and /x. An empty or blank command line gives none, which counts as a failure.
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    // takeFirst also removes the program from the list, so what remains is exactly the arguments.
    const QString program = platform::localPath(parts.takeFirst());
    return QProcess::startDetached(program, parts);
}

} // namespace

// Reads gsSupportWebPage at the time of the call. Form_Load later sets the link's text and address
// again from the same global.
URLLink::Defaults frmAbout::LinkDefaults()
{
    return {QStringLiteral("Tavrin"), gsSupportWebPage, QStringLiteral("Browse the Tavrin web site."),
            QStringLiteral("Tavrin")};
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    HelpPages::SetPage(this, QStringLiteral("about.html"));
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ProductPicture());
    Image1->setFrameShape(QFrame::Box);
    Image1->setLineWidth(1);
    // Taken after the picture and frame are set, so that the hint has room for both.
    Image1->setFixedSize(Image1->sizeHint());

    QFont titleFont = font();
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    const QString titles[2] = {QStringLiteral("Maintenance Management"),
                               QStringLiteral("Companion to ARCHIBUS/FM")};
    for (int i = 0; i < 2; ++i) {
        lblTitle[i] = new QLabel(titles[i], this);
        lblTitle[i]->setObjectName(QStringLiteral("lblTitle%1").arg(i));
        lblTitle[i]->setFont(titleFont);
        // The font must be set before this, or the fixed size would be measured for the dialog's
        // smaller font and cut the title off.
        lblTitle[i]->setFixedSize(lblTitle[i]->sizeHint());
    }
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    URLLink1 = new URLLink(LinkDefaults(), this);
    URLLink1->setObjectName(QStringLiteral("URLLink1"));

    // The etched separator: a grey line with a white one two pixels wide under it.
    for (int i = 0; i < 2; ++i) {
        Line1[i] = new QFrame(this);
        Line1[i]->setObjectName(QStringLiteral("Line1%1").arg(i));
        Line1[i]->setFrameShape(QFrame::NoFrame);
        // With no frame shape, the line is nothing but its background, and without this the
        // palette colour below would not be painted.
        Line1[i]->setAutoFillBackground(true);
        QPalette p = Line1[i]->palette();
        p.setColor(QPalette::Window, i == 0 ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white));
        Line1[i]->setPalette(p);
        Line1[i]->setFixedHeight(i == 0 ? 1 : 2);
    }

    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    // Each sentence of the notice stays on one line, so the longest one counts in the dialog's
    // width hint and can widen the dialog.
    lblDisclaimer->setWordWrap(false);
    QFont small = font();
    small.setPointSizeF(7.5);
    lblDisclaimer->setFont(small);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Push buttons in a dialog are auto-default unless told otherwise; this one would then take
    // Enter over from OK whenever it had the focus.
    cmdSysInfo->setAutoDefault(false);

    Label1 = new QLabel(QStringLiteral("ARCHIBUS/FM Version:"), this);
    lblAFMver = new QLabel(this);
    lblAFMver->setObjectName(QStringLiteral("lblAFMver"));
    Label2 = new QLabel(QStringLiteral("Tavrin Req. DB Version:"), this);
    lblFMWDBver = new QLabel(this);
    lblFMWDBver->setObjectName(QStringLiteral("lblFMWDBver"));
    Label3 = new QLabel(QStringLiteral("Connected to Project:"), this);
    lblDB = new QLabel(this);
    lblDB->setObjectName(QStringLiteral("lblDB"));

    // Layout: picture and link on the left, titles and versions on the right,
    // the separator, then the notice beside the buttons.
    auto* left = new QVBoxLayout;
    left->addWidget(Image1);
    left->addSpacing(6);
    left->addWidget(URLLink1);
    left->addStretch();

    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(8);
    facts->addWidget(Label1, 0, 0);
    facts->addWidget(lblAFMver, 0, 1);
    facts->addWidget(Label2, 1, 0);
    facts->addWidget(lblFMWDBver, 1, 1);
    facts->addWidget(Label3, 2, 0);
    facts->addWidget(lblDB, 2, 1);
    // Spare width goes to the values, which keeps the captions in column 0 tight.
    facts->setColumnStretch(1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(lblTitle[0]);
    right->addWidget(lblTitle[1]);
    right->addSpacing(4);
    right->addWidget(lblVersion);
    right->addSpacing(12);
    right->addLayout(facts);
    right->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addLayout(left);
    top->addLayout(right, 1);

    auto* separator = new QVBoxLayout;
    separator->setSpacing(0);
    separator->addWidget(Line1[0]);
    separator->addWidget(Line1[1]);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1, Qt::AlignTop);
    bottom->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->addLayout(top, 1);
    outer->addLayout(separator);
    outer->addLayout(bottom);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    // Must come before the size is computed: it fills the empty labels and may hide the link, and
    // both change sizeHint().
    Form_Load();

    // 6630 by 4665 twips, grown when this platform's fonts need more room.
    const QSize designed(modZTQ::TwipsToPixels(6630), modZTQ::TwipsToPixels(4665));
    setFixedSize(designed.expandedTo(sizeHint()));
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("ABOUT ") + gsAppTitle);
    lblVersion->setText(QStringLiteral("Version ") + modTavrin::VersionText() + QStringLiteral(" SREL1.2"));

    const QStringList notice = {
        QStringLiteral("ARCHIBUS and ARCHIBUS/FM are registered trademarks of ARCHIBUS, Inc."),
        QStringLiteral("Tavrin is made by Halvern."),
        QStringLiteral("Tavrin is a trademark of Halvern."),
        QStringLiteral("Maintenance Management Companion to ARCHIBUS/FM is a trademark of Halvern."),
        QStringLiteral("Copyright (c) Halvern. All rights reserved."),
    };
    // The same sentences are joined twice: sDisclaimer keeps them with the application's own line
    // separator, the label gets the newline at which QLabel breaks lines.
    sDisclaimer = notice.join(modZTQ::CR);
    lblDisclaimer->setText(notice.join(QLatin1Char('\n')));

    lblAFMver->setText(gsAfmVersionKey);
    lblFMWDBver->setText(RequiredDbVersion);
    lblDB->setText(gsDSN + QStringLiteral(" (") + gsDbEngine + QStringLiteral(")"));

    // The link shows the support page's address and opens it; without one
    // there is nothing to show.
    URLLink1->setText(gsSupportWebPage);
    URLLink1->setURL(gsSupportWebPage);
    URLLink1->setShowToolTip(true);
    // Trimmed first, so an address of blanks only hides the link too.
    URLLink1->setVisible(!gsSupportWebPage.trimmed().isEmpty());

    // Always offered: without a system information program it says so.
    cmdSysInfo->setEnabled(true);
}

void frmAbout::cmdOK_Click() { accept(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

// The registered command line comes first. The folder is tried only when that value cannot be
// read; a command that was read but did not start goes straight to the message.
void frmAbout::StartSysInfo()
{
    QString command;
    if (GetKeyValue(HKEY_LOCAL_MACHINE, kMsInfoKey, QStringLiteral("PATH"), command)) {
        if (StartProgram(command))
            return;
    } else {
        QString folder;
        if (GetKeyValue(HKEY_LOCAL_MACHINE, kToolsLocationKey, QStringLiteral("MSINFO"), folder)) {
            // The program name is appended to the folder, so C:\Tools becomes
            // C:\Tools\MSINFO32.EXE. The path is started as one piece with no arguments and is not
            // split, so spaces in the folder do no harm.
            const QString file = folder + QStringLiteral("\\MSINFO32.EXE");
            if (modZTQ::FileExists(file) && QProcess::startDetached(platform::localPath(file), {}))
                return;
        }
    }
    // Reached from every failed path, as each successful start has returned before it.
    modZTQ::ShowInfo(QStringLiteral("System Information Is Unavailable At This Time"), QString());
}

// Returns true only for a string value that was found, and that string may be empty. An unknown
// root, a missing value or another type such as a number gives false.
bool frmAbout::GetKeyValue(qint32 root, const QString& keyPath, const QString& valueName, QString& text)
{
    // Cleared before the first return, so a failed read leaves no earlier text with the caller.
    text.clear();
    const auto r = cRegistry::RootOf(root);
    if (!r)
        return false;
    const auto v = platform::registry::value(*r, keyPath, valueName);
    if (!v || (v->type != platform::registry::TypeSz && v->type != platform::registry::TypeExpandSz))
        return false;
    const QString data = platform::registry::stringFromData(v->data);
    // Registry strings are usually stored with a closing NUL, which would otherwise become part of
    // the path. The text ends before the first one; without any, it is taken whole.
    const qsizetype nul = data.indexOf(QChar(0));
    text = nul < 0 ? data : data.left(nul);
    return true;
}
