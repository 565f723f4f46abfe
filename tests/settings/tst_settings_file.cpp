/*
 * Checks the way from a Settings record to the bytes of its INI file and back, along with what
 * happens when the file is missing, unreadable or cannot be written. Cases save a record or write
 * a file by hand, then compare the bytes on disk or the loaded fields. A TempDataFolder is created
 * first in each of them, because the data folder leads to the temporary place only while that
 * object lives. A save updates the existing text key by key, except for the Status section, which
 * it replaces whole. When it cannot do so it returns a message and leaves what was there.
 */
#include "settings/platform/data_folder.h"
#include "settings/settings.h"
#include "test_support.h"

#include <QtTest>

namespace {

// Worked out at each call, so it has to be asked while a TempDataFolder exists. The two parts are
// simply joined, which relies on the folder ending with its separator.
QString SettingsPath()
{
    return GetDataFolder() + SettingsFileName();
}

// The file a save of the default record gives when there was none.
const QByteArray DefaultFile("[Settings]\r\n"
                             "CopyToClipboard=1\r\n"
                             "AddToBase=1\r\n"
                             "CloseAfterOK=0\r\n"
                             "CharsLimit=1\r\n"
                             "Limit=1\r\n"
                             "Clear=0\r\n"
                             "[Char]\r\n"
                             "LastString=\r\n"
                             "LastIndex=-1\r\n"
                             "[Position]\r\n"
                             "Left=200\r\n"
                             "Top=200\r\n"
                             "[Status]\r\n"
                             "RowsCount=1\r\n"
                             "0=\r\n"
                             "1=\r\n");

} // namespace

// The cases share no fields: what passes between a save and a load goes through the file in the
// case's own temporary folder.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void load_noFile_givesDefaults();
    void load_tellsWhetherReadInFull_data();
    void load_tellsWhetherReadInFull();
    void saveBeside_newFileLayout_neverOverAFile();
    void save_defaults_freshFileLayout();
    void saveThenLoad_roundTrip();
    void saveThenLoad_rows_data();
    void saveThenLoad_rows();
    void load_valueForms();
    void load_rowsCount_data();
    void load_rowsCount();
    void save_existingFile_replacesInPlace();
    void save_rewritesStatusWhole();
    void save_failedWrite_keepsPreviousFile();
    void save_unreadableFile_isNotReplaced();
};

void TestSettingsFile::load_noFile_givesDefaults()
{
    TempDataFolder folder;
    const Settings s = LoadSettings(SettingsPath());
    QCOMPARE(s.CopyToClipboard, true);
    QCOMPARE(s.AddToBase, true);
    QCOMPARE(s.CloseAfterOK, false);
    QCOMPARE(s.CharsLimit, true);
    QCOMPARE(s.Limit, true);
    QCOMPARE(s.Clear, false);
    QCOMPARE(s.LastString, QByteArray());
    QCOMPARE(s.LastIndex, -1);
    QCOMPARE(s.Left, 200);
    QCOMPARE(s.Top, 200);
    QCOMPARE(s.LastStatus, QByteArray());
    // Without a file there are two empty rows, not none; DefaultFile writes the same as
    // RowsCount=1.
    QCOMPARE(s.Rows, (QList<QByteArray>{"", ""}));
    // Loading only looks: it must not create the data folder.
    QVERIFY(!QFileInfo::exists(folder.dataFolder()));
}

void TestSettingsFile::save_defaults_freshFileLayout()
{
    TempDataFolder folder;
    // No data folder yet: the save makes it.
    QCOMPARE(SaveSettings(Settings(), SettingsPath()), QString());
    // The count line holds the index of the last row, not the number of rows: two rows give
    // RowsCount=1 and the keys 0 and 1.
    QCOMPARE(folder.readFile(SettingsFileName()), DefaultFile);

    // Deeper missing parents are made too.
    const QString deep = folder.configHome() + QStringLiteral("/a/b/") + SettingsFileName();
    QCOMPARE(SaveSettings(Settings(), deep), QString());
    QVERIFY(QFileInfo::exists(deep));
}

