#pragma once
// The print commands that the menus and several windows share: printing and
// previewing work requests and work orders, the attachment-only prints, the
// print dialog in set-up mode and the printer set-up dialog, and the route
// of the custom work order report. The reports module registers the main
// window's print commands itself (RegisterPrintCommands).

#include <QString>
#include <functional>

class CommandTable;

namespace modMenusPrint {

// Prints (bPrint true) or previews work requests and work orders. With
// RPTS_CUSTW "C" the custom report prints them instead. With bShowDialog the
// print dialog comes first and Close there stops. sKeyList: "WR" or "WO", one
// separator and comma-joined ids, or empty for gsPrintType/gsPrintKey.
// Errors are not caught here; they go back to the caller.
void mpPrint(bool bPrint, bool bShowDialog, const QString& sKeyList);
// The same with giPrintWO 0 for this one call (only the attachment pages);
// giPrintWO gets its value back afterwards, also when the print fails.
void mpPrintAttachments(bool bPrint, bool bShowDialog, const QString& sKeyList);
// The print dialog in set-up mode ("Print Setup", "OK"); its answer is not used.
void mpPrintSetup();
// The printer set-up dialog "Print Setup" for the orientation (giPrintOrientation);
// Cancel and failures leave it as it was.
void ShowPrinterSetup();

// The print context of the current document: gsPrintType and gsPrintKey
// from gsCurDocType ("WR": glCurWRID, otherwise "WO": glCurWOID).
void SetPrintContextFromCurrent();
// The main window's print and preview commands on the current document: asks
// to save a changed active window first ("Would you like to save before
// printing?" / "...previewing?"), sets gsPrintType and gsPrintKey from
// gsCurDocType, glCurWRID and glCurWOID, then mpPrint with the dialog.
// bAttachOnly: the attachment commands.
void mpPrintCurrent(bool bPrint, bool bAttachOnly);
// Registers mnuPrint, mnuPrintPreview, mnuPrintAttach, mnuPrintPreviewAttach
// and mnuPrintSetup in the main window's command table.
void RegisterPrintCommands(CommandTable& table);

// The custom work order report (RPTS_CUSTW "C"): (print flag, key list).
using CustomReportPrinter = std::function<void(bool, const QString&)>;
void SetCustomReportPrinter(CustomReportPrinter printer);

} // namespace modMenusPrint
