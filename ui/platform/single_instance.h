#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
class QWidget;

// One running copy of the program per data folder. Each copy saves its whole base at close, so two
// copies over one folder would lose what the one that closed first added. A later start hands over to
// the running copy, which brings its window to the front, and ends without reading or writing the data
// folder. A copy whose close has begun takes no hand-over: a start then waits for it to end and starts
// normally, with the files that copy saved. So every start ends with a window on the screen.
//
// The lock and the channel to the running copy live in the per-user runtime folder (the temporary
// folder on Windows), named after the data folder's path: the data folder itself may not exist yet.
// A lock left by a copy that is no longer running (a crash, a kill) does not count.
class SingleInstance
{
public:
    enum class Start
    {
        First,      // this copy holds the lock (or no lock can be made at all): it owns the data folder
        HandedOver, // the running copy brought its window to the front: this start ends
        Unlocked,   // a copy holds the lock but answered nothing for kHungMs: this one runs, owning no file
    };
    // How long a start waits for a copy that holds the lock, neither taking the hand-over nor ending.
    // A close that saves a large base and hands the clipboard on takes a few seconds.
    static constexpr int kHungMs = 20000;

    explicit SingleInstance(const QString &dataFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the lock, or hands this start over to the running copy, or waits for a closing copy to end.
    // The first copy listens for later ones at once, so that a start while its window is still being
    // made waits for the window rather than being lost.
    Start Begin();
    // The first copy: called at each later start; true when it brought the window to the front. A
    // start that gets false waits for this copy to end.
    void SetHandOver(std::function<bool()> handOver);
    // The close has begun: later starts are no longer taken; they wait for this copy to end.
    void EndHandOvers();

    // The name the lock and the channel are known by: "tolvan-" and a digest of the folder's path.
    static QString KeyFor(const QString &dataFolder);

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QObject> m_listener;
    std::function<bool()> m_handOver;
};

// Brings a window of this program to the front, also when another program has the activation.
void BringToFront(QWidget *window);

// Platform parts (single_instance_unix.cpp, single_instance_win.cpp).
namespace SingleInstancePlatform {
// The per-user folder for the lock.
QString LockFolder();
// Listens for later copies under key and calls handOver for each request, answering it with the
// result; listening ends with the object. Null when the channel cannot be made.
std::unique_ptr<QObject> Listen(const QString &key, std::function<bool()> handOver);

// A later copy's request to the copy listening under key.
class Request
{
public:
    enum class Answer
    {
        Taken,
        Declined,
        Waiting
    };
    virtual ~Request() = default;
    // Waits at most waitMs for the answer: Taken when the running copy brought its window to the front,
    // Declined when it will not (its close has begun), Waiting when it has not answered yet.
    virtual Answer Wait(int waitMs) = 0;
};
// Sends the request; null when no copy listens under key. Lets that copy take the foreground from this one.
std::unique_ptr<Request> Ask(const QString &key);
} // namespace SingleInstancePlatform
