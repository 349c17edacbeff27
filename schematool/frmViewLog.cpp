#include "schematool/frmViewLog.h"

#include "core/modZTQ.h"
#include "schematool/cDBado.h"
#include "schematool/cFile.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rst {

frmViewLog::frmViewLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViewLog"));
    setWindowTitle(QStringLiteral("RST View Log"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(::modZTQ::TwipsToPixels(6045) * 3 / 2, ::modZTQ::TwipsToPixels(3270) * 2);
    auto* v = new QVBoxLayout(this);
    rtbLog = new QPlainTextEdit(this);
    rtbLog->setObjectName(QStringLiteral("rtbLog"));
    rtbLog->setReadOnly(true);
    rtbLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->addWidget(rtbLog);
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

void frmViewLog::Form_Load()
{
    QString text;
    if (!cFile::getFile(cDBado::LogFilePath(), text))
        text = QStringLiteral("The log ") + QDir::toNativeSeparators(cDBado::LogFilePath()) + QStringLiteral(" cannot be read.");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    rtbLog->setPlainText(text);
}

} // namespace rst
