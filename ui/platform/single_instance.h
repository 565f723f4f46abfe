#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLockFile;

// One running copy of the program per data folder. Each copy saves its whole base at close, so two
// copies over one folder would lose what the one that closed first added. A later start brings the
// running copy's window to the front and ends without reading or writing the data folder.
//
// The lock and the channel to the running copy live in the per-user runtime folder (the temporary
// folder on Windows), named after the data folder's path: the data folder itself may not exist yet.
// A lock left by a copy that is no longer running (a crash, a kill) does not count.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &dataFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the lock; true when no other copy runs over the folder (also when no lock can be made
    // at all: that must not keep the program from starting). The first copy then listens for later
    // ones at once, so that a start while its window is still being made is not lost.
    bool TryStartFirst();
    // The first copy's window, brought to the front at every later start.
    void SetWindow(QWidget *window);
    // A later copy: asks the running one to bring its window to the front.
    void RaiseRunning();

    // The name the lock and the channel are known by: "tolvan-" and a digest of the folder's path.
    static QString KeyFor(const QString &dataFolder);

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QObject> m_listener;
    QPointer<QWidget> m_window;
};

// Platform parts (single_instance_unix.cpp, single_instance_win.cpp).
namespace SingleInstancePlatform {
// The per-user folder for the lock.
QString LockFolder();
// Listens for later copies under key and calls raise for each; listening ends with the object.
// Null when the channel cannot be made.
std::unique_ptr<QObject> Listen(const QString &key, std::function<void()> raise);
// Tells the copy listening under key to come to the front, waiting at most timeoutMs for it to
// listen; false when none answered. Lets that copy take the foreground from this one.
bool Notify(const QString &key, int timeoutMs);
} // namespace SingleInstancePlatform
