#include "ui/platform/display_loss.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

// Qt 6.4 ends the process from its own platform code when the display connection breaks: the xcb
// platform's event dispatch on the GUI thread (QXcbConnection::processXcbEvents, and Xlib's I/O error
// handler that Qt installs) prints "The X11 connection broke ..." and calls exit(1); the wayland platform
// (QWaylandDisplay::checkError, reached on the GUI thread from its dispatch and from its reading thread's
// queued error signal) prints "The Wayland connection broke ..." or "... experienced a fatal error" and
// calls _exit(1), which runs no atexit handler or destructor. The one step both ends pass through is
// that warning, given to the message handler on the GUI thread while every widget still stands and
// before the process ends: so the save runs in the message handler. An atexit handler would miss
// Wayland's _exit; a record kept current at every change would still need this moment to be written.
namespace {

std::function<void()> g_save;
QtMessageHandler g_next = nullptr;
bool g_saved = false;

void OnMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_next(type, context, message); // the reason the program ends stays in its log
    if (g_saved || !g_save || !DisplayLossSave::IsDisplayLossMessage(type, message))
        return;
    // The widgets belong to the GUI thread; Qt 6.4 reports the loss there, and elsewhere nothing is saved.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    g_saved = true;
    g_save();
}

} // namespace

DisplayLossSave::DisplayLossSave(std::function<void()> save)
{
    g_save = std::move(save);
    g_saved = false;
    g_next = qInstallMessageHandler(OnMessage);
}

DisplayLossSave::~DisplayLossSave()
{
    qInstallMessageHandler(g_next);
    g_save = nullptr;
}

bool DisplayLossSave::IsDisplayLossMessage(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg && (message.startsWith(QLatin1String("The X11 connection broke")) ||
                                    message.startsWith(QLatin1String("The Wayland connection broke")) ||
                                    message.startsWith(QLatin1String("The Wayland connection experienced a fatal error")));
}
