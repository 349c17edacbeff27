/*
 * Supplies the legend of message codes as labels and cuts insertions into an edit box down to a
 * maximum length. The limit listens to the document's contentsChange signal, so typing and pasting
 * take the same path. Each change is judged against the length left by the one before, and SetText
 * raises a flag that lets a longer text through.
 */
#include "mail/MessageCodes.h"

#include "platform/text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace MessageCodes {

QStringList Legend()
{
    return {QStringLiteral("E-mail message codes:"),
            QStringLiteral("(WR#) = Work Request ID"),
            QStringLiteral("(WO#) = Work Order ID"),
            QStringLiteral("(REQUESTOR) = Requestor"),
            QStringLiteral("(CURDATE) = Date E-mail is Created"),
            QStringLiteral("(COMDATE) = Completion Date"),
            QStringLiteral("(DESC) = Description"),
            QStringLiteral("(~Field Name) = Any field from the wr table in Archibus."),
            QStringLiteral("Example:  (~date_assigned) = date work request was assigned.")};
}

void AddLegend(QBoxLayout* layout, QWidget* parent)
{
    for (const QString& line : Legend())
        layout->addWidget(new QLabel(line, parent));
}

} // namespace MessageCodes

MessageLengthLimit::MessageLengthLimit(QPlainTextEdit* edit, int max) : QObject(edit), m_edit(edit), m_max(max)
{
    m_lastLength = int(edit->toPlainText().size());
    connect(edit->document(), &QTextDocument::contentsChange, this, &MessageLengthLimit::changed);
}

void MessageLengthLimit::SetText(const QString& text)
{
    // setPlainText emits contentsChange while it runs, so without the flag changed() would cut the
    // text being set.
    m_setting = true;
    m_edit->setPlainText(text);
    m_setting = false;
    m_lastLength = int(m_edit->toPlainText().size());
}

void MessageLengthLimit::changed(int position, int removed, int added)
{
    Q_UNUSED(removed);
    const int length = int(m_edit->toPlainText().size());
    // With a maximum of 10 and a set text of 15, allowed is 15: the text may shrink but not grow,
    // and once it is down to 12, allowed is 12.
    const int allowed = qMax(m_max, m_lastLength);
    if (!m_setting && length > allowed && added > 0) {
        // Maximum 10, 8 characters present, 5 pasted at position 3: length is 13, extra is 3, and
        // the cut runs from 5 to 8, which spares the text after the insertion.
        const int extra = qMin(length - allowed, added);
        // The cut never splits a character made of two units.
        const QString text = m_edit->toPlainText();
        const int start = int(platform::characterBoundary(text, position + added - extra));
        QTextCursor c(m_edit->document());
        c.setPosition(start);
        c.setPosition(position + added, QTextCursor::KeepAnchor);
        c.removeSelectedText();   // re-enters with a removal only
        return;
    }
    m_lastLength = length;
}
