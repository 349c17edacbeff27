#pragma once
// frmViewLog: the run log RSTUpdate.log, shown after a windowed update in the
// tool's text window, as plain text without wrapping.

#include "schematool/TextViewer.h"

class RichTextBox;

namespace rst {

class frmViewLog : public TextViewer {
    Q_OBJECT
public:
    explicit frmViewLog(QWidget* parent = nullptr);
    RichTextBox* rtbLog = nullptr;
    void Form_Load();
};

} // namespace rst
