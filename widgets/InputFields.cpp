/*
 * Wraps a line edit in a shared base that handles buttons, colours, width and keys, with the text,
 * date and number rules in the subclasses. The base's event filter sees keys and focus changes
 * before the line edit, raises the signals, asks acceptsChar about a character and calls
 * commitTyped on Enter or on leaving. The date and number fields hold their value apart from the
 * text: typing only sets m_typed, commitTyped sends the text through SetText, and show stores the
 * result, clears m_typed and rewrites the display. A change in what a field can hold must be
 * followed by fitToWidest.
 */
#include "widgets/InputFields.h"

#include "platform/regional.h"
#include "platform/text.h"
#include "widgets/FieldFormats.h"
#include "widgets/TextLimits.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace fmt = widgets::formats;

// --- fpField ------------------------------------------------------------------------

fpField::fpField(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_edit = new QLineEdit(this);
    row->addWidget(m_edit, 1);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    m_edit->installEventFilter(this);
    m_disabledBack = palette().color(QPalette::Window);
    m_disabledFore = palette().color(QPalette::Disabled, QPalette::Text);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { emit Change(); });
}

void fpField::SetButtonStyle(ButtonStyle style)
{
    if (style == m_buttons)
        return;
    m_buttons = style;
    delete m_lookup;
    delete m_up;
    delete m_down;
    m_lookup = m_up = m_down = nullptr;
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (style == LookupButton) {
        m_lookup = new QToolButton(this);
        m_lookup->setText(QStringLiteral("..."));
        // The button takes no focus, so a click on it causes no FocusOut and leaves typed text
        // uncommitted.
        m_lookup->setFocusPolicy(Qt::NoFocus);
        m_lookup->setFixedWidth(22);
        row->addWidget(m_lookup);
        connect(m_lookup, &QToolButton::clicked, this, [this] { pressButton(kButtonLookup); });
    } else if (style == SpinButtons) {
        auto* box = new QWidget(this);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        m_up = new QToolButton(box);
        m_down = new QToolButton(box);
        m_up->setArrowType(Qt::UpArrow);
        m_down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {m_up, m_down}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(16, 11);
            b->setAutoRepeat(true);
            col->addWidget(b);
        }
        row->addWidget(box);
        connect(m_up, &QToolButton::clicked, this, [this] { pressButton(kButtonUp); });
        connect(m_down, &QToolButton::clicked, this, [this] { pressButton(kButtonDown); });
    }
}

void fpField::pressButton(int button)
{
    if (!isEnabled())
        return;
    // Spin buttons do nothing in a read-only field, while a lookup button still works there.
    // spin() runs before the signals so that their handlers find the new value.
    if (button == kButtonUp || button == kButtonDown) {
        if (m_edit->isReadOnly())
            return;
        spin(button);
    }
    emit ButtonHit(button);
    if (button == kButtonLookup)
        emit LookupClick();
    else if (button == kButtonUp)
        emit SpinUp();
    else if (button == kButtonDown)
        emit SpinDown();
}

void fpField::SetReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }
bool fpField::ReadOnly() const { return m_edit->isReadOnly(); }

void fpField::SetBackColor(const QColor& color) { m_back = color; applyColors(); }
void fpField::SetForeColor(const QColor& color) { m_fore = color; applyColors(); }
void fpField::SetDisabledBackColor(const QColor& color) { m_disabledBack = color; applyColors(); }
void fpField::SetDisabledForeColor(const QColor& color) { m_disabledFore = color; applyColors(); }

