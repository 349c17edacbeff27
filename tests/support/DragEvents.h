#pragma once
// A drag as the pointer takes it across an item view: what `mime` carries
// comes into the view at the first point, moves over every point and is
// dropped at the last. True when the view took the drop.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QList>
#include <QMimeData>
#include <QPoint>

namespace testsupport {

inline bool dragAlong(QAbstractItemView* view, QMimeData* mime, const QList<QPoint>& points)
{
    QWidget* port = view->viewport();
    QDragEnterEvent enter(points.first(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &enter);
    for (const QPoint& p : points) {
        QDragMoveEvent move(p, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
    }
    QDropEvent drop(QPointF(points.last()), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &drop);
    return drop.isAccepted();
}

} // namespace testsupport
