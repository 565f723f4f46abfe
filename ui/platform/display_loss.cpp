#include "ui/platform/display_loss.h"

#include "ui/platform/session_loss.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

// Qt 6.4 ends the process from its own platform code when the display connection breaks. The xcb
// platform's event dispatch on the GUI thread (QXcbConnection::processXcbEvents, and the Xlib I/O error
// handler Qt installs) prints "The X11 connection broke ..." and calls exit(1). The wayland platform's
// event threads (the GUI thread's dispatch, and the thread that dispatches frame callbacks) print "The
// Wayland connection broke ..." or "... experienced a fatal error" and call _exit(1) on the spot, which
// runs no atexit handler and no destructor, whichever thread sees the broken connection first. The one
// step every such end passes through, on whatever thread, is that warning, given to the message handler
// before the process ends: so the save hangs on the message handler. On the GUI thread it saves there and
// then, with every widget still standing; on another thread it hands the save to the GUI thread and holds
// its own thread (and so the end) until the save is written. An atexit handler would miss the _exit, and
// a record kept current at every change would still need this moment to be written.
namespace {

enum class State
{
    Off,
    Armed,
    Saving,
    Saved
};

// Qt's message handler is a plain function, called on any thread: the save it runs waits here.
std::function<void()> g_save;
QtMessageHandler g_next = nullptr;
QMutex g_mutex;
QWaitCondition g_done;
State g_state = State::Off;
bool g_handedOver = false;

// How long a thread about to end the process waits for the GUI thread's save: a hung GUI thread must
// not keep a process without a display from ending.
constexpr int kSaveWaitMs = 60000;

void SaveOnGuiThread()
{
    {
        const QMutexLocker lock(&g_mutex);
        if (g_state != State::Armed)
            return;
        g_state = State::Saving;
    }
    g_save();
    const QMutexLocker lock(&g_mutex);
    g_state = State::Saved;
    g_done.wakeAll();
}

void OnMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_next(type, context, message); // the reason the program ends stays in its log
    if (!DisplayLossSave::IsDisplayLossMessage(type, message))
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        SaveOnGuiThread();
        return;
    }
    QMutexLocker lock(&g_mutex);
    if (g_state == State::Off)
        return;
    if (!g_handedOver) {
        g_handedOver = true;
        QMetaObject::invokeMethod(app, &SaveOnGuiThread, Qt::QueuedConnection);
    }
    const QDeadlineTimer deadline(kSaveWaitMs);
    while (g_state != State::Saved && g_state != State::Off && !deadline.hasExpired())
        g_done.wait(&g_mutex, deadline);
}

} // namespace

DisplayLossSave::DisplayLossSave(std::function<void()> save)
{
    {
        const QMutexLocker lock(&g_mutex);
        g_save = std::move(save);
        g_state = State::Armed;
        g_handedOver = false;
    }
    g_next = qInstallMessageHandler(OnMessage);
    SaveBeforeSessionManagerLoss(&SaveOnGuiThread);
}

DisplayLossSave::~DisplayLossSave()
{
    SaveBeforeSessionManagerLoss(nullptr);
    qInstallMessageHandler(g_next);
    const QMutexLocker lock(&g_mutex);
    g_state = State::Off;
    g_save = nullptr;
    g_done.wakeAll();
}

bool DisplayLossSave::IsDisplayLossMessage(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg &&
           (message.startsWith(QLatin1String("The X11 connection broke")) ||
            message.startsWith(QLatin1String("The Wayland connection broke")) ||
            message.startsWith(QLatin1String("The Wayland connection experienced a fatal error")));
}
