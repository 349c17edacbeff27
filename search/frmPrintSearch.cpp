#include "search/frmPrintSearch.h"

#include "core/modZTQ.h"
#include "platform/printers.h"
#include "widgets/ResultGrid.h"

#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

frmPrintSearch::frmPrintSearch(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintSearch"));
    setWindowTitle(QStringLiteral("Ludrane Search Results"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    m_printer = new QPrinter(QPrinter::HighResolution);
    m_printer->setPageOrientation(QPageLayout::Landscape);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grPrev = new QWidget(this);
    grPrev->setObjectName(QStringLiteral("grPrev"));
    layout->addWidget(grPrev);
    auto* inner = new QVBoxLayout(grPrev);
    auto* bar = new QHBoxLayout;
    cmdSetup = new QPushButton(QStringLiteral("Page Set&up..."), grPrev);
    cmdSetup->setObjectName(QStringLiteral("cmdSetup"));
    cmdPrint = new QPushButton(QStringLiteral("&Print..."), grPrev);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), grPrev);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdSetup, cmdPrint, cmdClose}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    inner->addLayout(bar);
    preview = new QPrintPreviewWidget(m_printer, grPrev);
    preview->setObjectName(QStringLiteral("preview"));
    inner->addWidget(preview, 1);
    connect(preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { PaintJob(*p, m_job); });
    connect(cmdSetup, &QPushButton::clicked, this, [this]() {
        QPageSetupDialog dlg(m_printer, this);
        if (dlg.exec() == QDialog::Accepted)
            preview->updatePreview();
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this]() {
        QString error;
        if (platform::printers::printDialog(*m_printer, this, m_job.title, &error))
            PaintJob(*m_printer, m_job);
        else if (!error.isEmpty())
            modZTQ::ShowMessage(error, QString(), 0);
    });
    connect(cmdClose, &QPushButton::clicked, this, [this]() { accept(); });
}

frmPrintSearch::~frmPrintSearch()
{
    delete preview;
    preview = nullptr;
    delete m_printer;
}

void frmPrintSearch::SetJob(const Job& job)
{
    m_job = job;
    preview->updatePreview();
}

frmPrintSearch::Job frmPrintSearch::JobFromGrid(const ResultGrid& grid, const QString& title, bool colors)
{
    Job job;
    job.title = title;
    job.colors = colors;
    for (int c = 1; c <= grid.ColumnCount(); ++c) {
        const ResultGrid::Column col = grid.ColumnAt(c);
        job.captions << col.caption;
        job.widths << grid.ColumnWidth(c);
        job.alignments << col.alignment;
    }
    const qint32 rows = grid.RowCount();
    job.rows.reserve(rows);
    for (qint32 r = 1; r <= rows; ++r) {
        Job::Row row;
        for (int c = 1; c <= grid.ColumnCount(); ++c)
            row.values << grid.CellText(r, c);
        const QString key = grid.RowStyleKey(r);
        if (colors && grid.HasStyle(key)) {
            row.back = grid.StyleOf(key).back;
            row.fore = grid.StyleOf(key).fore;
        }
        job.rows << row;
    }
    return job;
}

int frmPrintSearch::PaintJob(QPrinter& printer, const Job& job)
{
    QPainter p;
    if (!p.begin(&printer))
        return 0;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF area(0, 0, page.width(), page.height());
    QFont font(QStringLiteral("Liberation Sans"), 9);
    p.setFont(font);
    const QFontMetricsF fm(p.fontMetrics());
    const double line = fm.height() * 1.3;
    const double dpi = printer.resolution();
    // Column widths from the grid (twips), scaled down when wider than the page.
    QList<double> widths;
    double total = 0;
    for (int w : job.widths) {
        widths << (w > 0 ? w : 1500) / 1440.0 * dpi;
        total += widths.last();
    }
    if (total > area.width() && total > 0)
        for (double& w : widths)
            w *= area.width() / total;
    const double headTop = area.top();
    const double bodyTop = headTop + line * 2.5;
    const double footTop = area.bottom() - line;
    const int perPage = qMax(1, int((footTop - bodyTop - line) / line));
    const int pages = qMax(1, int((job.rows.size() + perPage - 1) / perPage));
    const auto drawRow = [&](double y, const QStringList& values, const QColor& back, const QColor& fore, bool bold) {
        double x = area.left();
        QFont f = font;
        f.setBold(bold);
        p.setFont(f);
        if (back.isValid())
            p.fillRect(QRectF(x, y, qMin(total, area.width()), line), back);
        p.setPen(fore.isValid() ? fore : QColor(Qt::black));
        for (int c = 0; c < widths.size(); ++c) {
            const QRectF cell(x + 2, y, widths.at(c) - 4, line);
            const Qt::Alignment a = c < job.alignments.size() ? job.alignments.at(c) : Qt::AlignLeft;
            p.drawText(cell, int((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                       fm.elidedText(values.value(c), Qt::ElideRight, cell.width()));
            x += widths.at(c);
        }
    };
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer.newPage();
        QFont tf = font;
        tf.setPointSize(12);
        tf.setBold(true);
        p.setFont(tf);
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), headTop, area.width(), line * 1.5), Qt::AlignLeft | Qt::AlignVCenter, job.title);
        drawRow(bodyTop - line, job.captions, QColor(), QColor(), true);
        p.drawLine(QPointF(area.left(), bodyTop), QPointF(area.left() + qMin(total, area.width()), bodyTop));
        const int first = page * perPage;
        for (int i = first; i < qMin<int>(first + perPage, job.rows.size()); ++i) {
            const Job::Row& r = job.rows.at(i);
            drawRow(bodyTop + (i - first) * line, r.values, r.back, r.fore, false);
        }
        p.setFont(font);
        p.setPen(Qt::black);
        const QRectF foot(area.left(), footTop, area.width(), line);
        p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
        p.drawText(foot, Qt::AlignHCenter | Qt::AlignVCenter, job.product);
        p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, job.date);
    }
    p.end();
    return pages;
}
