#pragma once
// frmViewLog: the run log RSTUpdate.log, shown after a windowed update.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace rst {

class frmViewLog : public QDialog {
    Q_OBJECT
public:
    explicit frmViewLog(QWidget* parent = nullptr);
    QPlainTextEdit* rtbLog = nullptr;
    QPushButton* OKButton = nullptr;
    void Form_Load();
};

} // namespace rst
