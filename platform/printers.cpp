#include "platform/printers.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace platform::printers {

namespace {

std::function<Catalogue()>& catalogueHook()
{
    static std::function<Catalogue()> hook;
    return hook;
}

PageSetupHook& pageSetupHook()
{
    static PageSetupHook hook;
    return hook;
}

QString& lastPdf()
{
    static QString path;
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
    QDir().mkpath(dir);
    return dir;
}

QString newPdfFile(const QString& documentName)
{
    // Only the name's plain characters go into the file name.
    QString name;
    for (const QChar c : documentName)
        name += (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Document");
    const QString stem = QDir(pdfFolder()).filePath(
        name + QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hhmmss")));
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral(" (%1).pdf").arg(n);
    return path;
}

QString lastPdfFile()
{
    return lastPdf();
}

void setLastPdfFile(const QString& path)
{
    lastPdf() = path;
}

bool pageSetup(QWidget* owner, const QString& title, int& orientation)
{
    if (pageSetupHook())
        return pageSetupHook()(owner, title, orientation);
    // The choice the work order printing uses of the set-up dialog: the
    // orientation of the page.
    QDialog dlg(owner);
    dlg.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dlg);
    auto* box = new QGroupBox(QStringLiteral("Orientation"), &dlg);
    auto* boxLayout = new QVBoxLayout(box);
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
    orientation = landscape->isChecked() ? 2 : 1;
    return true;
}

void setPageSetupHook(PageSetupHook hook)
{
    pageSetupHook() = std::move(hook);
}

} // namespace platform::printers