void TestSettingsFile::saveThenLoad_roundTrip()
{
    TempDataFolder folder;
    // The fields set below all differ from their defaults, so one that is not saved or not loaded
    // would show up as its default.
    Settings s;
    s.CopyToClipboard = false;
    s.AddToBase = false;
    s.CloseAfterOK = true;
    s.CharsLimit = false;
    s.Limit = false;
    s.Clear = true;
    // A single byte above 127 has to reach the file and come back as the same byte, with no
    // conversion of encoding.
    s.LastString = QByteArray("\xA9");
    s.LastIndex = 12;
    // Negative positions are valid and must not be clamped; Top takes the largest int to check the
    // other end.
    s.Left = -1200;
    s.Top = 2147483647;
    // The last row is empty on purpose: it survives because RowsCount=2 counts it and "2=" is
    // written for it.
    s.Rows = {QByteArray("za\xBF\xF3\xB3\xE6"), "druga linia", ""};
    QCOMPARE(SaveSettings(s, SettingsPath()), QString());
    QCOMPARE(folder.readFile(SettingsFileName()), QByteArray("[Settings]\r\n"
                                                             "CopyToClipboard=0\r\n"
                                                             "AddToBase=0\r\n"
                                                             "CloseAfterOK=1\r\n"
                                                             "CharsLimit=0\r\n"
                                                             "Limit=0\r\n"
                                                             "Clear=1\r\n"
                                                             "[Char]\r\n"
                                                             "LastString=\xA9\r\n"
                                                             "LastIndex=12\r\n"
                                                             "[Position]\r\n"
                                                             "Left=-1200\r\n"
                                                             "Top=2147483647\r\n"
                                                             "[Status]\r\n"
                                                             "RowsCount=2\r\n"
                                                             "0=za\xBF\xF3\xB3\xE6\r\n"
                                                             "1=druga linia\r\n"
                                                             "2=\r\n"));
    const Settings r = LoadSettings(SettingsPath());
    QCOMPARE(r.CopyToClipboard, false);
    QCOMPARE(r.AddToBase, false);
    QCOMPARE(r.CloseAfterOK, true);
    QCOMPARE(r.CharsLimit, false);
    QCOMPARE(r.Limit, false);
    QCOMPARE(r.Clear, true);
    QCOMPARE(r.LastString, s.LastString);
    QCOMPARE(r.LastIndex, 12);
    QCOMPARE(r.Left, -1200);
    QCOMPARE(r.Top, 2147483647);
    QCOMPARE(r.Rows, s.Rows);
}

void TestSettingsFile::saveThenLoad_rows_data()
{
    QTest::addColumn<QList<QByteArray>>("rows");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QList<QByteArray>>("readBack");

    // No rows are stored as -1, which keeps them apart from one empty row, stored as 0.
    QTest::newRow("no rows") << QList<QByteArray>{} << QByteArray("[Status]\r\nRowsCount=-1\r\n")
                             << QList<QByteArray>{};
    QTest::newRow("one row") << QList<QByteArray>{"a"} << QByteArray("[Status]\r\nRowsCount=0\r\n0=a\r\n")
                             << QList<QByteArray>{"a"};
    // The profile functions drop blanks and one pair of quotes when they read a value.
    QTest::newRow("blanks and quotes") << QList<QByteArray>{"  a  ", "\"b\"", "'c'"}
                                       << QByteArray("[Status]\r\nRowsCount=2\r\n0=  a  \r\n1=\"b\"\r\n2='c'\r\n")
                                       << QList<QByteArray>{"a", "b", "c"};
    // The file gets all 3000 bytes and the cut to 2047 happens on reading. Loading such a file and
    // saving it again would therefore shorten the row on disk.
    QTest::newRow("long row cut to 2047")
        << QList<QByteArray>{QByteArray(3000, 'x')} << "[Status]\r\nRowsCount=0\r\n0=" + QByteArray(3000, 'x') + "\r\n"
        << QList<QByteArray>{QByteArray(2047, 'x')};
}

void TestSettingsFile::saveThenLoad_rows()
{
    QFETCH(QList<QByteArray>, rows);
    QFETCH(QByteArray, status);
    QFETCH(QList<QByteArray>, readBack);
    TempDataFolder folder;
    Settings s;
    s.Rows = rows;
    QCOMPARE(SaveSettings(s, SettingsPath()), QString());
    const QByteArray written = folder.readFile(SettingsFileName());
    // In a new file Status is written last, so the end of the file is the whole section and
    // nothing may follow it.
    QVERIFY(written.endsWith(status));
    QCOMPARE(written.count("[Status]"), 1);
    QCOMPARE(LoadSettings(SettingsPath()).Rows, readBack);
}

