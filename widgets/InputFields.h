#pragma once
// The input fields of the windows: the text field (`fpt...` controls,
// class fpText), the date and date-time field (`fpd...`, fpDateTime), the
// number field (`fpdd...`/`fpds...`, fpDoubleSingle; whole numbers with 0
// decimals) and the read-only label field (fpLabel). Each is one line edit
// with, where asked, a lookup button ("...") or a pair of spin buttons beside
// it.
//
// What every field does (fpField):
//   - Change() is raised whenever the shown text changes: typed, pasted, or set
//     by the program (a window's load sets its fields and then clears its dirty
//     flag, so it relies on the programmatic Change);
//   - ButtonHit(button) for the buttons: kButtonLookup for the lookup button
//     (also raised as LookupClick()), kButtonUp (3) and kButtonDown (4) for the
//     spin buttons (also SpinUp()/SpinDown()); the Up and Down arrow keys press
//     the spin buttons of a field that has them;
//   - KeyDown(key, modifiers) for every key and KeyPress(charCode) for every
//     typed character (Enter reaches KeyPress as 13); a handler sets the value
//     to 0 to consume the key, so the field never sees it;
//   - LostFocus() when the focus leaves the field (after a date or number
//     field has taken the typed text);
//   - colours: the back and text colours apply while the field is enabled, the
//     disabled ones (default: the window colour and grey text) while it is not;
//   - a pasted text loses its line breaks and every other control character
//     (a tab, a NUL), as no key types one there; a text longer than MaxLength
//     is cut at the maximum as it is typed or set;
//   - a field is never narrower than the widest value it can hold at its font:
//     a number of its range and decimals, a date or time of its mode, a text of
//     its maximum length (so many characters of a code, upper-case letters and
//     digits); a text field without a maximum takes the width its layout gives.
// Beyond that the fields do what a Qt user expects: the text is selected when the field takes the focus by Tab, the
// lookup button takes no focus, a read-only field still lets its text be
// selected and copied.

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

class fpField : public QWidget {
    Q_OBJECT
public:
    enum ButtonStyle { NoButtons, LookupButton, SpinButtons };
    static constexpr int kButtonLookup = 1;
    static constexpr int kButtonUp = 3;
    static constexpr int kButtonDown = 4;

    explicit fpField(QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }

    void SetButtonStyle(ButtonStyle style);
    ButtonStyle GetButtonStyle() const { return m_buttons; }
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const;

    void SetBackColor(const QColor& color);
    void SetForeColor(const QColor& color);
    void SetDisabledBackColor(const QColor& color);
    void SetDisabledForeColor(const QColor& color);

signals:
    void Change();
    void ButtonHit(int button);
    void LookupClick();
    void SpinUp();
    void SpinDown();
    void KeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void KeyPress(int& charCode);
    void LostFocus();
    // A typed or set text could not be read (dates, numbers); the old value stays.
    void InvalidInput(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A typed character is allowed into the field (after KeyPress).
    virtual bool acceptsChar(QChar) const { return true; }
    // The focus leaves, or Enter was pressed: take the typed text.
    virtual void commitTyped() {}
    // A spin button was pressed (before ButtonHit is raised).
    virtual void spin(int) {}
    // The widest values the field can hold; none: the layout gives its width.
    virtual QStringList widestValues() const { return {}; }
    // Makes the field at least as wide as its widest value at its font; called
    // whenever what it can hold changes (and on a change of font).
    void fitToWidest();
    void pressButton(int button);
    void applyColors();

    QLineEdit* m_edit = nullptr;

private:
    QToolButton* m_lookup = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    ButtonStyle m_buttons = NoButtons;
    QColor m_back, m_fore, m_disabledBack, m_disabledFore;
};

// A single-line text field.
class fpText : public fpField {
    Q_OBJECT
public:
    explicit fpText(QWidget* parent = nullptr);

