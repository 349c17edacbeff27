#pragma once
// The preview of a PrintSurface: shows the surface's shown page at its zoom
// (100 = actual size on this screen), scrollable, and paints only that page.
// It follows the surface's preview-change event.

#include <QAbstractScrollArea>
#include <QPointer>

class PrintSurface;

class PrintPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PrintPreview(QWidget* parent = nullptr);
    void setSurface(PrintSurface* surface);
    PrintSurface* surface() const { return m_surface; }
    // The page's size on screen at the present zoom, in pixels.
    QSize pageSizeOnScreen() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    QPointer<PrintSurface> m_surface;
};