void TestSettingsFile::load_valueForms()
{
    TempDataFolder folder;
    folder.writeFile(SettingsFileName(), "[Settings]\r\n"
                                         "CopyToClipboard=true\r\n" // no integer: default true
                                         "AddToBase=0\r\n"
                                         "CloseAfterOK=2\r\n"
                                         "CharsLimit=\r\n" // empty: default true
                                         "Limit=-1\r\n"
                                         "Clear=yes\r\n" // default false
                                         "[Char]\r\n"
                                         "LastIndex=0x1F\r\n"
                                         "LastString=  \"#\"  \r\n"
                                         "[Position]\r\n"
                                         "Left=$FFFFFFFF\r\n"
                                         "Top=12abc\r\n");
    // Each field falls back on its own: a bad value costs only that field its setting, and the
    // rest of the file is still used.
    const Settings s = LoadSettings(SettingsPath());
    QCOMPARE(s.CopyToClipboard, true);
    QCOMPARE(s.AddToBase, false);
    // Any nonzero integer is true, so 2 here and -1 for Limit both switch the option on.
    QCOMPARE(s.CloseAfterOK, true);
    QCOMPARE(s.CharsLimit, true);
    QCOMPARE(s.Limit, true);
    QCOMPARE(s.Clear, false);
    QCOMPARE(s.LastIndex, 31);
    // Blanks around the value go first, then the pair of quotes, leaving the one character.
    QCOMPARE(s.LastString, QByteArray("#"));
    // $FFFFFFFF fills all 32 bits and is read as a signed number, -1.
    QCOMPARE(s.Left, -1);
    // 12abc is no integer as a whole, so the default 200 is used rather than 12.
    QCOMPARE(s.Top, 200);
}

void TestSettingsFile::load_rowsCount_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QList<QByteArray>>("rows");

    // The number of rows is the count plus one, and anything below zero gives none, even though a
    // row 0 is present.
    QTest::newRow("negative") << QByteArray("RowsCount=-5\r\n0=a\r\n") << QList<QByteArray>{};
    QTest::newRow("minus one") << QByteArray("RowsCount=-1\r\n") << QList<QByteArray>{};
    QTest::newRow("missing rows are empty")
        << QByteArray("RowsCount=3\r\n0=a\r\n1=b\r\n") << QList<QByteArray>{"a", "b", "", ""};
    // Rows are found by their key, not by their place in the file: 2 stands before 0, and the
    // missing 1 becomes an empty row.
    QTest::newRow("gap") << QByteArray("RowsCount=2\r\n2=c\r\n0=a\r\n") << QList<QByteArray>{"a", "", "c"};
    QTest::newRow("rows past the count ignored")
        << QByteArray("RowsCount=0\r\n0=a\r\n1=b\r\n") << QList<QByteArray>{"a"};
    // The default count is 1, the index of the second row, so row 2 is ignored although it is
    // there.
    QTest::newRow("no count: two rows") << QByteArray("0=a\r\n1=b\r\n2=c\r\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("bad count: two rows") << QByteArray("RowsCount=x\r\n0=a\r\n") << QList<QByteArray>{"a", ""};
    // The file sets no bound; rows made up for missing keys are bounded instead (1000 past those present).
    QList<QByteArray> bounded(1001);
    // One row is present and 1000 are made up, 1001 in all. Without the bound this count would ask
    // for 2147483648 rows.
    bounded[0] = "a";
    QTest::newRow("huge count") << QByteArray("RowsCount=2147483647\r\n0=a\r\n") << bounded;
    // 1500 rows, more than the bound of 1000: rows that have their key do not count against it, so
    // a long description is not cut.
    QList<QByteArray> allPresent(1500, "r");
    QByteArray allPresentKeys = "RowsCount=1499\r\n";
    for (int k = 0; k < 1500; ++k)
        allPresentKeys += QByteArray::number(k) + "=r\r\n";
    QTest::newRow("long description kept whole") << allPresentKeys << allPresent;
    // Rows are looked up by the plain decimal text, "0" and "1". "00" and "+1" would give the same
    // numbers but are other keys, so both rows are empty.
    QTest::newRow("keys not in canonical form")
        << QByteArray("RowsCount=1\r\n00=a\r\n+1=b\r\n") << QList<QByteArray>{"", ""};
}

void TestSettingsFile::load_rowsCount()
{
    QFETCH(QByteArray, status);
    QFETCH(QList<QByteArray>, rows);
    TempDataFolder folder;
    folder.writeFile(SettingsFileName(), "[Status]\r\n" + status);
    QCOMPARE(LoadSettings(SettingsPath()).Rows, rows);
}

