#pragma once
// The printers of this machine in place of WIN.INI's "device" entry and the
// Windows printer list, the PDF printer used when a device names no installed
// printer (and always in tests and CI), and the printer set-up dialog.

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace platform::printers {

struct PrinterInfo {
    QString deviceName;  // the printer's name
    QString port;        // what the port label shows: the printer's location
};

// The installed printers in the system's order.
QList<PrinterInfo> installed();
// The name of the system's default printer; empty when there is none.
QString defaultName();
// True when `deviceName` names an installed printer (exact comparison).
bool isInstalled(const QString& deviceName);

// Replaces the system's catalogue (tests, machines without a print system);
// an empty function restores the system's own.
struct Catalogue {
    QList<PrinterInfo> printers;
    QString defaultName;
};
void setCatalogue(std::function<Catalogue()> catalogue);

// The folder the PDF printer writes into: $TAVRIN_PDF_DIR, else the user's
// documents folder. Created when missing.
QString pdfFolder();
// A new file name in pdfFolder() for one print of `documentName`
// ("<name> yyyy-MM-dd hhmmss.pdf", numbered when that exists already).
QString newPdfFile(const QString& documentName);
// The file the last print to PDF wrote ("" before the first).
QString lastPdfFile();
void setLastPdfFile(const QString& path);

// The printer set-up dialog for the page orientation (1 portrait,
// 2 landscape) with the given title. True on OK with `orientation` changed to
// the choice; false on Cancel, `orientation` untouched.
bool pageSetup(QWidget* owner, const QString& title, int& orientation);
// Replaces the dialog (tests script the user's choice); empty restores it.
using PageSetupHook = std::function<bool(QWidget*, const QString&, int&)>;
void setPageSetupHook(PageSetupHook hook);

} // namespace platform::printers
