#include "parts/frmStelmar.h"

#include "core/CommandTable.h"
#include "core/HelpPages.h"

#include <QTreeWidget>
#include <QVBoxLayout>

frmStelmar::frmStelmar(QWidget* parent)
    : ChildForm(QStringLiteral("Stelmar"), parent)
{
    setObjectName(QStringLiteral("frmStelmar"));
    HelpPages::SetPage(this, QStringLiteral("stelmar.html"));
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

void frmStelmar::mpStelmar()
{
    auto* f = new frmStelmar;
    // A window that never loaded (no main window) is ours to free.
    if (!f->Show() && !f->IsLoaded())
        delete f;
}

void frmStelmar::RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuStelmar"), mpStelmar);
}
