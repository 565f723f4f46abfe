#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary data folder: for the lifetime of the object the program's data folder is <tmp>/Tolvan/ in a
// fresh temporary directory, so the user's own files are never touched. XDG_CONFIG_HOME points there (also
// for programs the test starts); on Windows the test-only override of the data folder does the same in
// place of the registry's application-data folder. Both are restored on destruction.
class TempDataFolder
{
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder &) = delete;
    TempDataFolder &operator=(const TempDataFolder &) = delete;

    QString configHome() const; // the temporary directory that holds Tolvan/
    QString dataFolder() const; // configHome()/Tolvan/ with trailing slash

    // Writes a file into the data folder (creating the folder) / reads one back ("" when missing).
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;
    bool exists(const QString &name) const;
    // Every file of the data folder with its bytes, but for the program's own lock and channel
    // (tolvan.lock, tolvan.socket), which a copy that ended without its close leaves behind.
    QMap<QString, QByteArray> files() const;
    // The environment for starting the built program over this folder: this process's, with the folder
    // as XDG_CONFIG_HOME and the given Qt platform.
    QProcessEnvironment programEnvironment(const QString &platform = QStringLiteral("offscreen")) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldValue;
    bool m_hadValue = false;
};

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

// True once the process has a handler installed for sig (Linux: the SigCgt mask in /proc).
bool CatchesSignal(qint64 pid, int sig);

// Permissions do not stop root. A test that needs them calls this first: as root it runs the same test
// function (with its data row) again in this executable as the user nobody, through util-linux's
// setpriv, fails the test when that run fails, and returns true: the caller then returns. As any other
// user it returns false and the caller goes on. It skips the test when nobody cannot run it here.
bool RanAsSecondUser();

// Makes writes past `bytes` into any regular file fail for the object's lifetime. Unlike permissions,
// this also stops root, which the tests may run as.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
#endif

// Puts at path something that exists but cannot be read in full, in one of the ways unreadableKinds()
// names; false when this system offers no such way. All of them stop root too.
QStringList unreadableKinds();
bool makeUnreadable(const QString &path, const QString &kind);

// Every file under the folder, each with the time of its last write and its contents: equal maps mean
// that no file was made, removed, changed or written again.
QMap<QString, QByteArray> FilesUnder(const QString &folder);

// Windows-1250 bytes from a C string literal written with \x escapes.
inline QByteArray bytes(const char *s)
{
    return QByteArray(s);
}
