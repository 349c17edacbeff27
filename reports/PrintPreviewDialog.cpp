/*
 * Joins a print surface, its page view and the control bar in one window and offers the shared
 * print routine. A change reported by the surface, or a new window size, makes the bar read its
 * state again. The bar's Print, Close and Setup signals are not connected here; that is left to
 * the window that derives from this one. PrintDocument is static and works on whatever surface it
 * is given.
 */
#include "reports/PrintPreviewDialog.h"

#include "core/MainWindowLink.h"
#include "core/modZTQ.h"
#include "platform/printers.h"
#include "platform/ui.h"
#include "reports/PrintControlBar.h"
#include "widgets/PrintPreview.h"
#include "widgets/PrintSurface.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

PrintPreviewDialog::PrintPreviewDialog(QWidget* parent, bool withSetup) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    vsP = new PrintSurface(this);
    preview = new PrintPreview(this);
    preview->setObjectName(QStringLiteral("vsP"));
    preview->setSurface(vsP);
    picPrinterControlBar = new PrintControlBar(this, withSetup);
    picPrinterControlBar->setSurface(vsP);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(preview, 1);
    layout->addWidget(picPrinterControlBar);
    // Page or zoom changes made elsewhere than on the bar reach its labels through this signal.
    connect(vsP, &PrintSurface::PreviewChange, this, [this] { UpdateControlBar(); });
    setMinimumSize(640, 480);
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

void PrintPreviewDialog::OpenMaximised()
{
    // Without a primary screen the geometry stays as it is. Nothing here shows the window; the
    // caller does.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void PrintPreviewDialog::UpdateControlBar()
{
    picPrinterControlBar->UpdateControlBar();
}

void PrintPreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    UpdateControlBar();
}

bool PrintPreviewDialog::PrintDocument(PrintSurface& surface)
{
    // Asked before printing, since both the error text and the status text depend on whether the
    // pages go to a printer or a file.
    const bool onPrinter = platform::printers::isInstalled(surface.Device);
    QString file;
    bool ok = false;
    {
        // The inner block ends the wait cursor before a message box can open.
        platform::WaitCursor wait;
        ok = surface.PrintDoc(&file);
    }
    if (!ok) {
        modZTQ::ShowMessage(QStringLiteral("The document could not be printed."),
                            onPrinter ? QStringLiteral("The printer ") + surface.Device
                                            + QStringLiteral(" did not take it.")
                                      : QStringLiteral("The file ") + file + QStringLiteral(" could not be written."),
                            0);
        return false;
    }
    MainLink::SetPanel(QStringLiteral("Status"), onPrinter ? QStringLiteral("Printed on ") + surface.Device + QLatin1Char('.')
                                                           : QStringLiteral("Printed to ") + file);
    return true;
}