void TestSettingsFile::save_existingFile_replacesInPlace()
{
    TempDataFolder folder;
    folder.writeFile(SettingsFileName(), "; written by hand\r\n"
                                         "[settings]\r\n"
                                         "copytoclipboard=0\r\n"
                                         "Mine=keep\r\n"
                                         "\r\n"
                                         "[Extra]\r\n"
                                         "A = b \r\n"
                                         "\r\n"
                                         "[POSITION]\r\n"
                                         "  LEFT = 5\r\n"
                                         "[Status]\r\n"
                                         "0=old\r\n");
    Settings s;
    s.Rows = {"nowy"};
    // Lines the record does not know stay as they are: the comment, Mine and the whole of Extra
    // with its blanks. Known keys are replaced in place with the file's spelling, and missing ones
    // go before the blank line that ends their section. Char is added at the end; Status, erased
    // and written anew, comes after it.
    QCOMPARE(SaveSettings(s, SettingsPath()), QString());
    QCOMPARE(folder.readFile(SettingsFileName()), QByteArray("; written by hand\r\n"
                                                             "[settings]\r\n"
                                                             "copytoclipboard=1\r\n"
                                                             "Mine=keep\r\n"
                                                             "AddToBase=1\r\n"
                                                             "CloseAfterOK=0\r\n"
                                                             "CharsLimit=1\r\n"
                                                             "Limit=1\r\n"
                                                             "Clear=0\r\n"
                                                             "\r\n"
                                                             "[Extra]\r\n"
                                                             "A = b \r\n"
                                                             "\r\n"
                                                             "[POSITION]\r\n"
                                                             "LEFT=200\r\n"
                                                             "Top=200\r\n"
                                                             "[Char]\r\n"
                                                             "LastString=\r\n"
                                                             "LastIndex=-1\r\n"
                                                             "[Status]\r\n"
                                                             "RowsCount=0\r\n"
                                                             "0=nowy\r\n"));
}

void TestSettingsFile::save_rewritesStatusWhole()
{
    TempDataFolder folder;
    // LastStatus is a key that is still read but that a save does not write.
    folder.writeFile(SettingsFileName(), "[Status]\r\nLastStatus=stary opis\r\nRowsCount=-1\r\n");
    Settings s = LoadSettings(SettingsPath());
    QCOMPARE(s.LastStatus, QByteArray("stary opis"));

    s.Rows = {"1", "2", "3", "4", "5"};
    QCOMPARE(SaveSettings(s, SettingsPath()), QString());
    // The record still holds the old text when it is saved, yet the key disappears, because Status
    // is erased and only the count and the rows are written back.
    QVERIFY(!folder.readFile(SettingsFileName()).contains("LastStatus"));
    QCOMPARE(LoadSettings(SettingsPath()).LastStatus, QByteArray());

    // Fewer rows than the five saved before: rows 2 to 4 would stay in the file if keys were only
    // replaced and not erased first.
    s.Rows = {"a", "b"};
    QCOMPARE(SaveSettings(s, SettingsPath()), QString());
    const QByteArray written = folder.readFile(SettingsFileName());
    QVERIFY(written.endsWith("[Status]\r\nRowsCount=1\r\n0=a\r\n1=b\r\n"));
    for (const char *gone : {"2=", "3=", "4="})
        QVERIFY2(!written.contains(gone), gone);
    // The other sections must come out exactly as in a new file, so repeated saves neither reorder
    // nor duplicate anything.
    QCOMPARE(written, [] {
        QByteArray expected = DefaultFile;
        expected.replace("0=\r\n1=\r\n", "0=a\r\n1=b\r\n");
        return expected;
    }());
}

void TestSettingsFile::save_failedWrite_keepsPreviousFile()
{
#ifdef Q_OS_UNIX
    TempDataFolder folder;
    const QByteArray previous("[Settings]\r\nCopyToClipboard=0\r\n");
    folder.writeFile(SettingsFileName(), previous);
    Settings s;
    // The rows alone come to more than 3000 bytes, well over the limit of 256 set below, so the
    // write cannot finish.
    s.Rows = QList<QByteArray>(200, QByteArray("wiersz opisu"));
    QString error;
    {
        // The inner scope ends the limit right after the save, before the checks read files or
        // report results.
        FileSizeLimit limit(256);
        error = SaveSettings(s, SettingsPath());
    }
    QCOMPARE(error, QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(SettingsPath())));
    // The old content is intact because the new one is not written over it: a write that broke off
    // halfway would otherwise have destroyed it.
    QCOMPARE(folder.readFile(SettingsFileName()), previous);
    // The half-written temporary has to be gone too; it would be hidden, hence QDir::Hidden.
    QCOMPARE(QDir(folder.dataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{SettingsFileName()});
#else
    QSKIP("needs a file size limit");
#endif
}

