#include "parts/frmStelmar.h"

#include <QTreeWidget>
#include <QVBoxLayout>

frmStelmar::frmStelmar(QWidget* parent)
    : ChildForm(QStringLiteral("Stelmar"), parent)
{
    setObjectName(QStringLiteral("frmStelmar"));
    setWindowTitle(QStringLiteral("Stelmar"));
    auto* layout = new QVBoxLayout(this);
    tvParts = new QTreeWidget(this);
    tvParts->setObjectName(QStringLiteral("tvParts"));
    tvParts->setHeaderHidden(true);
    layout->addWidget(tvParts);
}

frmStelmar::~frmStelmar() = default;

void frmStelmar::Form_Load()
{
    SetDefaultPlacement(0, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("8160"),
                        QStringLiteral("4905"));
}

void frmStelmar::Form_Activate()
{
    ChildForm::Form_Activate();
}
