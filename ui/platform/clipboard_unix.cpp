#include "ui/platform/clipboard.h"

#include "text/codec.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

// Last, for its macros (None, Bool, Status) must not meet the headers above.
#include <X11/Xlib.h>

extern char **environ;

namespace {

// The data of the last SetClipboardText; Qt deletes it when the clipboard gets other data, ours or
// another program's.
QPointer<QMimeData> g_ourText;

// How long the end of the program waits for the keeper to take the clipboard over.
constexpr int kKeeperAnswerMs = 5000;

xcb_window_t SelectionOwner(xcb_connection_t *c, const char *selection)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(selection)), selection), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE; // an atom nobody interned: no program has ever owned that selection
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr), &std::free);
    return owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
}

// A window that this connection made (every id the server gives a client carries that client's base).
bool MadeByConnection(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    return window != XCB_WINDOW_NONE && (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

// The keeper: beside the program in the build tree, in the libexec folder once installed.
QString KeeperPath()
{
    const QString name = QStringLiteral("tolvan-clipboard");
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &path : {here.filePath(name), here.filePath(QStringLiteral(TOLVAN_LIBEXEC_FROM_BIN "/") + name),
                                QStringLiteral(TOLVAN_LIBEXEC_DIR "/") + name}) {
        if (QFileInfo(path).isExecutable())
            return QDir::cleanPath(path);
    }
    return {};
}

// Starts the keeper in a session of its own, hands it the text and waits until it has taken the
// clipboard or has given up. The keeper takes it only with the time stamp we took it with, which it asks
// us for: so the event loop runs while we wait.
void StartKeeper(const QString &path, xcb_window_t owner, const QByteArray &utf8, const char *display)
{
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Its own session: no terminal's Ctrl+C or hang-up meant for us reaches it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string program = QFile::encodeName(path).toStdString();
    const std::string ownerArg = "0x" + QByteArray::number(owner, 16).toStdString();
    char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>(ownerArg.c_str()), nullptr};
    // The display we are connected to, also when it came from -display rather than DISPLAY.
    std::vector<std::string> envStrings;
    for (char **e = environ; *e; ++e)
        if (!display || std::strncmp(*e, "DISPLAY=", 8) != 0)
            envStrings.emplace_back(*e);
    if (display)
        envStrings.push_back(std::string("DISPLAY=") + display);
    std::vector<char *> envp;
    for (std::string &s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return;
    }

    // A keeper that died early must not end us with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    for (qsizetype done = 0; done < utf8.size();) {
        const ssize_t n = ::write(in[1], utf8.constData() + done, size_t(utf8.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(in[1]);

    {
        QEventLoop loop;
        QSocketNotifier answer(out[0], QSocketNotifier::Read);
        QObject::connect(&answer, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QTimer::singleShot(kKeeperAnswerMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ::close(out[0]);
}

} // namespace

bool SetClipboardText(const QByteArray &text)
{
    // Qt writes text as it is here; only its Windows backend would turn LF into CR LF.
    auto *data = new QMimeData;
    data->setText(DecodeText(text));
    g_ourText = data;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    // Qt keeps the data and says it owns the clipboard whatever the display server did: ask the server.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        return MadeByConnection(x11->connection(), SelectionOwner(x11->connection(), "CLIPBOARD"));
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Wayland: the compositor takes the clipboard only from the window with the keyboard focus and
        // says nothing when it refuses; without a seat Qt sets nothing at all.
        return QGuiApplication::focusWindow() && clipboard->ownsClipboard();
    }
    return clipboard->mimeData() == data;
}

void KeepClipboardAfterExit()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!g_ourText || !clipboard->ownsClipboard() || clipboard->mimeData() != g_ourText)
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return; // not X11: Wayland keeps or drops the clipboard as its compositor does
    // The X server has gone (its clipboard with it): nothing to hand on, and no event loop may run,
    // since Qt's dispatch ends the process on a broken connection.
    if (xcb_connection_has_error(c))
        return;
    // A clipboard manager takes the text from Qt as the application ends.
    if (SelectionOwner(c, "CLIPBOARD_MANAGER") != XCB_WINDOW_NONE)
        return;
    // Qt learns of a loss only when it handles the event: ask the server.
    const xcb_window_t owner = SelectionOwner(c, "CLIPBOARD");
    if (!MadeByConnection(c, owner))
        return;
    const QString keeper = KeeperPath();
    if (keeper.isEmpty())
        return;
    const char *display = x11->display() ? XDisplayString(x11->display()) : nullptr;
    StartKeeper(keeper, owner, g_ourText->text().toUtf8(), display);
}
