// A save replaces its file whole and removes only what its own killed saves left beside it; files
// beside the base are made new, never over another.
#include "io/save_file.h"
#include "test_support.h"

#include <QDir>
#include <QtTest>

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void save_removesOnlyLeftoversOfItsOwnSaves_data();
    void save_removesOnlyLeftoversOfItsOwnSaves();
    void save_throughLink_replacesTheFileItLeadsTo();
    void save_readOnlyFile_isNotReplaced();
    void readWholeFile_neverWaits_data();
    void readWholeFile_neverWaits();
};

// Only one pattern may be removed: a dot, the exact name of the saved file in the same letter
// case, ".tolvan-" and six letters, optionally followed by a dot and six more. Each row that stays
// breaks the pattern in some way.
void TestSaveFile::save_removesOnlyLeftoversOfItsOwnSaves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    // The user's files, whatever their names look like.
    QTest::newRow("user's backup") << QStringLiteral("opisy.txt.backup") << false;
    // Six random-looking letters are not enough without the leading dot and the ".tolvan-" mark.
    QTest::newRow("user's six letters") << QStringLiteral("opisy.txt.QwErTy") << false;
    QTest::newRow("user's settings backup") << QStringLiteral("conf.ini.backup") << false;
    QTest::newRow("user's bak") << QStringLiteral("opisy.txt.bak") << false;
    QTest::newRow("hidden, other letter case") << QStringLiteral(".OPISY.TXT.tolvan-QwErTy") << false;
    QTest::newRow("a digit") << QStringLiteral(".opisy.txt.tolvan-QwErT1") << false;
    QTest::newRow("seven letters") << QStringLiteral(".opisy.txt.tolvan-QwErTyU") << false;
    // A leftover of another file's save stays, even though it lies in the same folder.
    QTest::newRow("other file's") << QStringLiteral(".conf.ini.tolvan-QwErTy") << false;
    // The saved name has to follow the dot directly; a name that merely ends with it belongs to
    // another file.
    QTest::newRow("longer name") << QStringLiteral(".stare_opisy.txt.tolvan-QwErTy") << false;
    // What a killed save of this file leaves: its temporary, or the file QSaveFile writes that through.
    QTest::newRow("own temporary") << QStringLiteral(".opisy.txt.tolvan-QwErTy") << true;
    QTest::newRow("own temporary's temporary") << QStringLiteral(".opisy.txt.tolvan-QwErTy.AsDfGh") << true;
}

void TestSaveFile::save_removesOnlyLeftoversOfItsOwnSaves()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    TempDataFolder data;
    data.writeFile(QStringLiteral("opisy.txt"), "stary\r\n");
    data.writeFile(name, "half a file");

    QCOMPARE(SaveToFile(data.dataFolder() + QStringLiteral("opisy.txt"), "nowy\r\n"), QString());
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), QByteArray("nowy\r\n"));
    QCOMPARE(data.exists(name), !removed);
    if (!removed)
        QCOMPARE(data.readFile(name), QByteArray("half a file"));
    const QStringList expected =
        removed ? QStringList{QStringLiteral("opisy.txt")} : QStringList{name, QStringLiteral("opisy.txt")};
    // Names starting with a dot are hidden on Unix and would be left out without QDir::Hidden. The
    // full listing also shows that the save left no temporary of its own behind.
    QStringList names =
        QDir(data.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Both lists are sorted the same way, because the folder listing has its own order.
    QStringList sorted = expected;
    sorted.sort();
    names.sort();
    QCOMPARE(names, sorted);
}

void TestSaveFile::save_throughLink_replacesTheFileItLeadsTo()
{
#ifndef Q_OS_UNIX
    QSKIP("QFile::link makes a shortcut (.lnk) on Windows, which no save follows");
#endif
    TempDataFolder data;
    data.writeFile(QStringLiteral("real.txt"), "stary\r\n");
    const QString link = data.dataFolder() + QStringLiteral("opisy.txt");
    // The target is relative, so it is resolved from the folder of the link, not from the current
    // directory.
    QVERIFY(QFile::link(QStringLiteral("real.txt"), link));
    QCOMPARE(SaveToFile(link, "nowy\r\n"), QString());
    // Renaming the new file over the link would turn it into a plain file and leave real.txt with
    // the old text.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(data.readFile(QStringLiteral("real.txt")), QByteArray("nowy\r\n"));
}

// A file its owner made read-only in a folder they may write: the save fails and the file stays.
void TestSaveFile::save_readOnlyFile_isNotReplaced()
{
#ifdef Q_OS_UNIX
    if (RanAsSecondUser())
        return;
    TempDataFolder data;
    data.writeFile(QStringLiteral("opisy.txt"), "stary\r\n");
    const QString path = data.dataFolder() + QStringLiteral("opisy.txt");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // In a writable folder a rename over the file would succeed whatever the permissions of the
    // file, so the refusal has to come from a check of the file itself.
    QVERIFY(QFileInfo(data.dataFolder()).isWritable());
    QVERIFY(!SaveToFile(path, "nowy\r\n").isEmpty());
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), QByteArray("stary\r\n"));
    // ReadUser is expected on top of the three that were set, because QFile::permissions also
    // reports the rights of the current user.
    QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ReadUser);
    // A refused save must leave no temporary either, hidden ones included.
    QCOMPARE(QDir(data.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("opisy.txt")});
#else
    QSKIP("Unix permissions");
#endif
}

void TestSaveFile::readWholeFile_neverWaits_data()
{
    QTest::addColumn<QString>("kind");
    // One row for each kind the shared helper lists, so a kind added there is tested here as well.
    for (const QString &kind : unreadableKinds())
        QTest::newRow(kind.toLatin1()) << kind;
}

void TestSaveFile::readWholeFile_neverWaits()
{
    QFETCH(QString, kind);
    TempDataFolder data;
    const QString path = data.dataFolder() + QStringLiteral("conf.ini");
    QVERIFY(makeUnreadable(path, kind));
    // The call has to return for every kind; a read that blocked would never reach the checks. A
    // failed read gives no bytes at all, and "whole" tells it from an empty file.
    const ReadFile read = ReadWholeFile(path);
    QVERIFY(!read.whole);
    QCOMPARE(read.bytes, QByteArray());
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_save_file.moc"
