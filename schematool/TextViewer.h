#pragma once
// The schema tool's text window: a read-only text box over the window and an
// OK button that closes it, fixed in size. The help window (dlgHelp) shows
// the help document in it, the log viewer (frmViewLog) the run log.

#include <QDialog>

class QPushButton;
class RichTextBox;

namespace rst {

class TextViewer : public QDialog {
    Q_OBJECT
public:
    QPushButton* OKButton = nullptr;

protected:
    // objectName and caption name the window, boxName its text box.
    TextViewer(QWidget* parent, const QString& objectName, const QString& caption, const QString& boxName);
    RichTextBox* textBox() const { return m_box; }

private:
    RichTextBox* m_box = nullptr;
};

} // namespace rst
