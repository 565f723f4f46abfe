// The channel to the running copy: a local socket (QLocalServer) beside the lock in the data folder, so
// that a start in another session over the same home reaches it too; in the runtime folder where the data
// folder takes none (its path too long for a socket, a file system without sockets). Each connection of a
// later copy is a request to come to the front; the running copy answers one byte when its window came to
// the front, and closes the connection without a byte when it declines (its close has begun). Closing the
// server at the close's start removes the socket and ends the connections it has not taken yet.
#include "ui/platform/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <vector>

namespace {

// Where the channel may be, in the order a copy tries to listen and a later one to connect.
QStringList SocketPaths(const QString &dataFolder, const QString &key)
{
    QStringList paths{QDir(dataFolder).filePath(QStringLiteral("tolvan.socket"))};
    const QString runtime = SingleInstancePlatform::LockFolder();
    if (!runtime.isEmpty())
        paths.append(runtime + u'/' + key + QStringLiteral(".socket"));
    return paths;
}

class SocketListener : public QObject
{
public:
    explicit SocketListener(std::function<bool()> handOver) : m_handOver(std::move(handOver))
    {
        // The socket file gets mode 0700 (made in a private folder and moved in place): on Linux a connection
        // needs write access to it, so only this user reaches the channel, whatever the folder's mode.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        connect(&m_server, &QLocalServer::newConnection, this, &SocketListener::Accept);
    }

    bool Listen(const QString &path)
    {
        // Whoever holds the lock owns the name; a socket left by a copy that died is in the way.
        QLocalServer::removeServer(path);
        return m_server.listen(path);
    }

private:
    void Accept()
    {
        std::vector<QLocalSocket *> clients;
        while (QLocalSocket *client = m_server.nextPendingConnection())
            clients.push_back(client);
        if (clients.empty())
            return;
        // Starts that came together are one request to the window.
        const bool taken = m_handOver && m_handOver();
        for (QLocalSocket *client : clients) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            if (taken) {
                const char byte = 1;
                client->write(&byte, 1);
                client->disconnectFromServer();
            } else {
                client->abort();
                client->deleteLater();
            }
        }
    }

    std::function<bool()> m_handOver; // the window's answer to a start (see SingleInstance::m_handOver)
    QLocalServer m_server;
};

class SocketRequest : public SingleInstancePlatform::Request
{
public:
    bool Connect(const QString &path)
    {
        m_socket.connectToServer(path);
        return m_socket.waitForConnected(1000);
    }

    Answer Wait(int waitMs) override
    {
        if (m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(waitMs)) {
            char byte = 0;
            if (m_socket.read(&byte, 1) == 1)
                return Answer::Taken;
        }
        // The connection ended without a byte: declined, or dropped by a close that had not taken it.
        return m_socket.state() == QLocalSocket::ConnectedState ? Answer::Waiting : Answer::Declined;
    }

private:
    QLocalSocket m_socket;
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

std::unique_ptr<QObject> SingleInstancePlatform::Listen(const QString &dataFolder, const QString &key,
                                                        std::function<bool()> handOver)
{
    auto listener = std::make_unique<SocketListener>(std::move(handOver));
    for (const QString &path : SocketPaths(dataFolder, key)) {
        if (listener->Listen(path))
            return listener;
    }
    return nullptr;
}

std::unique_ptr<SingleInstancePlatform::Request> SingleInstancePlatform::Ask(const QString &dataFolder,
                                                                             const QString &key)
{
    // No socket (no copy listens, or its close has begun), or one nobody listens at any more: the next place.
    for (const QString &path : SocketPaths(dataFolder, key)) {
        auto request = std::make_unique<SocketRequest>();
        if (request->Connect(path))
            return request;
    }
    return nullptr;
}
