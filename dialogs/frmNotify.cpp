/*
 * Tells the user of new work requests and turns the button pressed into a number of minutes in the
 * global giRemindMinutes. The constructor builds the controls and ends in Form_Load, which fills
 * in the current settings. The three button handlers all close with accept, so the dialog's result
 * code doesn't tell them apart; only the global does, and each handler sets it before closing.
 * ReminderChoices serves twice: it fills the combo box and translates the chosen text back into
 * minutes.
 */
#include "dialogs/frmNotify.h"

#include "core/MainWindowLink.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "core/HelpPages.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace {

// Twips of the designed layout to pixels.
int tw(int twips) { return modZTQ::TwipsToPixels(twips); }

// The notice's picture: a letter with an alert badge, drawn here.
QPixmap NoticePicture()
{
    QPixmap pm(64, 64);
    // A new pixmap starts with undefined contents, so the whole area is filled before anything is
    // drawn on it.
    pm.fill(QColor(0xf4, 0xf6, 0xfa));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // the letter
    const QRectF env(6, 18, 44, 32);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 2));
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRect(env);
    QPainterPath flap;
    flap.moveTo(env.topLeft());
    // The flap is a V from the letter's top corners, (6, 18) and (50, 18), down to (28, 36).
    flap.lineTo(env.center().x(), env.top() + 18);
    flap.lineTo(env.topRight());
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    // the badge
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0x3b, 0x2b));
    // The circle is centred at (49, 17) and covers the letter's top right corner, so it must be
    // drawn after the letter.
    p.drawEllipse(QRectF(38, 6, 22, 22));
    // With a round cap, the single point below the stroke comes out as a dot 3 wide, which
    // completes the exclamation mark.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(49, 11), QPointF(49, 19));
    p.drawPoint(QPointF(49, 24));
    return pm;
}

} // namespace

const QList<frmNotify::ReminderChoice>& frmNotify::ReminderChoices()
{
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid. Each text must be unique, since cmdRemindIn_Click finds the minutes by it. The
    // minutes must fit 16 signed bits; the longest, 1440 for a day, is well below 32767.
    static const QList<ReminderChoice> choices = {
        {"5 Minutes", 5},   {"10 Minutes", 10}, {"15 Minutes", 15}, {"30 Minutes", 30},
        {"45 Minutes", 45}, {"1 Hour", 60},     {"2 Hours", 120},   {"3 Hours", 180},
        {"4 Hours", 240},   {"5 Hours", 300},   {"8 Hours", 480},   {"1 Day", 1440},
    };
    return choices;
}

frmNotify::frmNotify(QWidget* parent)
    : QDialog(parent ? parent : MainLink::MainWidget())
{
    HelpPages::SetPage(this, QStringLiteral("web-requests.html"));
    setObjectName(QStringLiteral("frmNotify"));
    setWindowTitle(QStringLiteral("Tavrin Notification"));
    // A fixed dialog with a close box only; as an owned dialog it has no task bar entry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(6240), tw(1875));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(tw(120), tw(180), tw(1020), tw(1020));
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    Image1->setPixmap(NoticePicture());

    Label1 = new QLabel(QStringLiteral("You have new Web Based Work Requests."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(1260), tw(180), tw(4860), tw(300));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    lblDesc = new QLabel(this);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setGeometry(tw(1260), tw(540), tw(4860), tw(300));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(tw(1260), tw(1080), tw(840), tw(375));
    cmdOK->setDefault(true);

    cmdRemindIn = new QPushButton(QStringLiteral("Remind me in..."), this);
    cmdRemindIn->setObjectName(QStringLiteral("cmdRemindIn"));
    cmdRemindIn->setGeometry(tw(2160), tw(1080), tw(1620), tw(375));
    cmdRemindIn->setAutoDefault(false);

    cmbReminder = new QComboBox(this);
    cmbReminder->setObjectName(QStringLiteral("cmbReminder"));
    cmbReminder->setGeometry(tw(3840), tw(1080), tw(1320), tw(375));
    // The user may type a text of his own; it never joins the list.
    cmbReminder->setEditable(true);
    // Keeps the list identical to ReminderChoices whatever is typed.
    cmbReminder->setInsertPolicy(QComboBox::NoInsert);
    for (const ReminderChoice& c : ReminderChoices())
        cmbReminder->addItem(QString::fromLatin1(c.text));

    cmdDismiss = new QPushButton(QStringLiteral("Dismiss"), this);
    cmdDismiss->setObjectName(QStringLiteral("cmdDismiss"));
    cmdDismiss->setGeometry(tw(5220), tw(1080), tw(900), tw(375));
    cmdDismiss->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdRemindIn, &QPushButton::clicked, this, [this] { cmdRemindIn_Click(); });
    connect(cmdDismiss, &QPushButton::clicked, this, [this] { cmdDismiss_Click(); });

    // Runs last because it uses lblDesc, cmbReminder and cmdOK, which must exist by then.
    Form_Load();
}

void frmNotify::Form_Load()
{
    // With an interval of 15 the line reads "Click 'OK' to remind me in 15 minutes."
    lblDesc->setText(QStringLiteral("Click 'OK' to remind me in ") + QString::number(giOptNotifyReminder)
                     + QStringLiteral(" minutes."));
    cmbReminder->setCurrentIndex(0);
    cmdOK->setFocus();
}

void frmNotify::cmdOK_Click()
{
    giRemindMinutes = giOptNotifyReminder;
    accept();
}

void frmNotify::cmdRemindIn_Click()
{
    // Takes the text and not the index, since the box is editable. The match is exact, case
    // included: "2 Hours" gives 120. A text that matches no entry leaves giRemindMinutes as it
    // was, and the dialog still closes.
    const QString text = cmbReminder->currentText();
    for (const ReminderChoice& c : ReminderChoices()) {
        if (text == QLatin1String(c.text)) {
            giRemindMinutes = c.minutes;
            break;
        }
    }
    accept();
}

void frmNotify::cmdDismiss_Click()
{
    // No entry of the combo box carries 0, so a dismissal can't be mistaken for one of its
    // intervals.
    giRemindMinutes = 0;
    accept();
}
