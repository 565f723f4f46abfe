#include "test_support.h"

#include "settings/platform/data_folder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

TempDataFolder::TempDataFolder()
{
    QVERIFY2(m_dir.isValid(), "cannot create a temporary directory");
#ifdef Q_OS_WIN
    // The registry's application-data folder belongs to the user; the program reads it, tests never do.
    OverrideApplicationDataFolderForTests(QDir::toNativeSeparators(m_dir.path()));
#endif
    m_hadValue = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_oldValue = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

TempDataFolder::~TempDataFolder()
{
#ifdef Q_OS_WIN
    OverrideApplicationDataFolderForTests(QString());
#endif
    if (m_hadValue)
        qputenv("XDG_CONFIG_HOME", m_oldValue);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TempDataFolder::configHome() const { return m_dir.path(); }

QString TempDataFolder::dataFolder() const { return m_dir.path() + QStringLiteral("/Tolvan/"); }

void TempDataFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    QDir().mkpath(dataFolder());
    QFile f(dataFolder() + name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray TempDataFolder::readFile(const QString &name) const
{
    QFile f(dataFolder() + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempDataFolder::exists(const QString &name) const { return QFile::exists(dataFolder() + name); }
