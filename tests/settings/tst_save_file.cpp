// A save removes the temporary files that killed saves of the same file left beside it, and nothing
// else.
#include "settings/save_file.h"
#include "test_support.h"

#include <QDir>
#include <QtTest>

// Each table row plants one file beside opisy.txt, saves opisy.txt and checks whether the planted
// file is gone.
class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void save_removesLeftoversOfItsOwnFile_data();
    void save_removesLeftoversOfItsOwnFile();
};

void TestSaveFile::save_removesLeftoversOfItsOwnFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    // Removal needs the saved file's full name, a dot and exactly six letters in either case. The
    // rows below each break one part of that.
    QTest::newRow("six letters") << QStringLiteral("opisy.txt.QwErTy") << true;
    QTest::newRow("lower case") << QStringLiteral("opisy.txt.abcdef") << true;
    QTest::newRow("a digit") << QStringLiteral("opisy.txt.QwErT1") << false;
    QTest::newRow("five letters") << QStringLiteral("opisy.txt.QwErT") << false;
    QTest::newRow("seven letters") << QStringLiteral("opisy.txt.QwErTyU") << false;
    QTest::newRow("backup") << QStringLiteral("opisy.txt.bak") << false;
    QTest::newRow("other file's") << QStringLiteral("conf.ini.QwErTy") << false;
    QTest::newRow("longer name") << QStringLiteral("stare_opisy.txt.QwErTy") << false;
    // The name is compared with its letter case, so this counts as another file's.
    QTest::newRow("other letter case") << QStringLiteral("OPISY.TXT.QwErTy") << false;
}

void TestSaveFile::save_removesLeftoversOfItsOwnFile()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    TempDataFolder data;
    data.writeFile(QStringLiteral("opisy.txt"), "stary\r\n");
    data.writeFile(name, "half a file");

    // An empty string means success; otherwise the text is the error message.
    QCOMPARE(SaveToFile(data.dataFolder() + QStringLiteral("opisy.txt"), "nowy\r\n"), QString());
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), QByteArray("nowy\r\n"));
    QCOMPARE(data.exists(name), !removed);
    // A file that has to stay must also keep its contents, which checking that it exists would not
    // show.
    if (!removed)
        QCOMPARE(data.readFile(name), QByteArray("half a file"));
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_save_file.moc"
