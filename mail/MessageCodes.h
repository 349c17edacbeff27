#pragma once
// What the two message editors share: the legend of the message codes that a
// status or rule message may hold (replaced when the message is sent), and the
// length limit of their message boxes.

#include <QObject>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QPlainTextEdit;
class QWidget;

namespace MessageCodes {

// "E-mail message codes:", then one line per code and the example.
QStringList Legend();
// Adds the legend to `layout`, one label per line.
void AddLegend(QBoxLayout* layout, QWidget* parent);

} // namespace MessageCodes

// Typing into the message box stops at `max` characters: what goes beyond is
// dropped from the end of the insertion, as a text box with a maximum length
// does. A text set through SetText keeps its length even when it is longer.
class MessageLengthLimit : public QObject {
public:
    MessageLengthLimit(QPlainTextEdit* edit, int max);

    void SetText(const QString& text);

private:
    void changed(int position, int removed, int added);

    QPlainTextEdit* m_edit;
    int m_max;
    int m_lastLength = 0;
    bool m_setting = false;
};
