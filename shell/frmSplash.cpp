/*
 * Shows a framed title window that ends itself. The constructor builds the frame, labels and
 * timer, then Form_Load starts the timer and fills in the version. Two paths lead out, the timeout
 * and a mouse press caught by the event filter on the frame; both end in accept(), so the caller
 * of exec() cannot tell them apart.
 */
#include "shell/frmSplash.h"

#include "core/modTavrin.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The two pictures of the splash: a plain emblem drawn here.
QPixmap Emblem(const QColor& from, const QColor& to)
{
    // The transparent ground leaves the corners outside the rounded square clear. The 88-pixel
    // square sits 4 pixels in on each side, and the white strokes form a T whose stem at x = 48
    // halves the bar from 26 to 70.
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 96, 96);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 88, 88), 14, 14);
    p.setPen(QPen(Qt::white, 6));
    p.drawLine(QPointF(26, 30), QPointF(70, 30));
    p.drawLine(QPointF(48, 30), QPointF(48, 72));
    return pm;
}

QFont BoldFont(double points)
{
    // Takes a fraction because the titles use 13.5 points, which the whole-number setter could not
    // express.
    QFont f;
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setModal(true);
    setObjectName(QStringLiteral("frmSplash"));

    fraMainFrame = new QFrame(this);
    fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    fraMainFrame->setFrameShape(QFrame::Box);
    fraMainFrame->setFrameShadow(QFrame::Raised);
    fraMainFrame->setLineWidth(2);

    imgLogo = new QLabel(fraMainFrame);
    imgLogo->setPixmap(Emblem(QColor(0x1f, 0x4e, 0x79), QColor(0x5b, 0x9b, 0xd5)));
    imgPicture = new QLabel(fraMainFrame);
    imgPicture->setPixmap(Emblem(QColor(0x38, 0x57, 0x23), QColor(0xa9, 0xd1, 0x8e)));

    lblTitle = new QLabel(QStringLiteral("Maintenance Management"), fraMainFrame);
    lblTitle->setFont(BoldFont(13.5));
    lblSubTitle = new QLabel(QStringLiteral("Companion to ARCHIBUS/FM"), fraMainFrame);
    lblSubTitle->setFont(BoldFont(13.5));
    lblRegistered = new QLabel(QString(QChar(0x00AE)), fraMainFrame);
    lblRegistered->setFont(BoldFont(8));
    lblRegistered->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblVersion = new QLabel(fraMainFrame);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(BoldFont(12));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblBuildTitle = new QLabel(QStringLiteral("Build"), fraMainFrame);
    lblBuildTitle->setAlignment(Qt::AlignCenter);

    auto* sub = new QHBoxLayout;
    // The narrow spacing keeps the small sign close to the end of the subtitle, and the stretch
    // after it takes up the remaining width.
    sub->setSpacing(1);
    sub->addWidget(lblSubTitle);
    sub->addWidget(lblRegistered);
    sub->addStretch();

    auto* titles = new QVBoxLayout;
    titles->addStretch();
    titles->addWidget(lblTitle);
    titles->addLayout(sub);
    titles->addSpacing(16);
    titles->addWidget(lblVersion);
    titles->addWidget(lblBuildTitle);
    titles->addStretch();

    auto* grid = new QGridLayout(fraMainFrame);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->addWidget(imgLogo, 0, 0, Qt::AlignTop);
    grid->addLayout(titles, 0, 1);
    grid->addWidget(imgPicture, 0, 2, Qt::AlignBottom);

    auto* outer = new QVBoxLayout(this);
    // Without margins the frame covers the whole window, so its event filter sees clicks right up
    // to the edge.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(fraMainFrame);

    // A click anywhere: the labels leave their clicks to the frame below them.
    fraMainFrame->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(iTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    // Comes last because it starts Timer1 and writes to the labels. The delay therefore counts
    // from construction, not from the first showing.
    Form_Load();
}

void frmSplash::Form_Load()
{
    Timer1->start();
    lblVersion->setText(QStringLiteral("Version ") + modTavrin::VersionText());
    lblBuildTitle->setText(QString());
}

void frmSplash::Timer1_Timer()
{
    Timer1->stop();
    accept();
}

void frmSplash::fraMainFrame_Click()
{
    // Stopped first so that the timeout cannot close the window while the queued accept is still
    // waiting.
    Timer1->stop();
    // Closed once the click has been handled, so that its release does not
    // reach a window that is already gone.
    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // Only the press on the frame is consumed; other events go on to the base class.
    if (watched == fraMainFrame && event->type() == QEvent::MouseButtonPress) {
        fraMainFrame_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres within the area left free by task bars. For a free area of 1920 x 1040 at the origin
    // and a window of 500 x 200, (959, 519) minus (249, 99) puts the corner at (710, 420). Without
    // a primary screen the position is left alone.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}
