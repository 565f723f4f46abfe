#include "ui/platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

namespace {

// The folder's path as the same folder gives it whichever way it is written: links resolved in
// the part that exists (the data folder itself may not exist yet), the rest cleaned.
QString CanonicalFolder(const QString &folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString rest;
    QString existing = path;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.path();
        if (parent == existing)
            break;
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (!canonical.isEmpty())
        path = rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
#ifdef Q_OS_WIN
    path = path.toLower(); // one folder, whatever the case it is written in
#endif
    return path;
}

void BringToFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    // On X11 an activation carries the time of the last event this program saw, and the server
    // refuses one older than the activation of the program the user went on to: ours is old after
    // a while in the background. The request itself touches a property of the window, whose
    // notification brings the current time; the second request carries that.
    QTimer::singleShot(100, window, [window] {
        if (!window->isActiveWindow())
            window->activateWindow();
    });
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder) : m_key(KeyFor(dataFolder)) {}

SingleInstance::~SingleInstance()
{
    // The channel goes before the lock, so a copy that gets the lock next finds no listener of ours.
    m_listener.reset();
    m_lock.reset();
}

QString SingleInstance::KeyFor(const QString &dataFolder)
{
    const QByteArray digest =
        QCryptographicHash::hash(CanonicalFolder(dataFolder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tolvan-") + QString::fromLatin1(digest.left(24));
}

bool SingleInstance::TryStartFirst()
{
    const QString folder = SingleInstancePlatform::LockFolder();
    QDir().mkpath(folder);
    m_lock = std::make_unique<QLockFile>(folder + u'/' + m_key + QStringLiteral(".lock"));
    // A copy that runs for days keeps its lock; only one whose process is gone leaves a stale one.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return false;
        // No lock can be made here: the program runs as if it were the only copy.
        m_lock.reset();
        return true;
    }
    m_listener = SingleInstancePlatform::Listen(m_key, [this] {
        if (m_window)
            BringToFront(m_window);
    });
    return true;
}

void SingleInstance::SetWindow(QWidget *window)
{
    m_window = window;
}

void SingleInstance::RaiseRunning()
{
    // The running copy may have taken the lock a moment ago and not listen yet.
    SingleInstancePlatform::Notify(m_key, 3000);
}
