#pragma once

#include <QtGlobal>

#include <functional>

// While the object lives, `save` runs once when the display server goes away under the program (the X
// server dies or is killed, the Wayland compositor ends): Qt's xcb and wayland platforms then end the
// process at once, with no close and no return from the event loop, and the run would be lost. It runs
// on the window's thread, before the process ends; nothing of the display may be used by then. The same
// when the connection to the X11 session manager breaks, which libICE answers with exit(1).
class DisplayLossSave
{
public:
    explicit DisplayLossSave(std::function<void()> save);
    ~DisplayLossSave();
    DisplayLossSave(const DisplayLossSave &) = delete;
    DisplayLossSave &operator=(const DisplayLossSave &) = delete;

    // Whether a message Qt prints is its report of the display server gone.
    static bool IsDisplayLossMessage(QtMsgType type, const QString &message);
};
