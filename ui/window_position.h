#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window goes at start, given the saved position of its frame and its size: the saved
// position itself when a screen shows enough of the title bar there to take hold of it with the
// mouse; otherwise (and when none was saved) the default 200, 200, moved inside the primary screen's
// available area when the window does not fit there at that place. A monitor unplugged since the last run or a
// hand-edited settings file must not open the window where nobody can see it.
QPoint PositionOnScreen(QPoint saved, QSize size);

// The same for given screens (their whole areas) and the primary screen's available area.
QPoint PositionOnScreens(QPoint saved, QSize size, const QList<QRect> &screens, const QRect &primaryAvailable);

// False where the windowing system neither tells a program where its window stands nor lets it place
// the window (Wayland): the position read at start is then kept as it was, and the window not moved.
bool PlatformPlacesWindows();