void TestSettingsFile::save_unreadableFile_isNotReplaced()
{
    TempDataFolder folder;
    const QString failure = QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(SettingsPath()));

    // A folder where the file should be: it can be neither read nor replaced.
    QVERIFY(QDir().mkpath(SettingsPath()));
    // The error is text for the user, and an empty string means success. Both obstacles in this
    // case give the same message, with the path of the settings file.
    QCOMPARE(SaveSettings(Settings(), SettingsPath()), failure);
    QVERIFY(QFileInfo(SettingsPath()).isDir());
    // The data folder has to go first, since a plain file of the same name is created in its place
    // next.
    QVERIFY(QDir(folder.dataFolder()).removeRecursively());

    // A plain file where the data folder should be.
    QFile blocker(folder.configHome() + QStringLiteral("/Tolvan"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(SaveSettings(Settings(), SettingsPath()), failure);
    // The save may create missing folders, but it must not remove a file that stands in the way of
    // one.
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

void TestSettingsFile::load_tellsWhetherReadInFull_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("whole");
    // A missing file counts as read in full: there is nothing that a later save could lose.
    QTest::newRow("missing") << QString() << true;
    QTest::newRow("file") << QStringLiteral("file") << true;
    // A zero byte ends nothing here: it stays in its line, which a save keeps.
    QTest::newRow("zero byte") << QStringLiteral("zero byte") << true;
    for (const QString &kind : unreadableKinds())
        QTest::newRow(kind.toLatin1()) << kind << false;
}

void TestSettingsFile::load_tellsWhetherReadInFull()
{
    QFETCH(QString, kind);
    QFETCH(bool, whole);
    TempDataFolder folder;
    // The QByteArray for the zero byte is given its length, because without one it would stop at
    // the zero. A missing file has an empty kind and takes no branch, so nothing is created.
    if (kind == QLatin1String("file"))
        folder.writeFile(SettingsFileName(), "[Settings]\r\nClear=1\r\n");
    else if (kind == QLatin1String("zero byte"))
        folder.writeFile(SettingsFileName(), QByteArray("[Moje]\r\nk=a\0b\r\n[Settings]\r\nClear=1\r\n", 34));
    else if (!kind.isEmpty())
        QVERIFY(makeUnreadable(SettingsPath(), kind));
    // Starts as the opposite of the expected answer, so a load that never sets it fails the check.
    bool readInFull = !whole;
    const Settings s = LoadSettings(SettingsPath(), &readInFull);
    QCOMPARE(readInFull, whole);
    // Clear is false by default, so true shows that the file was really read, past the zero byte
    // as well. Unreadable kinds give the default.
    QCOMPARE(s.Clear, kind == QLatin1String("file") || kind == QLatin1String("zero byte"));
    if (kind == QLatin1String("zero byte")) {
        QCOMPARE(SaveSettings(s, SettingsPath()), QString());
        // The 27 bytes are 8 for the first header, 7 for the line with the zero and 12 for the
        // second header, all kept by the save.
        QVERIFY(folder.readFile(SettingsFileName()).startsWith(QByteArray("[Moje]\r\nk=a\0b\r\n[Settings]\r\n", 27)));
    } else if (!whole) { // not replaced
        // The content cannot be read for comparison, so the kind of the entry is compared instead:
        // its link target and whether it is a folder or a file. A save that replaced it with a
        // plain file would change one of these.
        const auto what = [] {
            const QFileInfo info(SettingsPath());
            return QStringList{info.symLinkTarget(), QString::number(info.isDir()), QString::number(info.isFile())};
        };
        const QStringList before = what();
        QVERIFY(!SaveSettings(s, SettingsPath()).isEmpty());
        QCOMPARE(what(), before);
    }
}

void TestSettingsFile::saveBeside_newFileLayout_neverOverAFile()
{
    TempDataFolder folder;
    // All parts of the time have one digit, so the name shows that each is padded to two: 7:05:04
    // becomes 070504.
    const QDateTime when(QDate(2026, 3, 9), QTime(7, 5, 4));
    // Takes the very name the save would choose for this moment, so a free one has to be found.
    folder.writeFile(QStringLiteral("conf-dodane-2026-03-09_070504.ini"), "moje\r\n");
    QString name;
    QCOMPARE(SaveSettingsBeside(Settings(), folder.dataFolder(), when, &name), QString());
    // The first alternative ends in -2, and the name really used is passed back, since the caller
    // cannot foresee it.
    QCOMPARE(name, QStringLiteral("conf-dodane-2026-03-09_070504-2.ini"));
    // The file beside holds a full new layout of its own; nothing is merged in from the file whose
    // name was taken.
    QCOMPARE(folder.readFile(name), DefaultFile);
    QCOMPARE(folder.readFile(QStringLiteral("conf-dodane-2026-03-09_070504.ini")), QByteArray("moje\r\n"));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