void fpField::applyColors()
{
    QPalette p = m_edit->palette();
    // An invalid colour leaves the palette's entry alone. Active and Inactive are set as a pair so
    // that the field looks the same when its window loses activation.
    if (m_back.isValid())
        p.setColor(QPalette::Active, QPalette::Base, m_back), p.setColor(QPalette::Inactive, QPalette::Base, m_back);
    if (m_fore.isValid())
        p.setColor(QPalette::Active, QPalette::Text, m_fore), p.setColor(QPalette::Inactive, QPalette::Text, m_fore);
    if (m_disabledBack.isValid())
        p.setColor(QPalette::Disabled, QPalette::Base, m_disabledBack);
    if (m_disabledFore.isValid())
        p.setColor(QPalette::Disabled, QPalette::Text, m_disabledFore);
    m_edit->setPalette(p);
}

void fpField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        applyColors();
    if (event->type() == QEvent::FontChange)
        fitToWidest();
    QWidget::changeEvent(event);
}

void fpField::fitToWidest()
{
    const QFontMetrics metrics = m_edit->fontMetrics();
    int widest = 0;
    for (const QString& value : widestValues())
        widest = qMax(widest, metrics.horizontalAdvance(value + QLatin1Char(' ')));
    if (widest == 0) {
        m_edit->setMinimumWidth(0);
        return;
    }
    // The frame at both ends, and the margins the line edit keeps around its text.
    const int frame = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    const QMargins margins = m_edit->textMargins();
    m_edit->setMinimumWidth(widest + 2 * frame + margins.left() + margins.right() + 6);
}

bool fpField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Handlers get `key` by reference, and 0 swallows the event. Another value changes
        // nothing, as the checks below read the event's own key.
        int key = ke->key();
        emit KeyDown(key, ke->modifiers());
        if (key == 0)
            return true;
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        const QString text = ke->text();
        if (enter || (!text.isEmpty() && text.at(0).isPrint())) {
            int code = enter ? 13 : int(text.at(0).unicode());
            emit KeyPress(code);
            if (code == 0)
                return true;
            // The text is taken before the line edit handles Enter; returning false then lets it
            // do so.
            if (enter) {
                commitTyped();
                return false;
            }
            if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !acceptsChar(text.at(0)))
                return true;
        }
        if (m_buttons == SpinButtons && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down)) {
            pressButton(ke->key() == Qt::Key_Up ? kButtonUp : kButtonDown);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The commit comes first so that a LostFocus handler reads the taken value.
        commitTyped();
        emit LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// --- fpText --------------------------------------------------------------------------

fpText::fpText(QWidget* parent) : fpField(parent)
{
    // textEdited reports only changes by the user, so the setText calls in onEdited and SetText do
    // not come back here.
    connect(m_edit, &QLineEdit::textEdited, this, &fpText::onEdited);
}

void fpText::onEdited(const QString& text)
{
    QString s = platform::withoutControlCharacters(text);
    if (m_digitsOnly)
        s.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
    if (m_upper)
        s = s.toUpper();
    if (s == text)
        return;
    // setText puts the cursor at the end, so its place is worked out first, less the characters
    // removed. With digits only, pasting "3-4" after "12" gives "123-4" with the cursor at 5;
    // "1234" is left and the cursor goes to 4.
    const int pos = m_edit->cursorPosition() - int(text.size() - s.size());
    m_edit->setText(s);
    m_edit->setCursorPosition(qBound(0, pos, int(s.size())));
}

QString fpText::Text() const { return m_edit->text(); }

void fpText::SetText(const QString& text)
{
    QString s = platform::withoutControlCharacters(text);
    if (m_upper)
        s = s.toUpper();
    m_edit->setText(s);
}

void fpText::SetMaxLength(int length)
{
    SetLineLimit(m_edit, length);
    fitToWidest();
}

QStringList fpText::widestValues() const
{
    // A code of the maximum length: its letters and digits in turn.
    static const QString chars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const int length = MaxLength();
    if (length <= 0)
        return {};
    QString code;
    code.reserve(length);
    // After 36 characters the row starts again, so a length of 38 ends in "9AB".
    for (int i = 0; i < length; ++i)
        code += chars.at(i % chars.size());
    return {code};
}

// 32767 is QLineEdit's default maximum, which is reported as 0 for no limit.
int fpText::MaxLength() const { return m_edit->maxLength() == 32767 ? 0 : m_edit->maxLength(); }

void fpText::SetUpperCase(bool upper)
{
    m_upper = upper;
    if (upper && Text() != Text().toUpper())
        m_edit->setText(Text().toUpper());
}

void fpText::SetDigitsOnly(bool digitsOnly) { m_digitsOnly = digitsOnly; }

bool fpText::acceptsChar(QChar c) const { return !m_digitsOnly || (c >= u'0' && c <= u'9'); }

fpLabel::fpLabel(QWidget* parent) : fpText(parent)
{
    SetReadOnly(true);
    m_edit->setFocusPolicy(Qt::ClickFocus);
    setFocusPolicy(Qt::ClickFocus);
    SetBackColor(palette().color(QPalette::Window));
}

// --- fpDateTime ------------------------------------------------------------------------

fpDateTime::fpDateTime(QWidget* parent) : fpField(parent)
{
    // The base constructor cannot do this, as virtual calls there do not reach widestValues of
    // this class.
    fitToWidest();
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_typed = true;
        const QString s = platform::withoutControlCharacters(text);
        if (s != text)
            m_edit->setText(s);
    });
}

