// The channel to the running copy: two named semaphores in the user's session. A later copy releases
// the request semaphore once; the running copy waits on it in its event loop (each wait takes one
// request) and, when its window came to the front, releases the answer semaphore once, which that later
// copy waits on. A declined request gets no answer: the later copy goes on waiting for the lock, which a
// closing copy gives up as it ends. The running copy closes both at the start of its close, and a
// semaphore nobody holds is gone, so a later start then finds no channel. Not Qt's QLocalServer, as on
// Unix: the Qt the Windows build ships is built without its network module.
#include "ui/platform/single_instance.h"

#include <QDir>
#include <QWinEventNotifier>

#include <climits>
#include <string>

#include <windows.h>

namespace {

std::wstring RequestName(const QString &key)
{
    return (QStringLiteral("Local\\") + key).toStdWString();
}

std::wstring AnswerName(const QString &key)
{
    return (QStringLiteral("Local\\") + key + QStringLiteral("-raised")).toStdWString();
}

class SemaphoreListener : public QObject
{
public:
    SemaphoreListener(HANDLE request, HANDLE answer, std::function<bool()> handOver)
        : m_request(request), m_answer(answer), m_handOver(std::move(handOver)), m_notifier(request)
    {
        connect(&m_notifier, &QWinEventNotifier::activated, this, [this] {
            if (m_handOver && m_handOver())
                ::ReleaseSemaphore(m_answer, 1, nullptr);
        });
    }
    ~SemaphoreListener() override
    {
        m_notifier.setEnabled(false);
        ::CloseHandle(m_request);
        ::CloseHandle(m_answer);
    }

private:
    HANDLE m_request;
    HANDLE m_answer;
    std::function<bool()> m_handOver;
    QWinEventNotifier m_notifier;
};

class SemaphoreRequest : public SingleInstancePlatform::Request
{
public:
    explicit SemaphoreRequest(HANDLE answer) : m_answer(answer) {}
    ~SemaphoreRequest() override { ::CloseHandle(m_answer); }

    Answer Wait(int waitMs) override
    {
        return ::WaitForSingleObject(m_answer, DWORD(waitMs)) == WAIT_OBJECT_0 ? Answer::Taken : Answer::Waiting;
    }

private:
    HANDLE m_answer;
};

} // namespace

QString SingleInstancePlatform::LockFolder()
{
    return QDir::tempPath(); // per user on Windows
}

// The semaphores are named in the user's session: a copy in another session over the same folder finds
// the lock beside the data but no channel, and waits for the lock as for a copy that answers nothing.
std::unique_ptr<QObject> SingleInstancePlatform::Listen(const QString &, const QString &key,
                                                        std::function<bool()> handOver)
{
    const HANDLE request = ::CreateSemaphoreW(nullptr, 0, LONG_MAX, RequestName(key).c_str());
    if (!request)
        return nullptr;
    const HANDLE answer = ::CreateSemaphoreW(nullptr, 0, LONG_MAX, AnswerName(key).c_str());
    if (!answer) {
        ::CloseHandle(request);
        return nullptr;
    }
    return std::make_unique<SemaphoreListener>(request, answer, std::move(handOver));
}

std::unique_ptr<SingleInstancePlatform::Request> SingleInstancePlatform::Ask(const QString &, const QString &key)
{
    const HANDLE request = ::OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, RequestName(key).c_str());
    if (!request)
        return nullptr;
    const HANDLE answer = ::OpenSemaphoreW(SYNCHRONIZE, FALSE, AnswerName(key).c_str());
    if (!answer) {
        ::CloseHandle(request);
        return nullptr;
    }
    // The copy the user just started may set the foreground window; the running one is let to.
    ::AllowSetForegroundWindow(ASFW_ANY);
    const bool sent = ::ReleaseSemaphore(request, 1, nullptr);
    ::CloseHandle(request);
    if (!sent) {
        ::CloseHandle(answer);
        return nullptr;
    }
    return std::make_unique<SemaphoreRequest>(answer);
}
