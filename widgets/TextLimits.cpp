#include "widgets/TextLimits.h"

#include "platform/text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

namespace {

// Drops the half of a character that the line edit's own cut at its maximum
// length leaves (it counts units), and the control characters of a paste
// (a line break, a tab, a NUL) that no key types into a line; any other text
// is accepted as it is.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        if (!input.isValidUtf16())
            input = platform::withoutLoneSurrogates(input, &pos);
        input = platform::withoutControlCharacters(input, &pos);
        return Acceptable;
    }
};

} // namespace

void SetLineLimit(QLineEdit* edit, int maxLength)
{
    if (!dynamic_cast<const WholeCharacters*>(edit->validator()))
        edit->setValidator(new WholeCharacters(edit));
    edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
}

void SetMemoLimit(QPlainTextEdit* box, int maxLength)
{
    box->setProperty("maxLength", maxLength);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength]() {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        const QString cut = platform::leftCharacters(text, maxLength);
        const int pos = int(platform::characterBoundary(cut, box->textCursor().position()));
        box->setPlainText(cut);
        QTextCursor c = box->textCursor();
        c.setPosition(pos);
        box->setTextCursor(c);
    });
}
