// The print commands of the menus.

#include "reports/modMenusPrint.h"

#include "core/ChildForm.h"
#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "platform/printers.h"
#include "reports/frmPrintDialog.h"
#include "reports/frmPrintWO.h"
#include "widgets/PrintSurface.h"

#include <memory>

namespace modMenusPrint {

namespace {

// Created on first use, so a printer can be registered at any time during start-up. It stays empty
// until then, and mpPrint tests for that.
CustomReportPrinter& customPrinter()
{
    static CustomReportPrinter printer;
    return printer;
}

QWidget* owner()
{
    return MainLink::MainWidget();
}

} // namespace

void SetCustomReportPrinter(CustomReportPrinter printer)
{
    customPrinter() = std::move(printer);
}

void mpPrint(bool bPrint, bool bShowDialog, const QString& sKeyList)
{
    // The custom route is taken before the print dialog, so bShowDialog has no effect on it.
    if (gsOptCustomWO == QLatin1String("C")) {
        if (customPrinter())
            customPrinter()(bPrint, sKeyList);
        else
            modZTQ::ShowInfo(QStringLiteral("The custom work order report cannot be printed here."),
                             QStringLiteral("Set the work order report to the built-in layout in the Options."));
        return;
    }
    if (bShowDialog) {
        frmPrintDialog dlg(owner());
        dlg.bPrintMode = bPrint;
        dlg.exec();
        if (dlg.bCancel)
            return;
    }
    // The window is released on every way out, also when building or printing throws.
    auto frm = std::make_unique<frmPrintWO>(owner());
    frm->sSort.clear();
    frm->sKeyListSelected = sKeyList;
    if (bPrint) {
        // The window is never shown on this path, so no activation builds the document; it has to
        // be built here before it is printed.
        frm->ProcessReport();
        PrintPreviewDialog::PrintDocument(*frm->vsP);
    } else {
        frm->exec();
    }
}

void mpPrintAttachments(bool bPrint, bool bShowDialog, const QString& sKeyList)
{
    const qint16 saved = giPrintWO;
    giPrintWO = 0;
    // The destructor puts the value back on a normal return and when mpPrint throws, which a plain
    // assignment after the call would not do.
    struct Restore {
        qint16 value;
        ~Restore() { giPrintWO = value; }
    } restore{saved};
    mpPrint(bPrint, bShowDialog, sKeyList);
}

void mpPrintSetup()
{
    frmPrintDialog dlg(owner());
    dlg.iMode = 1;
    dlg.exec();
}

void ShowPrinterSetup()
{
    // Works on a copy, so the global changes only when the dialog reports success. An answer other
    // than 2 is stored as 1.
    int orientation = giPrintOrientation;
    if (platform::printers::pageSetup(owner(), QStringLiteral("Print Setup"), orientation))
        giPrintOrientation = qint16(orientation == 2 ? 2 : 1);
}

void SetPrintContextFromCurrent()
{
    // Any document type other than "WR" is treated as a work order.
    if (gsCurDocType == QLatin1String("WR")) {
        gsPrintType = QStringLiteral("WR");
        gsPrintKey = QString::number(glCurWRID);
    } else {
        gsPrintType = QStringLiteral("WO");
        gsPrintKey = QString::number(glCurWOID);
    }
}

void mpPrintCurrent(bool bPrint, bool bAttachOnly)
{
    if (ChildForm* active = MainLink::ActiveChild()) {
        bool dirty = false;
        try {
            dirty = active->FormDirty();
        } catch (const ChildForm::MissingMember&) {
            // A window that cannot tell whether it has changed counts as unchanged, so no question
            // is asked.
            dirty = false;
        }
        if (dirty) {
            qint32 buttons = 0;
            const QString question = bPrint ? QStringLiteral("Would you like to save before printing?")
                                            : QStringLiteral("Would you like to save before previewing?");
            // Any answer but 6 goes on to print without saving.
            if (modZTQ::AskUser(question, buttons) == 6) {
                // What is stored is printed, also when the save refuses.
                try {
                    active->SaveData();
                } catch (const ChildForm::MissingMember&) {
                }
            }
        }
    }
    // Comes after the save, so the key is the one in force once saving is done. The empty key list
    // passed below makes the print use this context.
    SetPrintContextFromCurrent();
    if (bAttachOnly)
        mpPrintAttachments(bPrint, true, QString());
    else
        mpPrint(bPrint, true, QString());
}

void RegisterPrintCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuPrint"), [] { mpPrintCurrent(true, false); });
    table.Set(QStringLiteral("mnuPrintPreview"), [] { mpPrintCurrent(false, false); });
    table.Set(QStringLiteral("mnuPrintAttach"), [] { mpPrintCurrent(true, true); });
    table.Set(QStringLiteral("mnuPrintPreviewAttach"), [] { mpPrintCurrent(false, true); });
    table.Set(QStringLiteral("mnuPrintSetup"), [] { mpPrintSetup(); });
}

} // namespace modMenusPrint
