/*
 * Shows one picture in a graphics scene, either fitted to the viewport or at a percentage scale.
 * Loading stores the image, puts a pixmap of it into the scene and fits it; the zoom methods then
 * change only the view's transform, while m_image keeps the pixels that ShownPicture cuts from.
 * m_fit decides whether a resize fits the picture again. The mouse handlers run from press to
 * release around m_banding, and a large enough band ends in ZoomToRect.
 */
#include "widgets/ImageView.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImageReader>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <cmath>

namespace {
// A dragged rectangle smaller than this on either side is a click, not a zoom.
constexpr int kMinBand = 4;
} // namespace

ImageView::ImageView(QWidget* parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setAlignment(Qt::AlignCenter);
    // Both anchors are off because applyZoom restores the centre itself and resizeEvent fits again
    // in fit mode.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::SmoothPixmapTransform, true);
    setDragMode(QGraphicsView::NoDrag);
    setBackgroundBrush(palette().dark());
    m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
}

ImageView::~ImageView() = default;

bool ImageView::Load(const QString& path, QString* error)
{
    Clear();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();   // the first picture of the file
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    m_image = std::move(image);
    m_item = scene()->addPixmap(QPixmap::fromImage(m_image));
    m_item->setTransformationMode(Qt::SmoothTransformation);
    scene()->setSceneRect(m_item->boundingRect());
    m_factor = 100;
    ZoomExtents();
    return true;
}

void ImageView::Clear()
{
    scene()->clear();
    // clear() has deleted the pixmap item, so the pointer must be dropped; the other methods test
    // it before use.
    m_item = nullptr;
    m_image = QImage();
    scene()->setSceneRect(QRectF());
    resetTransform();
    m_fit = true;
}

void ImageView::applyZoom(double scale)
{
    // The centre is taken in scene coordinates before the transform changes; afterwards the same
    // viewport point would map to another spot of the picture.
    const QPointF centre = mapToScene(viewport()->rect().center());
    setTransform(QTransform::fromScale(scale, scale));
    centerOn(centre);
}

void ImageView::SetZoomFactor(int percent)
{
    m_factor = std::max(1, percent);
    m_fit = false;
    applyZoom(m_factor / 100.0);
}

void ImageView::ZoomExtents()
{
    m_fit = true;
    if (m_item)
        fitInView(m_item, Qt::KeepAspectRatio);
}

void ImageView::ZoomToRect(const QRect& viewportRect)
{
    if (!m_item)
        return;
    const QRectF target = mapToScene(viewportRect.normalized()).boundingRect()
                              .intersected(m_item->boundingRect());
    if (target.width() < 1 || target.height() < 1)
        return;
    fitInView(target, Qt::KeepAspectRatio);
    m_fit = false;
    // m11 is the horizontal scale, equal to the vertical one as the ratio is kept. A scale of 2.5
    // is held as 250.
    m_factor = std::max(1, int(std::lround(transform().m11() * 100)));
}

void ImageView::SetPanMode(bool on)
{
    m_pan = on;
    setDragMode(on ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);
}

QRect ImageView::ShownRect() const
{
    if (!m_item)
        return {};
    const QRectF shown = mapToScene(viewport()->rect()).boundingRect();
    // toAlignedRect rounds outwards to whole pixels, so the result is clipped again to the
    // picture's own size.
    return shown.intersected(m_item->boundingRect()).toAlignedRect()
        .intersected(QRect(QPoint(0, 0), m_image.size()));
}

QImage ImageView::ShownPicture() const
{
    const QRect r = ShownRect();
    return r.isEmpty() ? QImage() : m_image.copy(r);
}

QRect ImageView::FitCentred(const QSize& page, const QSize& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0 || page.isEmpty())
        return {};
    // For a page of 1000 x 800 and a picture of 400 x 200 the ratios are 2.5 and 4, so 2.5 is
    // used: the picture becomes 1000 x 500 and stands at left 0, top 150.
    double scale = double(page.width()) / picture.width();
    const double down = double(page.height()) / picture.height();
    if (down < scale)
        scale = down;
    const int w = int(std::lround(picture.width() * scale));
    const int h = int(std::lround(picture.height() * scale));
    const int left = int(std::lround((page.width() - w) / 2.0));
    const int top = int(std::lround((page.height() - h) / 2.0));
    return QRect(left, top, w, h);
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (m_fit)
        ZoomExtents();
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button pans. m_banding stays false then, so the move and release also reach
    // the base class.
    if (m_pan && event->button() == Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    // Any button starts the rubber band under the cross pointer.
    m_banding = true;
    m_bandOrigin = event->position().toPoint();
    m_band->setGeometry(QRect(m_bandOrigin, QSize()));
    m_band->show();
    viewport()->setCursor(Qt::CrossCursor);
    event->accept();
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_banding) {
        m_band->setGeometry(QRect(m_bandOrigin, event->position().toPoint()).normalized());
        event->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_banding) {
        QGraphicsView::mouseReleaseEvent(event);
        if (m_pan)
            Q_EMIT ViewChanged();
        if (event->button() == Qt::RightButton)
            Q_EMIT RightButtonReleased(event->globalPosition().toPoint());
        return;
    }
    m_banding = false;
    m_band->hide();
    viewport()->unsetCursor();
    event->accept();
    if (event->button() == Qt::RightButton) {
        Q_EMIT RightButtonReleased(event->globalPosition().toPoint());
        return;
    }
    // A QRect of two points counts both corner pixels: press and release on one point give a width
    // of 1, and from x 10 to x 13 gives 4, which just passes kMinBand.
    const QRect band = QRect(m_bandOrigin, event->position().toPoint()).normalized();
    if (band.width() >= kMinBand && band.height() >= kMinBand) {
        ZoomToRect(band);
        viewport()->update();
        Q_EMIT ViewChanged();
    }
}
