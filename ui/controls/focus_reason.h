#pragma once

#include <Qt>

// Focus coming back after a popup closed or the window was activated again returns to the control
// that had it; only tab, click, shortcut and the program move it between controls.
inline bool IsFocusFromAnotherControl(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}
