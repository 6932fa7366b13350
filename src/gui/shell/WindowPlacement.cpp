/*
 * Fits a window's stored or designed rectangle to the screens present now, and stores it again for
 * the next time. place reads the record through load, looks up its screen by name and corrects the
 * rectangle with keptInside; without a usable record it centres the designed size on the window's
 * own screen. The rectangles handed around are client areas, and the frame travels beside them as
 * margins. Those margins are zero until the window has been shown, so keepOnScreen repeats the fit
 * once they are known.
 */
#include "WindowPlacement.h"

#include "platform/Settings.h"
#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace melodrix {

WindowPlacement::WindowPlacement(SettingsStore& store)
    : m_store(store)
{
}

QString WindowPlacement::geometryKey()
{
    return Settings::keyName(Settings::WindowGeometry);
}

QString WindowPlacement::maximizedKey()
{
    return Settings::keyName(Settings::WindowMaximized);
}

QString WindowPlacement::screenKey()
{
    return Settings::keyName(Settings::WindowScreen);
}

std::optional<WindowPlacement::Saved> WindowPlacement::load() const
{
    // "x,y,width,height"
    const QStringList parts = m_store.value(geometryKey()).split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    Saved saved;
    saved.geometry = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    saved.maximized = m_store.value(maximizedKey()) == u"1";
    saved.screen = m_store.value(screenKey());
    // Negative x and y pass, since a screen left of or above the primary one has such coordinates.
    if (saved.geometry.width() <= 0 || saved.geometry.height() <= 0 || saved.screen.isEmpty())
        return std::nullopt;
    return saved;
}

void WindowPlacement::save(const QWidget& window)
{
    const bool maximized = window.isMaximized();
    // While the window is maximised, geometry() is the maximised area; normalGeometry() is the one
    // it returns to.
    const QRect normal = maximized ? window.normalGeometry() : window.geometry();
    const QScreen* screen = window.screen();
    // Leaving before the first write keeps the earlier record whole.
    if (!normal.isValid() || !screen)
        return;
    m_store.setValue(geometryKey(),
        QStringLiteral("%1,%2,%3,%4").arg(normal.x()).arg(normal.y()).arg(normal.width()).arg(normal.height()));
    m_store.setValue(maximizedKey(), maximized ? QStringLiteral("1") : QStringLiteral("0"));
    m_store.setValue(screenKey(), screen->name());
}

QScreen* WindowPlacement::screenNamed(const QString& name)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.begin(), screens.end(), [&](QScreen* s) { return s->name() == name; });
    return found == screens.end() ? nullptr : *found;
}

QRect WindowPlacement::keptInside(QRect wanted, const QRect& available, QSize minimum, QMargins frame)
{
    const QSize room(available.width() - frame.left() - frame.right(),
        available.height() - frame.top() - frame.bottom());
    // The minimum is applied last, so it wins over the room. With 1920x1080 available at 0,0 and a
    // frame of 8, 31, 8, 8, the room is 1904x1041: a wanted 2000x900 at 100,100 becomes 1904x900
    // and is then moved left to x = 8.
    wanted.setSize(wanted.size().boundedTo(room).expandedTo(minimum));
    // Inside from the right and the bottom first, so that a window larger than the room
    // keeps its top-left corner, and with it its title bar, on the screen.
    const QRect inner = available.marginsRemoved(frame);
    if (wanted.right() > inner.right())
        wanted.moveRight(inner.right());
    if (wanted.bottom() > inner.bottom())
        wanted.moveBottom(inner.bottom());
    if (wanted.left() < inner.left())
        wanted.moveLeft(inner.left());
    if (wanted.top() < inner.top())
        wanted.moveTop(inner.top());
    return wanted;
}

QRect WindowPlacement::centred(QSize wanted, const QRect& available, QSize minimum, QMargins frame)
{
    // The frame is added before centring, so the window is centred as it is seen, title bar
    // included: 1000x700 in a frame of 8, 31, 8, 8 is centred as 1016x739.
    QRect outer(QPoint(), wanted.boundedTo(available.size().shrunkBy(frame)).expandedTo(minimum).grownBy(frame));
    outer.moveCenter(available.center());
    return keptInside(outer.marginsRemoved(frame), available, minimum, frame);
}

void WindowPlacement::place(QWidget& window, QSize designed, bool remembered) const
{
    const QSize minimum = window.minimumSize();
    const QMargins frame = frameOf(window);
    if (const std::optional<Saved> saved = remembered ? load() : std::nullopt) {
        QScreen* screen = screenNamed(saved->screen);
        // A record whose rectangle lies wholly off its screen, say after the screens were
        // rearranged, falls through to the designed size.
        if (screen && screen->geometry().intersects(saved->geometry)) {
            window.setGeometry(keptInside(saved->geometry, screen->availableGeometry(), minimum, frame));
            // The normal geometry is set first, so that leaving the maximised state returns to it.
            if (saved->maximized)
                window.setWindowState(window.windowState() | Qt::WindowMaximized);
            return;
        }
    }
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    window.setGeometry(centred(designed, screen->availableGeometry(), minimum, frame));
}

void WindowPlacement::keepOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect kept
        = keptInside(window.geometry(), screen->availableGeometry(), window.minimumSize(), frameOf(window));
    if (kept != window.geometry())
        window.setGeometry(kept);
}

QMargins WindowPlacement::frameOf(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return { inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom() };
}

} // namespace melodrix
