#pragma once

#include <QObject>

// Asks for the window's close when the process is asked to stop (SIGTERM, SIGINT, SIGHUP) or the
// desktop session ends, so that nothing the user did in the run is lost: the program connects
// closeRequested to its window. A signal handler only writes a byte to a pipe; the request is raised
// in the event loop. The handlers stay installed for the rest of the process once made.
// An X11 session manager's request to save (a checkpoint, or a logout that may still be cancelled)
// raises saveRequested and leaves the window open; the session's end itself reaches the program as
// Qt's quit, which closes the window. On Windows the session's end comes as that request and closes.
class CloseSignals : public QObject
{
    Q_OBJECT
public:
    explicit CloseSignals(QObject *parent = nullptr);
    ~CloseSignals() override;

    // A stop signal has come that the event loop has not reported yet.
    bool Pending() const;

signals:
    void closeRequested();
    void saveRequested();

private:
    QObject *m_notifier = nullptr;
};
