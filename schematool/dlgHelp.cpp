#include "schematool/dlgHelp.h"

#include "core/modZTQ.h"
#include "schematool/modSchemaUpdate.h"
#include "widgets/RichTextBox.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace rst {

dlgHelp::dlgHelp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgHelp"));
    setWindowTitle(QStringLiteral("Schema Update Help"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Twice the window's twips size, so that this platform's fonts fit; the
    // box scrolls.
    setFixedSize(::modZTQ::TwipsToPixels(6045) * 3 / 2, ::modZTQ::TwipsToPixels(3270) * 2);
    auto* v = new QVBoxLayout(this);
    rtbHelp = new RichTextBox(this);
    rtbHelp->setObjectName(QStringLiteral("rtbHelp"));
    v->addWidget(rtbHelp);
    auto* h = new QHBoxLayout;
    h->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    h->addWidget(OKButton);
    v->addLayout(h);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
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
