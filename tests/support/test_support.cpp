/*
 * Gives tests a temporary data folder by pointing XDG_CONFIG_HOME at it, plants paths that cannot
 * be read, and checks signals, users and file changes. TempDataFolder changes state of the whole
 * process, so it has to exist before the code that looks up the folder runs, and its destructor
 * puts the state back. makeUnreadable accepts the names unreadableKinds returns, so a test can use
 * that list as its data rows. RanAsSecondUser starts this executable again and reports that run's
 * result through the calling test.
 */
#include "test_support.h"

#include "settings/platform/data_folder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <QCoreApplication>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

TempDataFolder::TempDataFolder()
{
    QVERIFY2(m_dir.isValid(), "cannot create a temporary directory");
#ifdef Q_OS_WIN
    // The registry's application-data folder belongs to the user; the program reads it, tests never do.
    OverrideApplicationDataFolderForTests(QDir::toNativeSeparators(m_dir.path()));
#endif
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // is what lets the destructor tell them apart.
    m_hadValue = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_oldValue = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

TempDataFolder::~TempDataFolder()
{
#ifdef Q_OS_WIN
    OverrideApplicationDataFolderForTests(QString());
#endif
    // Runs before m_dir is destroyed, so the variable no longer names the folder when it is
    // removed. With nested objects each puts back the value it found, so they must end in reverse
    // order.
    if (m_hadValue)
        qputenv("XDG_CONFIG_HOME", m_oldValue);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TempDataFolder::configHome() const
{
    return m_dir.path();
}

QString TempDataFolder::dataFolder() const
{
    return m_dir.path() + QStringLiteral("/Tolvan/");
}

void TempDataFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    QDir().mkpath(dataFolder());
    QFile f(dataFolder() + name);
    // A failed check leaves only this function: the failure is recorded, but the calling test goes
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray TempDataFolder::readFile(const QString &name) const
{
    QFile f(dataFolder() + name);
    // An empty file gives the same result as one that cannot be opened; exists() tells a missing
    // file from an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempDataFolder::exists(const QString &name) const
{
    return QFile::exists(dataFolder() + name);
}

QProcessEnvironment TempDataFolder::programEnvironment(const QString &platform) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return env;
}

QMap<QString, QByteArray> TempDataFolder::files() const
{
    QMap<QString, QByteArray> files;
    // Subfolders are listed too; they cannot be opened as files, so they appear with empty bytes.
    const QStringList names =
        QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name != QLatin1String("tolvan.lock") && name != QLatin1String("tolvan.socket"))
            files.insert(name, readFile(name));
    }
    return files;
}

QStringList unreadableKinds()
{
    QStringList kinds{QStringLiteral("folder")};
#ifdef Q_OS_UNIX
    kinds << QStringLiteral("FIFO");
#endif
#ifdef Q_OS_LINUX
    kinds << QStringLiteral("link loop") << QStringLiteral("read error");
#endif
    return kinds;
}

bool makeUnreadable(const QString &path, const QString &kind)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == QLatin1String("folder")) { // with something in it, which must stay
        QFile inside(path + QStringLiteral("/a.txt"));
        // The order matters: mkpath also creates path itself, without which a.txt could not be
        // opened.
        return QDir().mkpath(path + QStringLiteral("/inside")) && inside.open(QIODevice::WriteOnly);
    }
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("FIFO")) // opening it to read waits for a writer, which never comes
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
#endif
#ifdef Q_OS_LINUX
    if (kind == QLatin1String("link loop"))
        return QFile::link(QFileInfo(path).fileName(), path);
    if (kind == QLatin1String("read error")) // opens, and the first read fails with EIO
        return QFile::link(QStringLiteral("/proc/self/mem"), path);
#endif
    return false;
}

#ifdef Q_OS_UNIX
bool CatchesSignal(qint64 pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

bool RanAsSecondUser()
{
    if (::geteuid() != 0)
        return false;
    const QString self = QCoreApplication::applicationFilePath();
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    // Qt Test takes "function:tag" as an argument and runs that one data row.
    if (const char *tag = QTest::currentDataTag())
        function += QLatin1Char(':') + QString::fromLatin1(tag);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These may name folders that belong to root, which nobody could not use.
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("HOME"), QDir::tempPath());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList asNobody{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups"), QStringLiteral("--")};
    // A trial run: it fails when setpriv is missing, the user cannot be switched, or nobody may
    // not execute this file.
    run.start(QStringLiteral("setpriv"), asNobody + QStringList{QStringLiteral("test"), QStringLiteral("-x"), self});
    if (!run.waitForFinished(20000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        QTest::qSkip("needs a user other than root who may run this test (setpriv as nobody)", __FILE__, __LINE__);
        return true;
    }
    run.start(QStringLiteral("setpriv"), asNobody + QStringList{self, function});
    if (!run.waitForFinished(120000))
        run.kill();
    const QByteArray output = run.readAll();
    // Exit code 0 is not enough, as a skipped test also ends with it; the function's name must
    // appear in the output to show that it ran.
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 || output.contains("SKIP   :") ||
        !output.contains(QByteArray("::") + QTest::currentTestFunction() + '('))
        QTest::qFail(("as nobody: " + output).constData(), __FILE__, __LINE__);
    return true;
}
#endif

QMap<QString, QByteArray> FilesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Without QDir::System, FIFOs and sockets are left out on Unix; opening a FIFO here would wait
    // for a writer.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // The time, to the millisecond, shows a file rewritten with the same bytes.
        const QByteArray time = it.fileInfo().lastModified().toString(Qt::ISODateWithMs).toLatin1();
        files.insert(path, time + ' ' + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()));
    }
    return files;
}
