/*
 * Takes a new code and a second value in a fixed-size dialog that stores nothing itself. Each show
 * made by the program runs Form_Activate, which styles the second box by its enabled state and
 * limits the first by the heading in lblTop, so the opener must set both before showing the
 * dialog. Cancel, Escape and the close box all end in cmdCancel_Click; OK ends in cmdOK_Click.
 */
#include "dialogs/frmLookupNew.h"

#include "core/HelpPages.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQ.h"
#include "widgets/TextLimits.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

namespace {
// Twips of the designed layout to pixels.
int tw(int twips) { return modZTQ::TwipsToPixels(twips); }
}

frmLookupNew::frmLookupNew(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLookupNew"));
    HelpPages::SetPage(this, QStringLiteral("lookup.html"));
    setWindowTitle(QStringLiteral("Add New Value"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(4965), tw(1680));

    lblTop = new QLabel(this);
    lblTop->setObjectName(QStringLiteral("lblTop"));
    lblTop->setGeometry(tw(240), tw(240), tw(2040), tw(285));
    lblBottom = new QLabel(this);
    lblBottom->setObjectName(QStringLiteral("lblBottom"));
    lblBottom->setGeometry(tw(240), tw(720), tw(2040), tw(285));

    txtTop = new QLineEdit(this);
    txtTop->setObjectName(QStringLiteral("txtTop"));
    txtTop->setGeometry(tw(2400), tw(240), tw(2415), tw(285));
    txtBottom = new QLineEdit(this);
    txtBottom->setObjectName(QStringLiteral("txtBottom"));
    txtBottom->setGeometry(tw(2400), tw(720), tw(2415), tw(285));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(tw(1320), tw(1200), tw(1140), tw(360));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(tw(2640), tw(1200), tw(1140), tw(360));
    // A dialog's button otherwise becomes the default while it has the focus; with this off, Enter
    // stays with OK.
    cmdCancel->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    txtTop->installEventFilter(this);
    txtTop->setFocus();
}

void frmLookupNew::Form_Activate()
{
    // The second box looks like a field only while it takes input.
    QPalette pal = txtBottom->palette();
    const QColor back = txtBottom->isEnabled() ? QApplication::palette().color(QPalette::Base)
                                               : QApplication::palette("QMenu").color(QPalette::Window);
    // A palette keeps one colour per state, and a disabled box paints from the Disabled group, so
    // all three are set.
    pal.setColor(QPalette::Active, QPalette::Base, back);
    pal.setColor(QPalette::Inactive, QPalette::Base, back);
    pal.setColor(QPalette::Disabled, QPalette::Base, back);
    txtBottom->setPalette(pal);

    // Equipment codes are limited to the dictionary's size of eq.eq_id;
    // no other code has a length limit.
    if (lblTop->text().toUpper() == QLatin1String("EQUIPMENT ID")) {
        // A text that is no number converts to 0, and 0 or less falls back to 12.
        const int len = modTavrin::GetFieldInfo(QStringLiteral("len"), QStringLiteral("eq"), QStringLiteral("eq_id"), 12).toInt();
        SetLineLimit(txtTop, len > 0 ? len : 12);
    } else {
        SetLineLimit(txtTop, 0);
    }
}

void frmLookupNew::txtTop_LostFocus()
{
    // Written back only when it differs, because setText moves the cursor to the end and drops the
    // undo history.
    const QString upper = txtTop->text().toUpper();
    if (upper != txtTop->text())
        txtTop->setText(upper);
}

void frmLookupNew::cmdOK_Click()
{
    bCancel = false;
    accept();
}

void frmLookupNew::cmdCancel_Click()
{
    bCancel = true;
    // Names the base class because the override of reject calls this method; an unqualified call
    // would recurse without end.
    QDialog::reject();
}

void frmLookupNew::reject()
{
    cmdCancel_Click();
}

bool frmLookupNew::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtTop && event->type() == QEvent::FocusOut)
        txtTop_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void frmLookupNew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window system's own shows, such as a restore after minimising, must not move the dialog
    // again. For an owner centred at (500, 400), a dialog of 330 by 112 goes to (335, 344).
    if (!event->spontaneous()) {
        // Centred on the owner's window.
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
            move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        Form_Activate();
    }
}
