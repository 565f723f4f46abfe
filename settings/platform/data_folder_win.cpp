/*
 * Builds the data folder's path from the test override when one is set, otherwise from a per-user
 * registry value read anew at each call, and ends it with "\Tolvan\".
 */
#include "settings/platform/data_folder.h"

#include <windows.h>

namespace {

QString &TestOverride()
{
    static QString folder;
    return folder;
}

} // namespace

void OverrideApplicationDataFolderForTests(const QString &folder)
{
    TestOverride() = folder;
}

QString GetDataFolder()
{
    if (!TestOverride().isEmpty())
        return TestOverride() + QStringLiteral("\\Tolvan\\");

    // Opened without being created, and used exactly as read.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return QStringLiteral("\\Tolvan\\");
    wchar_t buffer[MAX_PATH * 2] = {};
    // One wchar_t is held back: the registry may store a string without its closing zero, and the
    // zeroed buffer then supplies it.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    QString folder;
    if (RegQueryValueExW(key, L"AppData", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ))
        folder = QString::fromWCharArray(buffer);
    RegCloseKey(key);
    return folder + QStringLiteral("\\Tolvan\\");
}
