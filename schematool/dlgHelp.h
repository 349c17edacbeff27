#pragma once
// dlgHelp: the command-line help, the rich-text document
// SchemaUpdateHelp.rtf beside the program.

#include <QDialog>

class QPushButton;
class RichTextBox;

namespace rst {

class dlgHelp : public QDialog {
    Q_OBJECT
public:
    explicit dlgHelp(QWidget* parent = nullptr);
    RichTextBox* rtbHelp = nullptr;
    QPushButton* OKButton = nullptr;
    void Form_Load();
};

} // namespace rst
