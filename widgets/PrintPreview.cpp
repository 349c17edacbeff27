/*
 * Scales one page of a PrintSurface from 1/1440 inch to screen pixels and paints it, white on
 * grey, in a scrolling viewport. A PreviewChange signal, a new surface or a resize leads to
 * refresh, which sets the scroll ranges and asks for a repaint. Painting then reads the scroll
 * values back, so both must use the same page size and gap.
 */
#include "widgets/PrintPreview.h"

#include "widgets/PrintSurface.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kGap = 12; // grey border around the page
}

PrintPreview::PrintPreview(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(pal);
}

void PrintPreview::setSurface(PrintSurface* surface)
{
    // The old surface is cut off first, so its changes no longer reach this view, and setting the
    // same surface twice leaves one connection.
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    m_surface = surface;
    if (m_surface)
        connect(m_surface, &PrintSurface::PreviewChange, this, &PrintPreview::refresh);
    refresh();
}

QSize PrintPreview::pageSizeOnScreen() const
{
    if (!m_surface)
        return {};
    // At 96 dots per inch and zoom 50, a width of 12240 gives 408 pixels.
    const double f = logicalDpiX() / 1440.0 * m_surface->Zoom() / 100.0;
    return QSize(qRound(m_surface->PageWidth() * f), qRound(m_surface->PageHeight() * f));
}

void PrintPreview::refresh()
{
    const QSize page = pageSizeOnScreen();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, page.width() + 2 * kGap - view.width()));
    verticalScrollBar()->setRange(0, qMax(0, page.height() + 2 * kGap - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    viewport()->update();
}

void PrintPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    refresh();
}

void PrintPreview::paintEvent(QPaintEvent*)
{
    if (!m_surface || m_surface->PreviewPage() < 1)
        return;
    QPainter p(viewport());
    const QSize page = pageSizeOnScreen();
    const int left = qMax(kGap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int top = kGap - verticalScrollBar()->value();
    const QRect pageRect(left, top, page.width(), page.height());
    p.fillRect(pageRect.translated(4, 4), QColor(0x40, 0x40, 0x40));
    p.fillRect(pageRect, Qt::white);
    // The clip is set before the painter is moved and scaled, while pageRect is still in viewport
    // pixels.
    p.setClipRect(pageRect);
    p.translate(left, top);
    const double f = logicalDpiX() / 1440.0 * m_surface->Zoom() / 100.0;
    p.scale(f, f);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    m_surface->RenderPage(p, m_surface->PreviewPage() - 1);
}
