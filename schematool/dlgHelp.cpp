/*
 * Fills the text window with the help document on construction, or with a message naming the
 * expected path when loading fails.
 */
#include "schematool/dlgHelp.h"

#include "schematool/modSchemaUpdate.h"
#include "widgets/RichTextBox.h"

#include <QDir>

namespace rst {

dlgHelp::dlgHelp(QWidget* parent)
    : TextViewer(parent, QStringLiteral("dlgHelp"), QStringLiteral("Schema Update Help"), QStringLiteral("rtbHelp"))
{
    // Form_Load works through this pointer, so it is set first.
    rtbHelp = textBox();
    Form_Load();
}

void dlgHelp::Form_Load()
{
    const QString path = QDir(modSchemaUpdate::ProgramFolder()).filePath(QStringLiteral("SchemaUpdateHelp.rtf"));
    if (!rtbHelp->LoadFile(path))
        rtbHelp->setPlainText(QStringLiteral("The help file ") + QDir::toNativeSeparators(path)
                              + QStringLiteral(" is missing."));
}

} // namespace rst
