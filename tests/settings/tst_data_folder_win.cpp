// The data folder on Windows: the "AppData" value of the user's Explorer shell folders followed by
// "\Tolvan\", the value used exactly as read, and looked up anew at each call. The cases run against a
// private key put in place of HKEY_CURRENT_USER for this process only, so the user's registry is not changed.
#include "settings/platform/data_folder.h"
#include "test_support.h"

#include <QUuid>
#include <QtTest>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// For the object's lifetime HKEY_CURRENT_USER of this process is a fresh, volatile, empty key.
class PrivateCurrentUser
{
public:
    PrivateCurrentUser()
        : m_name(QStringLiteral("Software\\Tolvan test %1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)))
    {
        QCOMPARE(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(m_name), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &m_key, nullptr),
                 LSTATUS(ERROR_SUCCESS));
        QCOMPARE(RegOverridePredefKey(HKEY_CURRENT_USER, m_key), LSTATUS(ERROR_SUCCESS));
    }
    ~PrivateCurrentUser()
    {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(m_name));
        RegDeleteKeyW(HKEY_CURRENT_USER, Wide(m_name));
    }
    PrivateCurrentUser(const PrivateCurrentUser &) = delete;
    PrivateCurrentUser &operator=(const PrivateCurrentUser &) = delete;

    // Sets "AppData" under the shell folders key, creating the key.
    void SetAppData(DWORD type, const QByteArray &data) const
    {
        HKEY folders = nullptr;
        QCOMPARE(RegCreateKeyExW(m_key, kShellFolders, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &folders, nullptr),
                 LSTATUS(ERROR_SUCCESS));
        QCOMPARE(RegSetValueExW(folders, L"AppData", 0, type, reinterpret_cast<const BYTE *>(data.constData()),
                                DWORD(data.size())),
                 LSTATUS(ERROR_SUCCESS));
        RegCloseKey(folders);
    }
    void SetAppData(const QString &folder, DWORD type = REG_SZ) const { SetAppData(type, StringData(folder)); }

    bool HasShellFoldersKey() const
    {
        HKEY folders = nullptr;
        if (RegOpenKeyExW(m_key, kShellFolders, 0, KEY_READ, &folders) != ERROR_SUCCESS)
            return false;
        RegCloseKey(folders);
        return true;
    }

    // A registry string: UTF-16 with its terminating zero.
    static QByteArray StringData(const QString &text)
    {
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), (text.size() + 1) * 2);
    }

private:
    static const wchar_t *Wide(const QString &s) { return reinterpret_cast<const wchar_t *>(s.utf16()); }

    QString m_name;
    HKEY m_key = nullptr;
};

} // namespace

class TestDataFolderWin : public QObject
{
    Q_OBJECT

private slots:
    void appData_usedAsRead_data();
    void appData_usedAsRead();
    void appDataMissing_givesRootTolvan();
    void lookedUpAnewAtEachCall();
    void testFolder_neverTheUsers();
    void valueSetInTheWinePrefix();
};

void TestDataFolderWin::appData_usedAsRead_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");

    const auto sz = [](const QString &s) { return PrivateCurrentUser::StringData(s); };
    QTest::newRow("roaming folder") << int(REG_SZ) << sz(QStringLiteral("C:\\Users\\Ala\\AppData\\Roaming"))
                                    << QStringLiteral("C:\\Users\\Ala\\AppData\\Roaming\\Tolvan\\");
    QTest::newRow("Polish letters and blanks") << int(REG_SZ) << sz(QStringLiteral("D:\\Dane użytkownika\\Łucja Żółć"))
                                               << QStringLiteral("D:\\Dane użytkownika\\Łucja Żółć\\Tolvan\\");
    QTest::newRow("trailing backslash kept")
        << int(REG_SZ) << sz(QStringLiteral("C:\\Dane\\")) << QStringLiteral("C:\\Dane\\\\Tolvan\\");
    QTest::newRow("expandable string not expanded")
        << int(REG_EXPAND_SZ) << sz(QStringLiteral("%USERPROFILE%\\AppData\\Roaming"))
        << QStringLiteral("%USERPROFILE%\\AppData\\Roaming\\Tolvan\\");
    QTest::newRow("empty string") << int(REG_SZ) << sz(QString()) << QStringLiteral("\\Tolvan\\");
    QTest::newRow("not a string") << int(REG_DWORD) << QByteArray("\x01\x00\x00\x00", 4)
                                  << QStringLiteral("\\Tolvan\\");
}

void TestDataFolderWin::appData_usedAsRead()
{
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);

    PrivateCurrentUser user;
    user.SetAppData(DWORD(type), data);
    QCOMPARE(GetDataFolder(), expected);
}

void TestDataFolderWin::appDataMissing_givesRootTolvan()
{
    PrivateCurrentUser user;
    // No shell folders key at all: it is only opened, never created.
    QCOMPARE(GetDataFolder(), QStringLiteral("\\Tolvan\\"));
    QVERIFY(!user.HasShellFoldersKey());

    // The key without the value.
    user.SetAppData(QStringLiteral("C:\\x"));
    HKEY folders = nullptr;
    QCOMPARE(RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_ALL_ACCESS, &folders), LSTATUS(ERROR_SUCCESS));
    QCOMPARE(RegDeleteValueW(folders, L"AppData"), LSTATUS(ERROR_SUCCESS));
    RegCloseKey(folders);
    QCOMPARE(GetDataFolder(), QStringLiteral("\\Tolvan\\"));
}

void TestDataFolderWin::lookedUpAnewAtEachCall()
{
    PrivateCurrentUser user;
    user.SetAppData(QStringLiteral("C:\\first"));
    QCOMPARE(GetDataFolder(), QStringLiteral("C:\\first\\Tolvan\\"));
    user.SetAppData(QStringLiteral("C:\\second"));
    QCOMPARE(GetDataFolder(), QStringLiteral("C:\\second\\Tolvan\\"));
}

void TestDataFolderWin::testFolder_neverTheUsers()
{
    PrivateCurrentUser user;
    user.SetAppData(QStringLiteral("C:\\Users\\Ala\\AppData\\Roaming"));
    {
        TempDataFolder folder;
        QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(GetDataFolder())) + u'/', folder.dataFolder());
    }
    // Gone with the temporary folder: the registry decides again.
    QCOMPARE(GetDataFolder(), QStringLiteral("C:\\Users\\Ala\\AppData\\Roaming\\Tolvan\\"));
}

void TestDataFolderWin::valueSetInTheWinePrefix()
{
    // scripts/windows.sh sets "AppData" in its throwaway Wine prefix with `wine reg add` and names the value
    // here; this reads the real HKEY_CURRENT_USER.
    const QString expected = qEnvironmentVariable("TOLVAN_TEST_APPDATA");
    if (expected.isEmpty())
        QSKIP("only in the throwaway Wine prefix of scripts/windows.sh");
    QCOMPARE(GetDataFolder(), expected + QStringLiteral("\\Tolvan\\"));
}

QTEST_GUILESS_MAIN(TestDataFolderWin)
#include "tst_data_folder_win.moc"
