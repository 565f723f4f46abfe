// The channel to the running copy: a named auto-reset event in the user's session. A later copy
// sets it; the running copy waits on it in its event loop.
#include "ui/platform/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QWinEventNotifier>

#include <windows.h>

namespace {

std::wstring EventName(const QString &key)
{
    return (QStringLiteral("Local\\") + key).toStdWString();
}

class EventListener : public QObject
{
public:
    EventListener(HANDLE event, std::function<void()> raise)
        : m_event(event), m_raise(std::move(raise)), m_notifier(event)
    {
        connect(&m_notifier, &QWinEventNotifier::activated, this, [this] {
            if (m_raise)
                m_raise();
        });
    }
    ~EventListener() override
    {
        m_notifier.setEnabled(false);
        ::CloseHandle(m_event);
    }

private:
    HANDLE m_event;
    std::function<void()> m_raise;
    QWinEventNotifier m_notifier;
};

} // namespace

QString SingleInstancePlatform::LockFolder()
{
    return QDir::tempPath(); // per user on Windows
}

std::unique_ptr<QObject> SingleInstancePlatform::Listen(const QString &key, std::function<void()> raise)
{
    const HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, EventName(key).c_str());
    if (!event)
        return nullptr;
    return std::make_unique<EventListener>(event, std::move(raise));
}

bool SingleInstancePlatform::Notify(const QString &key, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(key).c_str());
        if (event) {
            // The copy the user just started may set the foreground window; the running one is let to.
            ::AllowSetForegroundWindow(ASFW_ANY);
            const bool set = ::SetEvent(event);
            ::CloseHandle(event);
            return set;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
