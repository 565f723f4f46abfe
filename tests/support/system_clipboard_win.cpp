/*
 * Reads and writes the clipboard's Unicode text straight through Win32, without Qt's clipboard
 * class in between. Both functions open the clipboard through the same retry loop and close it
 * once they are done with it.
 */
#include "system_clipboard.h"

#include <QtTest>

#include <cstring>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// Another program may hold the clipboard for a moment.
bool OpenClipboardSoon(HWND owner)
{
    // Up to 50 tries with 10 ms after each, so a clipboard that stays held costs about half a
    // second before false comes back.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(10);
    }
    return false;
}

} // namespace

QString SystemClipboardText()
{
    if (!OpenClipboardSoon(nullptr)) {
        qWarning("cannot open the clipboard");
        return {};
    }
    QString text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
            // The clipboard keeps ownership of the handle, so the text is copied out before the
            // unlock and the close.
            text = QString::fromWCharArray(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetSystemClipboardText(const QString &text)
{
    // A window of this test owns what it puts there, as the other program's would.
    static const HWND owner = CreateWindowExW(0, L"STATIC", L"test clipboard", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                              GetModuleHandleW(nullptr), nullptr);
    // One more unit for the terminating null that readers look for: "ab" takes (2 + 1) * 2 = 6
    // bytes.
    const SIZE_T bytes = (SIZE_T(text.size()) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    QVERIFY(memory);
    std::memcpy(GlobalLock(memory), text.utf16(), bytes);
    GlobalUnlock(memory);
    QVERIFY(OpenClipboardSoon(owner));
    EmptyClipboard();
    const bool done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    // After a successful SetClipboardData the memory belongs to the system, so only a failed call
    // leaves it to be freed here.
    if (!done)
        GlobalFree(memory);
    QVERIFY2(done, "cannot write the clipboard");
}
