#pragma once
// An image viewer: one picture in a graphics view that is either fitted into
// the view (fit mode) or shown at a zoom factor in per cent of its own size
// (zoom mode). The factor is held apart from what a fit shows, so that
// zooming after a fit starts from the held factor. Dragging with the mouse
// draws a rubber band and zooms so that the dragged rectangle fills the view;
// in pan mode dragging moves the picture instead. The right button's release
// is reported (for a popup menu) instead of zooming.

#include <QGraphicsView>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QGraphicsPixmapItem;
class QRubberBand;

class ImageView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    ~ImageView() override;

    // Loads the first picture of the file at its own colour depth and fits
    // it. False, with the view emptied and the reader's complaint in
    // `error`, when the file cannot be read as a picture.
    bool Load(const QString& path, QString* error = nullptr);
    void Clear();
    bool HasImage() const { return !m_image.isNull(); }
    QSize ImageSize() const { return m_image.size(); }
    const QImage& Image() const { return m_image; }

    // The held zoom factor in per cent (100 after a load).
    int ZoomFactor() const { return m_factor; }
    // Zoom mode at `percent` (at least 1), around the centre of what shows now.
    void SetZoomFactor(int percent);
    // Fit mode: the whole picture in the view; the held factor is kept.
    void ZoomExtents();
    bool IsFitMode() const { return m_fit; }
    // Zoom mode showing the part of the picture under `viewportRect` (view
    // coordinates) as large as fits the view; the factor becomes the scale shown.
    void ZoomToRect(const QRect& viewportRect);

    bool PanMode() const { return m_pan; }
    void SetPanMode(bool on);

    // The part of the picture that the view shows, in picture pixels
    // (clipped to the picture; empty without one).
    QRect ShownRect() const;
    // That part as a picture of its own.
    QImage ShownPicture() const;

    // The rectangle in which a picture of `picture` pixels stands on a page
    // of `page` pixels: scaled by the smaller of the two ratios (width, then
    // height), rounded, and centred by half the spare room on each axis.
    static QRect FitCentred(const QSize& page, const QSize& picture);

Q_SIGNALS:
    // The right mouse button was released over the view (global position).
    void RightButtonReleased(const QPoint& globalPos);
    // The view changed its mode, factor or shown part through the mouse.
    void ViewChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyZoom(double scale);

    QImage m_image;
    QGraphicsPixmapItem* m_item = nullptr;
    int m_factor = 100;
    bool m_fit = true;
    bool m_pan = false;
    QRubberBand* m_band = nullptr;
    QPoint m_bandOrigin;
    bool m_banding = false;
};