void fpDateTime::SetMode(Mode mode)
{
    m_mode = mode;
    fitToWidest();
    show(m_value);
}

QStringList fpDateTime::widestValues() const
{
    // Two-digit days, months and hours, in every month (a format may name it).
    QStringList values;
    // Day 28 exists in every month, so all twelve values are valid, and 23:58:58 reads as 11:58:58
    // PM on the 12-hour clock.
    for (int month = 1; month <= 12; ++month)
        values << Format(QDateTime(QDate(2028, month, 28), QTime(23, 58, 58)));
    return values;
}

QString fpDateTime::Format(const QDateTime& value) const
{
    if (!value.isValid())
        return {};
    if (m_mode == Mode::Date)
        return platform::formatShortDate(value.date());
    if (m_mode == Mode::Time)
        return QLocale::c().toString(value.time(), QStringLiteral("h:mm AP"));
    // The two-digit year drops the century: a set value of 1949 shows 49, which would read back as
    // 2049. The value is therefore kept in m_value, and the display is not read unless the user
    // typed.
    return QLocale::c().toString(value, QStringLiteral("MM/dd/yy hh:mm:ss AP"));
}

std::optional<QDateTime> fpDateTime::Parse(const QString& text) const
{
    if (m_mode == Mode::Date) {
        const auto order = fmt::dateOrderOf(platform::shortDateFormat());
        // Anything after the first blank is ignored, so a date with a time after it is still read,
        // at midnight.
        const QString t = text.trimmed();
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        const auto d = fmt::parseDate(blank < 0 ? t : t.left(blank), order);
        if (!d)
            return std::nullopt;
        return QDateTime(*d, QTime(0, 0));
    }
    if (m_mode == Mode::Time) {
        const auto t = fmt::parseTime(text);
        if (!t)
            return std::nullopt;
        return QDateTime(kTimeDate, *t);
    }
    return fmt::parseDateTime(text);
}

QDateTime fpDateTime::Value() const
{
    // Typed text that does not read yet gives the last taken value, while cleared text gives an
    // invalid one.
    if (m_typed) {
        if (m_edit->text().trimmed().isEmpty())
            return {};
        if (const auto v = Parse(m_edit->text()))
            return *v;
    }
    return m_value;
}

void fpDateTime::show(const QDateTime& value)
{
    // Both members are set before setText, whose Change signal may lead a handler to call Value().
    m_value = value;
    m_typed = false;
    const QString text = Format(value);
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void fpDateTime::SetValue(const QDateTime& value) { show(value.isValid() ? value : QDateTime()); }

QString fpDateTime::Text() const { return m_edit->text(); }

bool fpDateTime::SetText(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        show({});
        return true;
    }
    const auto v = Parse(text);
    if (!v) {
        // The old display is back before InvalidInput is raised, so a handler sees the field
        // restored; the signal carries the refused text.
        show(m_value);
        emit InvalidInput(text);
        return false;
    }
    show(*v);
    return true;
}

