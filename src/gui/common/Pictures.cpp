#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace melodrix {

namespace {

// Everything is drawn on a 24 x 24 grid and scaled.
void draw(QPainter& p, Picture picture, const QColor& c)
{
    QPen pen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (picture) {
    case Picture::Logo: {
        p.setBrush(c);
        p.drawEllipse(QRectF(3, 14, 8, 7));
        p.drawEllipse(QRectF(13, 12, 8, 7));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(10.5, 17), QPointF(10.5, 4));
        p.drawLine(QPointF(20.5, 15), QPointF(20.5, 2));
        p.drawLine(QPointF(10.5, 4), QPointF(20.5, 2));
        break;
    }
    case Picture::Home: {
        QPainterPath roof;
        roof.moveTo(3, 12);
        roof.lineTo(12, 4);
        roof.lineTo(21, 12);
        p.drawPath(roof);
        p.drawRect(QRectF(6, 11, 12, 9));
        p.drawLine(QPointF(12, 20), QPointF(12, 15));
        break;
    }
    case Picture::About:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.drawPoint(QPointF(12, 7.5));
        break;
    case Picture::Update: {
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 270 * 16);
        QPainterPath head;
        head.moveTo(19, 3);
        head.lineTo(19.5, 9);
        head.lineTo(14, 8);
        p.drawPath(head);
        break;
    }
    case Picture::Donate:
    case Picture::Support: {
        QPainterPath heart;
        heart.moveTo(12, 20);
        heart.cubicTo(2, 13, 2, 5, 7.5, 5);
        heart.cubicTo(10, 5, 12, 7, 12, 9);
        heart.cubicTo(12, 7, 14, 5, 16.5, 5);
        heart.cubicTo(22, 5, 22, 13, 12, 20);
        p.setBrush(picture == Picture::Donate ? c : Qt::NoBrush);
        p.drawPath(heart);
        break;
    }
    case Picture::Lyrics:
        p.drawRect(QRectF(5, 3, 14, 18));
        for (int y = 8; y <= 16; y += 4)
            p.drawLine(QPointF(8, y), QPointF(16, y));
        break;
    case Picture::Chords:
        p.drawRect(QRectF(5, 3, 14, 18));
        for (int x = 9; x <= 15; x += 3)
            p.drawLine(QPointF(x, 3), QPointF(x, 21));
        p.setBrush(c);
        p.drawEllipse(QPointF(9, 9), 1.5, 1.5);
        p.drawEllipse(QPointF(15, 14), 1.5, 1.5);
        break;
    case Picture::Songs:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
        break;
    case Picture::Online:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawEllipse(QRectF(8, 3, 8, 18));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        break;
    case Picture::More:
        for (int y : { 4, 13 })
            for (int x : { 4, 13 })
                p.drawRect(QRectF(x, y, 7, 7));
        break;
    case Picture::Save:
        p.drawRect(QRectF(4, 4, 16, 16));
        p.drawRect(QRectF(8, 4, 8, 5));
        p.drawRect(QRectF(7, 13, 10, 7));
        break;
    case Picture::Copy:
        p.drawRect(QRectF(8, 8, 12, 13));
        p.drawPolyline(QPolygonF({ QPointF(5, 16), QPointF(4, 16), QPointF(4, 3), QPointF(15, 3), QPointF(15, 5) }));
        break;
    case Picture::Watch:
    case Picture::Play: {
        if (picture == Picture::Watch)
            p.drawRoundedRect(QRectF(2, 5, 20, 14), 4, 4);
        QPainterPath tri;
        tri.moveTo(10, 8.5);
        tri.lineTo(16, 12);
        tri.lineTo(10, 15.5);
        tri.closeSubpath();
        p.setBrush(c);
        p.drawPath(tri);
        break;
    }
    case Picture::Add:
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        break;
    case Picture::Delete:
    case Picture::Remove:
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawRect(QRectF(6, 6, 12, 15));
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
        if (picture == Picture::Delete) {
            p.drawLine(QPointF(10, 10), QPointF(10, 17));
            p.drawLine(QPointF(14, 10), QPointF(14, 17));
        }
        break;
    case Picture::Edit: {
        QPainterPath pencil;
        pencil.moveTo(4, 20);
        pencil.lineTo(5, 15);
        pencil.lineTo(16, 4);
        pencil.lineTo(20, 8);
        pencil.lineTo(9, 19);
        pencil.closeSubpath();
        p.drawPath(pencil);
        break;
    }
    case Picture::Accept:
        p.drawPolyline(QPolygonF({ QPointF(4, 12), QPointF(10, 18), QPointF(20, 6) }));
        break;
    case Picture::Cancel:
        p.drawLine(QPointF(5, 5), QPointF(19, 19));
        p.drawLine(QPointF(19, 5), QPointF(5, 19));
        break;
    case Picture::Folder:
        p.drawPolygon(QPolygonF({ QPointF(3, 6), QPointF(9, 6), QPointF(11, 8), QPointF(21, 8), QPointF(21, 19),
            QPointF(3, 19) }));
        break;
    case Picture::Clean:
        p.drawLine(QPointF(17, 3), QPointF(11, 13));
        p.drawPolygon(QPolygonF({ QPointF(8, 12), QPointF(14, 15), QPointF(11, 21), QPointF(3, 17) }));
        break;
    case Picture::Search:
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
        break;
    }
}

} // namespace

QPixmap picturePixmap(Picture picture, int size, const QColor& color)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    draw(p, picture, color);
    return pixmap;
}

QIcon pictureIcon(Picture picture, const QColor& color)
{
    QIcon icon;
    for (int size : { 16, 24, 32, 48 })
        icon.addPixmap(picturePixmap(picture, size, color));
    QColor disabled = color;
    disabled.setAlpha(90);
    for (int size : { 16, 24, 32 })
        icon.addPixmap(picturePixmap(picture, size, disabled), QIcon::Disabled);
    // Checked buttons are drawn on the dark header colour.
    for (int size : { 16, 24, 32, 48 })
        icon.addPixmap(picturePixmap(picture, size, Qt::white), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace melodrix
