#include "ui/platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <QWidget>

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
    return path;
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder)
    : m_folder(CanonicalFolder(dataFolder)), m_key(KeyFor(dataFolder))
{
}

SingleInstance::~SingleInstance()
{
    // The channel goes before the lock, so a copy that gets the lock next finds no listener of ours.
    m_listener.reset();
    m_lock.reset();
}

QString SingleInstance::KeyFor(const QString &dataFolder)
{
    QString path = CanonicalFolder(dataFolder);
#ifdef Q_OS_WIN
    path = path.toLower(); // one folder, whatever the case it is written in
#endif
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tolvan-") + QString::fromLatin1(digest.left(24));
}

QString SingleInstance::LockFileIn(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("tolvan.lock"));
}

SingleInstance::Start SingleInstance::Begin()
{
    // Beside the data. Made now rather than at the first save, the folder is at most empty for a while:
    // the close of the copy that owns it saves into it in any case. Its name keeps the case it is given in.
    if (QDir().mkpath(m_folder)) {
        switch (LockOrHandOver(LockFileIn(m_folder))) {
        case Held::Locked:
            Listen();
            return Start::First;
        case Held::HandedOver:
            return Start::HandedOver;
        case Held::Hung:
            return Start::Unlocked;
        case Held::NoLock:
            break;
        }
    }
    // The data folder's place takes no lock (read only, full): a lock in the runtime folder still keeps
    // the later starts there to this copy, which owns no file.
    const QString folder = SingleInstancePlatform::LockFolder();
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        switch (LockOrHandOver(folder + u'/' + m_key + QStringLiteral(".lock"))) {
        case Held::Locked:
            Listen();
            return Start::Unlocked;
        case Held::HandedOver:
            return Start::HandedOver;
        case Held::Hung:
        case Held::NoLock:
            return Start::Unlocked;
        }
    }
    // No lock anywhere: a copy that listens still takes this start; without one, this copy runs owning no file.
    if (const auto request = SingleInstancePlatform::Ask(m_folder, m_key)) {
        const QDeadlineTimer hung(kHungMs);
        SingleInstancePlatform::Request::Answer answer;
        while ((answer = request->Wait(100)) == SingleInstancePlatform::Request::Answer::Waiting &&
               !hung.hasExpired()) {
        }
        if (answer == SingleInstancePlatform::Request::Answer::Taken)
            return Start::HandedOver;
    }
    return Start::Unlocked;
}

SingleInstance::Held SingleInstance::LockOrHandOver(const QString &lockFile)
{
    m_lock = std::make_unique<QLockFile>(lockFile);
    // A copy that runs for days keeps its lock; only one whose process is gone leaves a stale one.
    m_lock->setStaleLockTime(0);

    const QDeadlineTimer hung(kHungMs);
    std::unique_ptr<SingleInstancePlatform::Request> request;
    for (;;) {
        if (m_lock->tryLock(0))
            return Held::Locked;
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_lock.reset();
            return Held::NoLock;
        }
        // The copy holding the lock may have taken it a moment ago and not listen yet, or be closing
        // and listen no more, or have no channel at all: either way this start asks again until it gets
        // the lock, or the copy has answered nothing for kHungMs.
        if (!request)
            request = SingleInstancePlatform::Ask(m_folder, m_key);
        if (request) {
            switch (request->Wait(100)) {
            case SingleInstancePlatform::Request::Answer::Taken:
                m_lock.reset();
                return Held::HandedOver;
            case SingleInstancePlatform::Request::Answer::Declined:
                request.reset();
                QThread::msleep(50);
                break;
            case SingleInstancePlatform::Request::Answer::Waiting:
                break;
            }
        } else {
            QThread::msleep(50);
        }
        if (hung.hasExpired()) {
            m_lock.reset();
            return Held::Hung;
        }
    }
}

void SingleInstance::Listen()
{
    m_listener = SingleInstancePlatform::Listen(m_folder, m_key, [this] { return m_handOver && m_handOver(); });
}

void SingleInstance::SetHandOver(std::function<bool()> handOver)
{
    m_handOver = std::move(handOver);
}

void SingleInstance::EndHandOvers()
{
    m_listener.reset();
    m_handOver = nullptr;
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
