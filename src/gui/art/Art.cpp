/*
 * Turns SVG text into pixmaps and icons, sharp at the pixel density of the place they are drawn.
 * Sources come by path from artSource(), may pass through recoloured(), and go to drawArt() for a
 * pixmap or artIcon() for an icon. Both ways end in render(), which counts in physical pixels;
 * drawArt() and the icon engine's paint() then set the density on the result.
 */
#include "Art.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

// Resources of a static library are registered by name, from the global namespace.
static void registerArt()
{
    Q_INIT_RESOURCE(art);
}

namespace melodrix {

namespace {

    // The match is on bytes: 28, 55, 9c are 40, 85, 156 in hexadecimal, and a drawing that writes
    // this blue another way keeps it.
    constexpr QByteArrayView ink("#28559c");

    qreal screenDensity()
    {
        return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    }

    QPixmap render(const QByteArray& svg, QSize pixels, qreal opacity)
    {
        QPixmap pixmap(pixels);
        // A new pixmap holds undefined pixels, and the margins left by keeping the proportions are
        // never painted.
        pixmap.fill(Qt::transparent);
        QSvgRenderer renderer(svg);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        QPainter painter(&pixmap);
        painter.setOpacity(opacity);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        return pixmap;
    }

    class SvgIconEngine final : public QIconEngine {
    public:
        SvgIconEngine(QByteArray normal, QByteArray checked, std::optional<qreal> disabledOpacity)
            : m_normal(std::move(normal))
            , m_checked(std::move(checked))
            , m_disabledOpacity(disabledOpacity)
        {
        }

        QIconEngine* clone() const override { return new SvgIconEngine(*this); }

        void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
        {
            // A 24 by 24 rectangle at density 1.5 is rendered as 36 by 36 pixels, which the ratio
            // set below brings back to 24.
            const qreal density = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            QPixmap pm = pixmap(rect.size() * density, mode, state);
            pm.setDevicePixelRatio(density);
            painter->drawPixmap(rect, pm);
        }

        QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
        {
            const QByteArray& svg = state == QIcon::On && !m_checked.isEmpty() ? m_checked : m_normal;
            if (mode != QIcon::Disabled)
                return render(svg, size, 1.0);
            if (m_disabledOpacity)
                return render(svg, size, *m_disabledOpacity);
            // Greying by the style needs a QApplication; without one the drawing stays at full
            // strength.
            QPixmap normal = render(svg, size, 1.0);
            if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = QApplication::palette();
                return app->style()->generatedIconPixmap(QIcon::Disabled, normal, &option);
            }
            return normal;
        }

    private:
        QByteArray m_normal;
        QByteArray m_checked;
        std::optional<qreal> m_disabledOpacity;
    };

} // namespace

QByteArray artSource(const QString& path)
{
    static QHash<QString, QByteArray> cache;
    // Must come before the first file is opened: a failed read is cached as empty and not tried
    // again.
    static const bool registered = (registerArt(), true);
    Q_UNUSED(registered);
    auto found = cache.constFind(path);
    if (found != cache.constEnd())
        return *found;
    QFile file(path);
    const QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    cache.insert(path, svg);
    return svg;
}

QByteArray recoloured(QByteArray svg, const QColor& colour)
{
    // HexRgb drops the alpha, so a translucent colour needs its alpha passed as opacity when
    // drawing.
    return svg.replace(ink, colour.name(QColor::HexRgb).toLatin1());
}

QPixmap drawArt(const QByteArray& svg, QSize size, qreal opacity)
{
    const qreal density = screenDensity();
    QPixmap pixmap = render(svg, (QSizeF(size) * density).toSize(), opacity);
    pixmap.setDevicePixelRatio(density);
    return pixmap;
}

QIcon artIcon(const QByteArray& svg, const QByteArray& checked, std::optional<qreal> disabledOpacity)
{
    return QIcon(new SvgIconEngine(svg, checked, disabledOpacity));
}

} // namespace melodrix
