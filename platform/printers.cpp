/*
 * Lists printers, names and protects PDF output files, and shows the print and page set-up
 * dialogs. Printer queries go through current(), which asks a replacement catalogue if one is set
 * and the system otherwise; the two dialogs have a hook of the same kind. A print to a file passes
 * through printDialog(), which proposes a name and, once the user accepts, narrows the file's
 * permissions before the caller prints. The hooks and the last PDF path live for the whole
 * process.
 */
#include "platform/printers.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QGroupBox>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace platform::printers {

namespace {

std::function<Catalogue()>& catalogueHook()
{
    // Built on first use, so a setter may run at any time; the reference returned lets
    // setCatalogue() assign to it.
    static std::function<Catalogue()> hook;
    return hook;
}

PageSetupHook& pageSetupHook()
{
    static PageSetupHook hook;
    return hook;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder also needs the execute bit, or its owner could not enter it: 0700 against 0600 for a
// file.
constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnly | QFileDevice::ExeOwner;

PrintDialogHook& printDialogHook()
{
    static PrintDialogHook hook;
    return hook;
}

QString& lastPdf()
{
    static QString path;
    return path;
}

// The first free name of "<name> yyyy-MM-dd hhmmss.pdf", "... (2).pdf", ...
// in the PDF folder, with only the name's plain characters; with `create`
// the file is made there at once, owner-only, so that no other print takes it.
QString freePdfFile(const QString& documentName, bool create)
{
    QString name;
    // "Room 4/B" becomes "Room 4_B", so a slash in the name cannot lead into another folder.
    for (const QChar c : documentName)
        name += (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Document");
    const QString stem = QDir(pdfFolder()).filePath(
        name + QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hhmmss")));
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2; n < 10000; ++n) {
        if (create) {
            QFile f(path);
            // NewOnly fails on an existing file, so testing the name and taking it are one step.
            // When the open fails and no file is there, as in a folder that refuses writing,
            // another number would not help: the loop ends and the path comes back without a file.
            if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly) || !f.exists())
                break;
        } else if (!QFileInfo::exists(path)) {
            break;
        }
        // arg() applies to the suffix alone, so a "%1" in the folder's path stays as it is. The
        // first number tried is 2, since the plain name counts as the first.
        path = stem + QStringLiteral(" (%1).pdf").arg(n);
    }
    return path;
}

Catalogue systemCatalogue()
{
    Catalogue c;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        c.printers.append({info.printerName(), info.location()});
    c.defaultName = QPrinterInfo::defaultPrinterName();
    return c;
}

Catalogue current()
{
    // Nothing is cached: each query lists the printers again and sees one added meanwhile.
    return catalogueHook() ? catalogueHook()() : systemCatalogue();
}

} // namespace

QList<PrinterInfo> installed()
{
    return current().printers;
}

QString defaultName()
{
    return current().defaultName;
}

bool isInstalled(const QString& deviceName)
{
    // An empty name is refused even if a catalogue lists a printer without a name.
    if (deviceName.isEmpty())
        return false;
    for (const PrinterInfo& p : installed())
        if (p.deviceName == deviceName)
            return true;
    return false;
}

void setCatalogue(std::function<Catalogue()> catalogue)
{
    catalogueHook() = std::move(catalogue);
}

QString pdfFolder()
{
    QString dir = qEnvironmentVariable("TAVRIN_PDF_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    // A folder made here holds prints only: the user's alone. One that was
    // there (the documents folder) keeps what its owner gave it.
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
        QFile::setPermissions(dir, kOwnerOnlyFolder);
    return dir;
}

bool makeOwnerOnlyFile(const QString& path)
{
    QFile f(path);
    // A missing file is born with the narrow permissions, so it is at no moment readable by
    // others. An existing one is not opened, which keeps its content.
    if (!f.exists() && !f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return false;
    f.close();
    return f.setPermissions(kOwnerOnly);
}

QString newPdfFile(const QString& documentName)
{
    return freePdfFile(documentName, true);
}

QString lastPdfFile()
{
    return lastPdf();
}

void setLastPdfFile(const QString& path)
{
    lastPdf() = path;
}

bool printDialog(QPrinter& printer, QWidget* owner, const QString& documentName, QString* error)
{
    // Cleared first, so that after a false result an empty text means Cancel.
    if (error)
        error->clear();
    // Proposed only: the file is made when the user prints to it.
    if (installed().isEmpty())
        printer.setOutputFileName(freePdfFile(documentName, false));
    bool ok;
    if (printDialogHook()) {
        ok = printDialogHook()(printer, owner);
    } else {
        QPrintDialog dlg(&printer, owner);
        ok = dlg.exec() == QDialog::Accepted;
    }
    // An empty output file name means the print goes to a printer, and there is no file to
    // protect. On Cancel the proposed file is not created.
    if (!ok || printer.outputFileName().isEmpty())
        return ok;
    if (makeOwnerOnlyFile(printer.outputFileName()))
        return true;
    if (error)
        *error = QStringLiteral("The file %1 cannot be written.").arg(printer.outputFileName());
    return false;
}

void setPrintDialogHook(PrintDialogHook hook)
{
    printDialogHook() = std::move(hook);
}

bool pageSetup(QWidget* owner, const QString& title, int& orientation)
{
    // The hook takes over completely, including the duty to leave orientation alone on Cancel.
    if (pageSetupHook())
        return pageSetupHook()(owner, title, orientation);
    // The choice the work order printing uses of the set-up dialog: the
    // orientation of the page.
    QDialog dlg(owner);
    dlg.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dlg);
    auto* box = new QGroupBox(QStringLiteral("Orientation"), &dlg);
    auto* boxLayout = new QVBoxLayout(box);
    // Both buttons share the parent box, which makes them exclude each other.
    auto* portrait = new QRadioButton(QStringLiteral("P&ortrait"), box);
    auto* landscape = new QRadioButton(QStringLiteral("L&andscape"), box);
    portrait->setObjectName(QStringLiteral("optPortrait"));
    landscape->setObjectName(QStringLiteral("optLandscape"));
    boxLayout->addWidget(portrait);
    boxLayout->addWidget(landscape);
    (orientation == 2 ? landscape : portrait)->setChecked(true);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Written only after OK. An incoming value other than 2 is shown as portrait, so 0 comes back
    // as 1.
    orientation = landscape->isChecked() ? 2 : 1;
    return true;
}

void setPageSetupHook(PageSetupHook hook)
{
    pageSetupHook() = std::move(hook);
}

} // namespace platform::printers
