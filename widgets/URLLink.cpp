/*
 * Shows a text as an underlined link and opens its address with the desktop on a left press. A
 * change of text or font runs through placeLabel(), which sizes the label and with it the
 * control's size hints. The press reaches the control through an event filter on the label;
 * GoToURL may then cancel it or swap the address before the shell call. Properties start at the
 * defaults given to the constructor, and the same defaults decide what is stored.
 */
#include "widgets/URLLink.h"

#include "platform/shellopen.h"
#include "platform/ui.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

URLLink::URLLink(const Defaults& defaults, QWidget* parent)
    : QWidget(parent)
    , m_defaults(defaults)
{
    setObjectName(QStringLiteral("URLLink"));
    QFont f = font();
    f.setFamilies({QStringLiteral("MS Sans Serif"), f.family()});
    f.setPointSizeF(8.25);
    f.setUnderline(true);
    setFont(f);

    lblURL = new QLabel(this);
    lblURL->setObjectName(QStringLiteral("lblURL"));
    lblURL->setTextFormat(Qt::PlainText);
    lblURL->setMargin(0);
    lblURL->setIndent(0);
    lblURL->setCursor(Qt::PointingHandCursor);
    lblURL->installEventFilter(this);
    applyLook();

    InitProperties();
}

URLLink::URLLink(QWidget* parent)
    : URLLink(Defaults{}, parent)
{
}

void URLLink::setText(const QString& text)
{
    m_text = text;
    lblURL->setText(text);
    placeLabel();
    emit PropertyChanged(QStringLiteral("Text"));
}

void URLLink::setURL(const QString& url)
{
    m_url = url;
    refreshToolTip();
    emit PropertyChanged(QStringLiteral("URL"));
}

void URLLink::setShowToolTip(bool show)
{
    m_showToolTip = show;
    refreshToolTip();
    emit PropertyChanged(QStringLiteral("ShowToolTip"));
}

void URLLink::InitProperties()
{
    setText(m_defaults.text);
    setURL(m_defaults.url);
    setShowToolTip(false);
}

void URLLink::ReadProperties(const QVariantMap& store)
{
    const QVariant text = store.value(QStringLiteral("Text"), m_defaults.text);
    const QVariant url = store.value(QStringLiteral("URL"), m_defaults.url);
    const QVariant tip = store.value(QStringLiteral("ShowToolTip"), false);
    // A real bool is taken as it is; otherwise the value must convert to an integer, so "-1" means
    // on, "0" means off, and "yes" counts as unreadable.
    bool tipRead = tip.typeId() == QMetaType::Bool;
    const bool show = tipRead ? tip.toBool() : tip.toInt(&tipRead) != 0;
    auto isText = [](const QVariant& v) {
        return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
    };
    // All three values are checked before the first setter runs, so one bad value never leaves a
    // mix of stored and default properties.
    if (!isText(text) || !isText(url) || !tipRead) {
        InitProperties();
        return;
    }
    setText(text.toString());
    setURL(url.toString());
    setShowToolTip(show);
}

void URLLink::WriteProperties(QVariantMap& store) const
{
    auto put = [&store](const QString& name, const QVariant& value, const QVariant& defaultValue) {
        // Removing the name matters when the store already holds an older value, which
        // ReadProperties() would otherwise bring back in place of the default.
        if (value == defaultValue)
            store.remove(name);
        else
            store.insert(name, value);
    };
    put(QStringLiteral("Text"), m_text, m_defaults.text);
    put(QStringLiteral("URL"), m_url, m_defaults.url);
    put(QStringLiteral("ShowToolTip"), m_showToolTip, false);
}

QSize URLLink::sizeHint() const { return lblURL->size(); }

void URLLink::lblURL_MouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    bool cancel = false;
    // A copy, so an address changed by a handler counts for this click only and m_url stays as it
    // was.
    QString url = m_url;
    emit GoToURL(cancel, url);
    if (cancel || url.trimmed().isEmpty())
        return;

    platform::ShellOpenResult result;
    {
        // The scope ends the hourglass before a message box appears.
        platform::WaitCursor wait;
        result = platform::shellOpen(url);
    }
    if (result.ok)
        return;
    platform::MessageRequest req;
    req.kind = QStringLiteral("URLLink");
    req.title = m_defaults.errorTitle;
    req.text = QStringLiteral("Unable to load '") + url + QStringLiteral("' : ") + result.description
        + QStringLiteral(" (Error ") + QString::number(result.errorNumber) + QStringLiteral(")");
    req.buttons = platform::MB_OK;
    platform::showMessageBox(req);
}

bool URLLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblURL && event->type() == QEvent::MouseButtonPress) {
        lblURL_MouseDown(static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void URLLink::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        placeLabel();
    } else if (event->type() == QEvent::PaletteChange) {
        applyLook();
    }
}

void URLLink::placeLabel()
{
    // setFont() in the constructor sends FontChange before the label exists, so this can run while
    // the pointer is null.
    if (!lblURL)
        return;
    const QFontMetrics fm(font());
    // Empty text gets zero width but keeps the height of one line, so the size hint does not lose
    // its height.
    const QSize textSize = m_text.isEmpty() ? QSize(0, fm.height())
                                            : fm.size(Qt::TextSingleLine, m_text);
    lblURL->setGeometry(QRect(QPoint(0, 0), textSize));
    updateGeometry();
}

void URLLink::refreshToolTip()
{
    lblURL->setToolTip(m_showToolTip ? m_defaults.toolTip : QString());
}

void URLLink::applyLook()
{
    if (!lblURL)
        return;
    QPalette p = lblURL->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    lblURL->setPalette(p);
}
