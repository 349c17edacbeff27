#pragma once
// The printers of this machine in place of WIN.INI's "device" entry and the
// Windows printer list, the PDF printer used when a device names no installed
// printer (and always in tests and CI), and the printer set-up dialog.

#include <QList>
#include <QString>
#include <functional>

class QPrinter;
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
// documents folder. Created when missing, then readable by the user alone.
QString pdfFolder();
// A new file in pdfFolder() for one print of `documentName` ("<name>
// yyyy-MM-dd hhmmss.pdf", numbered when that exists already), created empty
// and readable by the user alone (0600): a print names people, rooms and
// costs. The printer writes into it and keeps its permissions.
QString newPdfFile(const QString& documentName);
// Makes the file at `path` owner-only before a printer writes into it:
// created empty when missing, its permissions narrowed when it exists.
// False when it cannot be made so.
bool makeOwnerOnlyFile(const QString& path);
// The file the last print to PDF wrote ("" before the first).
QString lastPdfFile();
void setLastPdfFile(const QString& path);

// The print dialog over `printer`. With no printer installed its one
// choice is a file, proposed as a new file of `documentName` in pdfFolder()
// (the dialog's own proposal is the home folder). A file chosen in it is made
// owner-only before anything is written. True when the user chose Print;
// false on Cancel, or with `error` saying why when the file cannot be made so.
bool printDialog(QPrinter& printer, QWidget* owner, const QString& documentName, QString* error = nullptr);
// Replaces the dialog (tests play the user's choice on the printer); empty restores it.
using PrintDialogHook = std::function<bool(QPrinter&, QWidget*)>;
void setPrintDialogHook(PrintDialogHook hook);

// The printer set-up dialog for the page orientation (1 portrait,
// 2 landscape) with the given title. True on OK with `orientation` changed to
// the choice; false on Cancel, `orientation` untouched.
bool pageSetup(QWidget* owner, const QString& title, int& orientation);
// Replaces the dialog (tests script the user's choice); empty restores it.
using PageSetupHook = std::function<bool(QWidget*, const QString&, int&)>;
void setPageSetupHook(PageSetupHook hook);

} // namespace platform::printers
