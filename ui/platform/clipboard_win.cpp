#include "ui/platform/clipboard.h"

#include "text/codec.h"

#include <QString>

#include <cstring>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// SetClipboardData fails when the clipboard was opened without an owner window. The owner is a hidden
// message-only window of our own rather than one of Qt's, which exist only on Qt's windows platform and
// may come and go.
HWND OwnerWindow()
{
    static const HWND owner = CreateWindowExW(0, L"STATIC", L"Tolvan clipboard", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                              GetModuleHandleW(nullptr), nullptr);
    return owner;
}

// Another program may hold the clipboard for a moment.
bool OpenClipboardWithRetry(HWND owner)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(10);
    }
    return false;
}

} // namespace

bool SetClipboardText(const QByteArray &text)
{
    // Qt's clipboard would turn every LF into CR LF; the pasteable text must reach the messenger
    // with single LFs, so the Unicode text is put there directly.
    const QString unicode = DecodeText(text);
    const SIZE_T bytes = (SIZE_T(unicode.size()) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return false;
    void *target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(target, unicode.utf16(), bytes); // utf16() is zero-terminated
    GlobalUnlock(memory);

    if (!OpenClipboardWithRetry(OwnerWindow())) {
        GlobalFree(memory);
        return false;
    }
    bool done = false;
    if (EmptyClipboard()) {
        // On success the clipboard owns the memory.
        done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    CloseClipboard();
    if (!done)
        GlobalFree(memory);
    return done;
}

// The system keeps clipboard data after the program that put it there has ended.
void KeepClipboardAfterExit() {}
