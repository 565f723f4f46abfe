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
// The lock lives beside the data, in the data folder (made at the start when it is not there yet), so
// every copy over that folder finds it, whatever runtime folder or session it has. Where no lock can be
// made there (the folder's place read only or full), one in the per-user runtime folder (the temporary
// folder on Windows) still keeps one copy per runtime folder, and that copy owns no file: it cannot be
// sure it is the only one over the folder. With no lock anywhere, a copy owns no file either. A lock left
// by a copy that is no longer running (a crash, a kill) does not count.
class SingleInstance
{
public:
    enum class Start
    {
        First,      // this copy holds the lock beside the data: it owns the data folder
        HandedOver, // the running copy brought its window to the front: this start ends
        Unlocked,   // this one runs owning no file: a copy holds the lock but answered nothing for kHungMs,
                    // or no lock could be made beside the data (then a lock in the runtime folder, if any,
                    // still takes the later starts there)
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

    // The name the lock and the channel are known by outside the data folder: "tolvan-" and a digest of
    // the folder's path.
    static QString KeyFor(const QString &dataFolder);
    // The lock's file beside the data.
    static QString LockFileIn(const QString &dataFolder);

private:
    enum class Held
    {
        Locked,
        HandedOver,
        Hung,
        NoLock
    };
    Held LockOrHandOver(const QString &lockFile);
    void Listen();

    QString m_folder; // the data folder's canonical path, without a trailing separator
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QObject> m_listener;
    // A callback, not a signal: the channel answers each later start with what the window did (taken or
    // declined), which a signal cannot return.
    std::function<bool()> m_handOver;
};

// Brings a window of this program to the front, also when another program has the activation.
void BringToFront(QWidget *window);

// Platform parts (single_instance_unix.cpp, single_instance_win.cpp).
namespace SingleInstancePlatform {
// The per-user folder for the lock when none can be made beside the data.
QString LockFolder();
// Listens for later copies over the data folder (key is its digest) and calls handOver for each request,
// answering it with the result; listening ends with the object. Null when the channel cannot be made.
std::unique_ptr<QObject> Listen(const QString &dataFolder, const QString &key, std::function<bool()> handOver);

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
// Sends the request; null when no copy listens over the data folder. Lets that copy take the foreground
// from this one.
std::unique_ptr<Request> Ask(const QString &dataFolder, const QString &key);
} // namespace SingleInstancePlatform
