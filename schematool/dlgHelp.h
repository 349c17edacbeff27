#pragma once
// dlgHelp: the command-line help, the rich-text document
// SchemaUpdateHelp.rtf beside the program, in the tool's text window.

#include "schematool/TextViewer.h"

class RichTextBox;

namespace rst {

class dlgHelp : public TextViewer {
    Q_OBJECT
public:
    explicit dlgHelp(QWidget* parent = nullptr);
    RichTextBox* rtbHelp = nullptr;
    void Form_Load();
};

} // namespace rst
