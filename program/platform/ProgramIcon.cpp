#include "ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace tavir {
namespace {

QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);   // drawn on a 64 x 64 grid
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // The links: each parent to the offspring below.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 20), QPointF(32, 44));
    p.drawLine(QPointF(46, 20), QPointF(32, 44));
    // Sire a square, dam a circle, offspring a filled circle.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(0x1B, 0x5E, 0x20));
    p.drawRect(QRectF(9, 11, 18, 18));
    p.drawEllipse(QPointF(46, 20), 9.5, 9.5);
    p.setBrush(QColor(0xFF, 0xC1, 0x07));
    p.drawEllipse(QPointF(32, 46), 10, 10);
    return pm;
}

} // namespace

const QIcon& programIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128}) i.addPixmap(drawIcon(size));
        return i;
    }();
    return icon;
}

} // namespace tavir
