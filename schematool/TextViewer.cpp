/*
 * Builds a fixed-size dialog with a text box above a single OK button, which closes it as
 * accepted; the box is left empty here.
 */
#include "schematool/TextViewer.h"

#include "core/modZTQ.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/RichTextBox.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace rst {

TextViewer::TextViewer(QWidget* parent, const QString& objectName, const QString& caption, const QString& boxName)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // CustomizeWindowHint turns off the default title bar hints, so only the title is asked for
    // and no close button. Escape still rejects the dialog, as in any QDialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Larger than the window's 6045 by 3270 twips, so that this platform's
    // fonts fit; the box scrolls.
    setFixedSize(::modZTQ::TwipsToPixels(6045) * 3 / 2, ::modZTQ::TwipsToPixels(3270) * 2);
    auto* v = new QVBoxLayout(this);
    m_box = new RichTextBox(this);
    m_box->setObjectName(boxName);
    v->addWidget(m_box);
    OKButton = DialogButtonRow::Button(this, "OKButton", QStringLiteral("OK"));
    OKButton->setDefault(true);
    v->addLayout(new DialogButtonRow({OKButton}));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace rst
