/*
 * Loads the run log into the viewer's text box while the window is being built, and shows a
 * sentence naming the log's path instead when it cannot be read.
 */
#include "schematool/frmViewLog.h"

#include "schematool/cDBado.h"
#include "schematool/cFile.h"
#include "widgets/RichTextBox.h"

#include <QDir>

namespace rst {

frmViewLog::frmViewLog(QWidget* parent)
    : TextViewer(parent, QStringLiteral("frmViewLog"), QStringLiteral("RST View Log"), QStringLiteral("rtbLog"))
{
    // Must be set before Form_Load, which writes through it.
    rtbLog = textBox();
    rtbLog->setLineWrapMode(QTextEdit::NoWrap);
    Form_Load();
}

void frmViewLog::Form_Load()
{
    QString text;
    if (!cFile::getFile(cDBado::LogFilePath(), text))
        text = QStringLiteral("The log ") + QDir::toNativeSeparators(cDBado::LogFilePath()) + QStringLiteral(" cannot be read.");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    rtbLog->setPlainText(text);
}

} // namespace rst
