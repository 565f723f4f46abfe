// The channel to the running copy: a Unix-domain socket in the runtime folder. A later copy only
// connects and closes; each connection is a request to come to the front.
#include "ui/platform/single_instance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString SocketPath(const QString &key)
{
    return SingleInstancePlatform::LockFolder() + u'/' + key + QStringLiteral(".socket");
}

bool ToAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray encoded = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

class SocketListener : public QObject
{
public:
    SocketListener(int fd, const QString &path, std::function<void()> raise)
        : m_fd(fd), m_path(path), m_raise(std::move(raise)), m_notifier(fd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &SocketListener::Accept);
    }
    ~SocketListener() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
        QFile::remove(m_path);
    }

private:
    void Accept()
    {
        bool any = false;
        int client;
        while ((client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
            ::close(client);
            any = true;
        }
        if (any && m_raise)
            m_raise();
    }

    int m_fd;
    QString m_path;
    std::function<void()> m_raise;
    QSocketNotifier m_notifier;
};

} // namespace

QString SingleInstancePlatform::LockFolder()
{
    // Per user and private ($XDG_RUNTIME_DIR); Qt makes one under the temporary folder without it.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return folder;
}

std::unique_ptr<QObject> SingleInstancePlatform::Listen(const QString &key, std::function<void()> raise)
{
    const QString path = SocketPath(key);
    sockaddr_un address;
    if (!ToAddress(path, address))
        return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    // Whoever holds the lock owns the name; a socket left by a copy that died is in the way.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketListener>(fd, path, std::move(raise));
}

bool SingleInstancePlatform::Notify(const QString &key, int timeoutMs)
{
    sockaddr_un address;
    if (!ToAddress(SocketPath(key), address))
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        if (connected)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
