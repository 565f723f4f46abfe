#pragma once

#include <QObject>

// Asks for the window's close when the process is asked to stop (SIGTERM, SIGINT, SIGHUP) or the
// desktop session ends, so that nothing the user did in the run is lost: the program connects
// closeRequested to its window. A signal handler only writes a byte to a pipe; the request is raised
// in the event loop. The handlers stay installed for the rest of the process once made.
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

private:
    QObject *m_notifier = nullptr;
};
