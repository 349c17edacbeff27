/*
 * Lets the user choose a printer and whether the work order and its attachments are printed, and
 * serves under other captions for print setup and preview. The settings start from global
 * variables. Ticking a box changes only the dialog's own copy; the Print button writes the copies
 * to the globals and the registry. The caller sets iMode and bPrintMode before showing the dialog
 * and can tell from bCancel which button ended it.
 */
#include "reports/frmPrintDialog.h"

#include "core/HelpPages.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "platform/printers.h"
#include "reports/modMenusPrint.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Twips of the designed layout to pixels.
int px(int twips) { return widgets::TwipsToPixels(twips); }
} // namespace

frmPrintDialog::frmPrintDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintDialog"));
    HelpPages::SetPage(this, QStringLiteral("printing.html"));
    setWindowTitle(QStringLiteral("Print"));
    // A fixed dialog without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(7290), px(3465) - 30);

    Frame1 = new QGroupBox(QStringLiteral("Printer"), this);
    Frame1->setGeometry(px(120), px(60), px(7050), px(1800));
    lblName = new QLabel(QStringLiteral("&Name:"), Frame1);
    lblName->setGeometry(px(150), px(330), px(1500), px(300));
    cmbCurPrinter = new QComboBox(Frame1);
    cmbCurPrinter->setEditable(false);
    cmbCurPrinter->setGeometry(px(1700), px(300), px(3800), px(330));
    lblName->setBuddy(cmbCurPrinter);
    cmdSetup = new QPushButton(QStringLiteral("&Setup..."), Frame1);
    cmdSetup->setGeometry(px(5640), px(280), px(1260), px(370));
    // Setup and Close are not auto-default, so Enter goes to Print even while one of them has the
    // focus.
    cmdSetup->setAutoDefault(false);
    Label4 = new QLabel(QStringLiteral("Orientation:"), Frame1);
    Label4->setGeometry(px(150), px(780), px(1500), px(270));
    lblOrientation = new QLabel(Frame1);
    lblOrientation->setGeometry(px(1700), px(780), px(3800), px(270));
    Label3 = new QLabel(QStringLiteral("Default Printer:"), Frame1);
    Label3->setGeometry(px(150), px(1110), px(1500), px(270));
    lblDefaultPrinter = new QLabel(Frame1);
    lblDefaultPrinter->setGeometry(px(1700), px(1110), px(5200), px(270));
    Label2 = new QLabel(QStringLiteral("Default Port:"), Frame1);
    Label2->setGeometry(px(150), px(1440), px(1500), px(270));
    lblDefaultPort = new QLabel(Frame1);
    lblDefaultPort->setGeometry(px(1700), px(1440), px(5200), px(270));

    Frame2 = new QGroupBox(QStringLiteral("Options"), this);
    Frame2->setGeometry(px(120), px(1920), px(4000), px(1000));
    chkPWO = new QCheckBox(QStringLiteral("Print Work Order"), Frame2);
    chkPWO->setGeometry(px(150), px(300), px(3700), px(300));
    chkAttach = new QCheckBox(QStringLiteral("Print Attachments"), Frame2);
    chkAttach->setGeometry(px(150), px(620), px(3700), px(300));

    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setGeometry(px(4500), px(2100), px(1200), px(380));
    cmdPrint->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setGeometry(px(5880), px(2100), px(1200), px(380));
    cmdClose->setAutoDefault(false);

    connect(chkPWO, &QCheckBox::clicked, this, [this] { chkPWO_Click(); });
    connect(chkAttach, &QCheckBox::clicked, this, [this] { chkAttach_Click(); });
    connect(cmdSetup, &QPushButton::clicked, this, [this] { cmdSetup_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // Comes last because it fills the widgets made above.
    Form_Load();
}

QString frmPrintDialog::GetDefaultPrinter()
{
    // A default name that is not among the installed printers counts as no default and gives an
    // empty string.
    const QString name = platform::printers::defaultName();
    return platform::printers::isInstalled(name) ? name : QString();
}

void frmPrintDialog::Form_Load()
{
    // The empty first entry makes the index equal to giPrintOrientation: 1 is Portrait, 2
    // Landscape.
    asOrientation = {QString(), QStringLiteral("Portrait"), QStringLiteral("Landscape")};
    FillPrinters();
}

void frmPrintDialog::FillPrinters()
{
    const QString def = GetDefaultPrinter();
    QString port;
    const QList<platform::printers::PrinterInfo> printers = platform::printers::installed();
    for (const auto& p : printers)
        if (!def.isEmpty() && p.deviceName == def)
            port = p.port;
    lblDefaultPrinter->setText(def);
    lblDefaultPort->setText(port);
    // With no printer chosen yet, the default becomes the current one at once, even if the dialog
    // is closed later.
    if (gsPrinterDevice.isEmpty())
        gsPrinterDevice = def;
    cmbCurPrinter->clear();
    // If the stored printer is not installed, nothing matches and the box stays on its first
    // entry, which cmdPrint_Click then takes.
    for (const auto& p : printers) {
        cmbCurPrinter->addItem(p.deviceName);
        if (p.deviceName == gsPrinterDevice)
            cmbCurPrinter->setCurrentIndex(cmbCurPrinter->count() - 1);
    }
    ShowSettings();
}

void frmPrintDialog::ShowSettings()
{
    // While this is set, the click handlers leave iPrintWO and iPrintAttach alone; both are taken
    // from the globals at the end. After cmdSetup_Click this also replaces ticks not yet
    // confirmed.
    bShowing = true;
    // The test keeps the index within the list; any other value shows an empty label.
    lblOrientation->setText(giPrintOrientation == 1 || giPrintOrientation == 2 ? asOrientation[giPrintOrientation]
                                                                                : QString());
    chkAttach->setChecked(giPrintAttach != 0);
    chkPWO->setChecked(giPrintWO != 0);
    bShowing = false;
    iPrintWO = giPrintWO;
    iPrintAttach = giPrintAttach;
}

void frmPrintDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done on showing rather than in the constructor, because the mode is set on the finished
    // dialog.
    Form_Activate();
}

