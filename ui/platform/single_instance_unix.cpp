// The channel to the running copy: a Unix-domain socket in the runtime folder. Each connection of a
// later copy is a request to come to the front; the running copy answers one byte when its window came
// to the front, and closes the connection without a byte when it declines (its close has begun). Closing
// the listening socket at the close's start also ends the connections it has not taken yet.
#include "ui/platform/single_instance.h"

#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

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
    SocketListener(int fd, const QString &path, std::function<bool()> handOver)
        : m_fd(fd), m_path(path), m_handOver(std::move(handOver)), m_notifier(fd, QSocketNotifier::Read)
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
        std::vector<int> clients;
        int client;
        while ((client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0)
            clients.push_back(client);
        if (clients.empty())
            return;
        // Starts that came together are one request to the window.
        const bool taken = m_handOver && m_handOver();
        for (int c : clients) {
            if (taken) {
                // A start that gave up waiting has closed its end: no SIGPIPE for that.
                const char byte = 1;
                [[maybe_unused]] const ssize_t sent = ::send(c, &byte, 1, MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }

    int m_fd;
    QString m_path;
    std::function<bool()> m_handOver;
    QSocketNotifier m_notifier;
};

class SocketRequest : public SingleInstancePlatform::Request
{
public:
    explicit SocketRequest(int fd) : m_fd(fd) {}
    ~SocketRequest() override { ::close(m_fd); }

    Answer Wait(int waitMs) override
    {
        pollfd p = {m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMs);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            return Answer::Waiting;
        char byte = 0;
        const ssize_t n = ::recv(m_fd, &byte, 1, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return Answer::Waiting;
        // The connection ended without a byte: declined, or dropped by a close that had not taken it.
        return n == 1 ? Answer::Taken : Answer::Declined;
    }

private:
    int m_fd;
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

std::unique_ptr<QObject> SingleInstancePlatform::Listen(const QString &key, std::function<bool()> handOver)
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
    return std::make_unique<SocketListener>(fd, path, std::move(handOver));
}

std::unique_ptr<SingleInstancePlatform::Request> SingleInstancePlatform::Ask(const QString &key)
{
    sockaddr_un address;
    if (!ToAddress(SocketPath(key), address))
        return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    // No socket (no copy listens, or its close has begun), or one nobody listens at any more.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketRequest>(fd);
}
