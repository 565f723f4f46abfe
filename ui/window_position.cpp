#include "ui/window_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The frame is not known before the window is first shown; the title bar is taken as this high.
constexpr int kTitleBarHeight = 24;
// The least piece of the title bar a screen must show for the user to drag the window by it.
constexpr QSize kGrip(32, 8);

const QPoint kDefaultPosition(200, 200);

// No screen stands beyond the widest place Qt gives a widget, so a saved position past it is shown by
// none; and with it the window's edges stay well inside the integer range for the rectangles below.
bool WithinReach(QPoint saved)
{
    const auto reach = [](int c) { return c >= -QWIDGETSIZE_MAX && c <= QWIDGETSIZE_MAX; };
    return reach(saved.x()) && reach(saved.y());
}

} // namespace

QPoint PositionOnScreens(QPoint saved, QSize size, const QList<QRect> &screens, const QRect &primaryAvailable)
{
    // The default place is where the window goes when none was saved: it is taken only where the whole
    // window fits there (a small or scaled screen may be only 512 pixels high).
    size = size.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)).expandedTo(QSize(0, 0));
    if (saved != kDefaultPosition && WithinReach(saved)) {
        const QRect titleBar(saved, QSize(size.width(), kTitleBarHeight));
        const QSize grip = kGrip.boundedTo(titleBar.size());
        for (const QRect &screen : screens) {
            const QRect shown = screen.intersected(titleBar);
            if (shown.width() >= grip.width() && shown.height() >= grip.height())
                return saved;
        }
    }
    if (!primaryAvailable.isValid())
        return kDefaultPosition;
    // Right and bottom edges first, so that a screen smaller than the window shows its top left.
    const QSize frame(size.width(), size.height() + kTitleBarHeight);
    const int x =
        std::max(std::min(kDefaultPosition.x(), primaryAvailable.right() + 1 - frame.width()), primaryAvailable.left());
    const int y = std::max(std::min(kDefaultPosition.y(), primaryAvailable.bottom() + 1 - frame.height()),
                           primaryAvailable.top());
    return {x, y};
}

QPoint PositionOnScreen(QPoint saved, QSize size)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return saved;
    QList<QRect> screens;
    const QList<QScreen *> all = QGuiApplication::screens();
    for (const QScreen *screen : all)
        screens.append(screen->geometry());
    return PositionOnScreens(saved, size, screens, primary->availableGeometry());
}

bool PlatformPlacesWindows()
{
    // Qt's Wayland platforms are "wayland", "wayland-egl" and the like.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