void frmPrintDialog::Form_Activate()
{
    // Setup mode goes before bPrintMode. With neither setup nor preview, the captions stay "Print"
    // as constructed.
    if (iMode == 1) {
        setWindowTitle(QStringLiteral("Print Setup"));
        cmdPrint->setText(QStringLiteral("OK"));
    } else if (!bPrintMode) {
        setWindowTitle(QStringLiteral("Preview"));
        cmdPrint->setText(QStringLiteral("&Preview"));
    }
}

void frmPrintDialog::chkPWO_Click()
{
    if (!bShowing)
        iPrintWO = chkPWO->isChecked() ? 1 : 0;
}

void frmPrintDialog::chkAttach_Click()
{
    if (!bShowing)
        iPrintAttach = chkAttach->isChecked() ? 1 : 0;
}

void frmPrintDialog::cmdSetup_Click()
{
    modMenusPrint::ShowPrinterSetup();
    // Reads the orientation and the options again; the list of printers is not refilled.
    ShowSettings();
}

void frmPrintDialog::cmdPrint_Click()
{
    // The globals are set first, and the registry values are then written from them, numbers as
    // text. The orientation is saved too, although this dialog only displays it.
    gsPrinterDevice = cmbCurPrinter->currentText();
    giPrintWO = iPrintWO;
    giPrintAttach = iPrintAttach;
    const QString key = gsRegKey + QStringLiteral("\\Printer");
    modRegfunctions::SetRegValue(key, QStringLiteral("DeviceName"), gsPrinterDevice, 1);
    modRegfunctions::SetRegValue(key, QStringLiteral("Orientation"), QString::number(giPrintOrientation), 1);
    modRegfunctions::SetRegValue(key, QStringLiteral("PrintAttach"), QString::number(giPrintAttach), 1);
    modRegfunctions::SetRegValue(key, QStringLiteral("PrintWO"), QString::number(giPrintWO), 1);
    // Set before accept(), so the caller finds it when the dialog returns.
    bCancel = false;
    accept();
}

void frmPrintDialog::cmdClose_Click()
{
    bCancel = true;
    reject();
}