    QString Text() const;
    // Sets the text (line breaks and other control characters removed, cut at
    // MaxLength, upper-cased when asked); raises Change when the text differs.
    void SetText(const QString& text);
    // 0 = no limit.
    void SetMaxLength(int length);
    int MaxLength() const;
    // Typed, pasted and set text is upper-cased.
    void SetUpperCase(bool upper);
    // Only the digits 0 to 9 can be typed or pasted.
    void SetDigitsOnly(bool digitsOnly);

protected:
    bool acceptsChar(QChar c) const override;
    QStringList widestValues() const override;

private:
    void onEdited(const QString& text);
    bool m_upper = false;
    bool m_digitsOnly = false;
};

// A read-only text that looks like a field (descriptions beside code fields).
class fpLabel : public fpText {
    Q_OBJECT
public:
    explicit fpLabel(QWidget* parent = nullptr);
};

// A date or date-and-time field. It holds a full date value; the text is only
// its display, never read back except when the user typed it. It may be
// empty (Value() invalid).
//   Date mode shows the program's short date format; DateTime mode shows
//   "MM/dd/yy hh:mm:ss AM". Both accept a date in month/day/year order (Date
//   mode: in the order of the short date format) with a two- or four-digit year
//   and, in DateTime mode, an optional time on a 12- or 24-hour clock. Time
//   mode holds a time of day only (on the date kTimeDate): it shows "h:mm AM",
//   in English whatever the locale, and accepts a time on a 12- or 24-hour
//   clock with optional seconds ("6:30 pm", "18:30"). A
//   two-digit year typed or set is taken in the fixed window 00-49 -> 2000-2049,
//   50-99 -> 1950-1999.
//   A typed text is taken when the focus leaves or Enter is pressed; one that
//   cannot be read brings the old value back and raises InvalidInput.
class fpDateTime : public fpField {
    Q_OBJECT
public:
    enum class Mode { Date, DateTime, Time };
    // The date of a Time mode value.
    static inline const QDate kTimeDate{1899, 12, 30};
    explicit fpDateTime(QWidget* parent = nullptr);

    void SetMode(Mode mode);
    Mode GetMode() const { return m_mode; }

    // The value; while the user is still typing, the typed text when it reads.
    QDateTime Value() const;
    bool IsEmpty() const { return !Value().isValid(); }
    // An invalid value empties the field.
    void SetValue(const QDateTime& value);
    // The shown text.
    QString Text() const;
    // Reads the text (empty text empties the field); false, with the old value
    // kept and InvalidInput raised, when it cannot be read.
    bool SetText(const QString& text);

    // The display of a value in this field's mode.
    QString Format(const QDateTime& value) const;
    std::optional<QDateTime> Parse(const QString& text) const;

protected:
    void commitTyped() override;
    QStringList widestValues() const override;

private:
    void show(const QDateTime& value);
    Mode m_mode = Mode::DateTime;
    QDateTime m_value;
    bool m_typed = false;
};

// A number field with a fixed number of decimals and a range. It may be empty
// (Value() 0, IsEmpty() true). Only digits, a point and a minus sign can be
// typed. A typed text is taken when the focus leaves or Enter is pressed; one
// that cannot be read or is out of range brings the old value back and raises
// InvalidInput. With a spin step above 0 the spin buttons (and Up/Down) change
// the value by the step within the range themselves; otherwise they only
// report ButtonHit.
class fpDoubleSingle : public fpField {
    Q_OBJECT
public:
    explicit fpDoubleSingle(QWidget* parent = nullptr);

    void SetDecimals(int decimals);
    void SetRange(double min, double max);
    void SetSpinStep(double step) { m_step = step; }
    int Decimals() const { return m_decimals; }
    double Min() const { return m_min; }
    double Max() const { return m_max; }

    double Value() const;
    bool IsEmpty() const;
    // Outside the range: refused as typed input is.
    bool SetValue(double value);
    QString Text() const;
    bool SetText(const QString& text);

protected:
    bool acceptsChar(QChar c) const override;
    void commitTyped() override;
    void spin(int button) override;
    QStringList widestValues() const override;

private:
    std::optional<double> read(const QString& text) const;
    void show(std::optional<double> value);
    int m_decimals = 2;
    double m_min = -999999999.0;
    double m_max = 999999999.0;
    double m_step = 0;
    std::optional<double> m_value;
    bool m_typed = false;
};
