#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QScreen;
class QWidget;

namespace melodrix {

class SettingsStore;

// Where the main window opens and what it remembers of it: its size and place (the
// normal ones, also while maximised), whether it was maximised, and the screen it was on,
// in the settings store under "Window/". The remembered place is used only while that
// screen is still there; otherwise, and the first time, the window opens in the middle of
// its screen at its designed size, or smaller where the screen has less room.
class WindowPlacement final {
public:
    struct Saved {
        QRect geometry; // the window's client area in screen coordinates
        bool maximized = false;
        QString screen;
    };

    explicit WindowPlacement(SettingsStore& store);

    // What the last closing stored, when all of it is there and sound.
    std::optional<Saved> load() const;
    // Throws Error when the store cannot take it.
    void save(const QWidget& window);

    // Places a window that is not shown yet: where it was left (when `remembered` and the
    // store has it), or as designed.
    void place(QWidget& window, QSize designed, bool remembered) const;
    // Moves and shrinks a shown window, whose frame is known by now, to show whole on
    // its screen; a maximised or full-screen one is left alone.
    static void keepOnScreen(QWidget& window);

    // The client area of a window that should show whole inside `available`: `wanted`
    // shrunk to the room (never below `minimum`) and moved inside it.
    static QRect keptInside(QRect wanted, const QRect& available, QSize minimum, QMargins frame);
    // The same, centred in `available`.
    static QRect centred(QSize wanted, const QRect& available, QSize minimum, QMargins frame);

    static QString geometryKey();
    static QString maximizedKey();
    static QString screenKey();

private:
    static QScreen* screenNamed(const QString& name);
    // The room the window system's frame takes around the client area (none before the
    // window is first shown).
    static QMargins frameOf(const QWidget& window);

    SettingsStore& m_store;
};

} // namespace melodrix