void fpDateTime::commitTyped()
{
    // Without this check each loss of focus would read the display again: in Time mode 18:30:45
    // shows as 6:30 PM and would come back as 18:30:00.
    if (!m_typed)
        return;
    SetText(m_edit->text());
}

// --- fpDoubleSingle ----------------------------------------------------------------------

fpDoubleSingle::fpDoubleSingle(QWidget* parent) : fpField(parent)
{
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitToWidest();
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_typed = true;
        const QString s = platform::withoutControlCharacters(text);
        if (s != text)
            m_edit->setText(s);
    });
}

void fpDoubleSingle::SetDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 10);
    fitToWidest();
    // show() rounds the held value for good: 1.256 cut to two decimals becomes 1.26, and going
    // back to three gives 1.260.
    show(m_value);
}

void fpDoubleSingle::SetRange(double min, double max)
{
    m_min = qMin(min, max);
    m_max = qMax(min, max);
    fitToWidest();
}

QStringList fpDoubleSingle::widestValues() const
{
    return {fmt::formatNumber(m_min, m_decimals), fmt::formatNumber(m_max, m_decimals)};
}

std::optional<double> fpDoubleSingle::read(const QString& text) const
{
    const auto v = fmt::parseNumber(text);
    if (!v || *v < m_min || *v > m_max)
        return std::nullopt;
    return v;
}

void fpDoubleSingle::show(std::optional<double> value)
{
    // The value is what the field shows: rounded to its decimals.
    const QString text = value ? fmt::formatNumber(*value, m_decimals) : QString();
    // 2.346 with two decimals shows 2.35, and reading that text back makes Value() return 2.35
    // too.
    m_value = value ? fmt::parseNumber(text) : std::nullopt;
    m_typed = false;
    if (m_edit->text() != text)
        m_edit->setText(text);
}

double fpDoubleSingle::Value() const
{
    if (m_typed) {
        if (m_edit->text().trimmed().isEmpty())
            return 0;
        if (const auto v = read(m_edit->text()))
            return *v;
    }
    return m_value.value_or(0);
}

bool fpDoubleSingle::IsEmpty() const
{
    return m_typed ? m_edit->text().trimmed().isEmpty() : !m_value.has_value();
}

bool fpDoubleSingle::SetValue(double value)
{
    // Going through SetText gives a set value the same range check and InvalidInput as a typed
    // one; show() then rounds to the field's decimals.
    return SetText(fmt::formatNumber(value, 10));
}

QString fpDoubleSingle::Text() const { return m_edit->text(); }

bool fpDoubleSingle::SetText(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        show(std::nullopt);
        return true;
    }
    const auto v = read(text);
    if (!v) {
        show(m_value);
        emit InvalidInput(text);
        return false;
    }
    show(*v);
    return true;
}

bool fpDoubleSingle::acceptsChar(QChar c) const
{
    // Only single characters are judged here: "1-2" can be typed and is left for read() to refuse
    // at commit.
    return (c >= u'0' && c <= u'9') || (c == u'.' && m_decimals > 0) || c == u'-';
}

void fpDoubleSingle::commitTyped()
{
    if (m_typed)
        SetText(m_edit->text());
}

void fpDoubleSingle::spin(int button)
{
    // Without a step the value stays, but pressButton still raises the signals.
    if (m_step <= 0)
        return;
    // Typed text is taken first so that the step counts from it; an empty field counts as 0. With
    // a range of 0 to 10, a step of 4 and a value of 8, Up gives 12, which is held to 10.
    commitTyped();
    const double v = qBound(m_min, m_value.value_or(0) + (button == kButtonUp ? m_step : -m_step), m_max);
    show(v);
}
