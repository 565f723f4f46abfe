#include "ui/platform/session_loss.h"

#include <X11/ICE/ICElib.h>

namespace {

void (*g_save)() = nullptr;
IceIOErrorHandler g_next = nullptr;

// Qt's session management reads the manager's messages on the GUI thread and sets no handler of its own,
// so libICE's default ends the process. A handler that returned would leave Qt's notifier firing on the
// closed socket for the rest of the run: this one saves and then lets the default end the process.
void OnIceError(IceConn connection)
{
    if (g_save)
        g_save();
    if (g_next)
        g_next(connection);
}

} // namespace

void SaveBeforeSessionManagerLoss(void (*save)())
{
    g_save = save;
    if (!g_next) {
        g_next = IceSetIOErrorHandler(nullptr); // the default's address
        IceSetIOErrorHandler(&OnIceError);
    }
}
