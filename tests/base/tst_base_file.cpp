/*
 * Tests how the base file is parsed, formatted, loaded and saved, against expected bytes and
 * entries and against a plain reader that goes byte by byte. A slot ending in _data fills a table,
 * and Qt Test then runs the slot of the same name once per row, which takes its values with
 * QFETCH. BaseOf turns a list into a model and EntriesOf turns a model back into a list, so checks
 * compare plain lists. Tests that touch the disk make their own TempDataFolder first. The class
 * has no data members, so no test depends on what another left.
 */
#include "base/base_file.h"
#include "base_entries.h"
#include "settings/platform/data_folder.h"
#include "test_support.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <random>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The model comes back through a pointer because a QObject can be neither copied nor moved. In a
// call such as SaveBase(*BaseOf(...), path) the temporary pointer lives until the whole expression
// ends, so the model outlasts the save.
std::unique_ptr<BaseModel> BaseOf(const QList<QByteArray> &entries)
{
    auto base = std::make_unique<BaseModel>();
    // Inserting at Count() appends, so the rows stand in the order of the list.
    for (const QByteArray &entry : entries)
        base->Insert(base->Count(), entry);
    return base;
}

} // namespace

// Qt Test finds the tests through the meta-object: each private slot is a test, apart from the
// _data ones, and they run in the order declared here.
class TestBaseFile : public QObject
{
    Q_OBJECT

private slots:
    void parseBaseFile_data();
    void parseBaseFile();
    void parseAndLoad_sameAsByteByByte_data();
    void parseAndLoad_sameAsByteByByte();
    void formatBaseFile_writesNoBreakSpacesAndCrLf();
    void saveThenLoad_roundTrip();
    void saveBase_streamsTheFormattedBytes_data();
    void saveBase_streamsTheFormattedBytes();
    void loadBase_appendsInFileOrderAndTurnsNoBreakSpaces();
    void loadBase_missingFile_addsNothing();
    void loadBase_tellsWhetherReadInFull_data();
    void loadBase_tellsWhetherReadInFull();
    void saveBaseBeside_saysWhatAndWhenAndTakesNoName();
    void saveBaseBeside_copiesSavingAtOnce_eachKeepItsBase();
    void saveBase_createsFolderWithParents();
    void saveBase_failedWrite_keepsPreviousFile_data();
    void saveBase_failedWrite_keepsPreviousFile();
    void saveBase_folderCannotBeMade_fails();
};

void TestBaseFile::parseBaseFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");

    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("one line") << QByteArray("abc\r\n") << QList<QByteArray>{"abc"};
    // A break ends a line rather than separating two: "abc\r\n" above is one line with no empty
    // one after it, while text after the last break still counts as a line.
    QTest::newRow("last line without break") << QByteArray("abc\r\ndef") << QList<QByteArray>{"abc", "def"};
    QTest::newRow("only a line break") << QByteArray("\r\n") << QList<QByteArray>{""};
    QTest::newRow("empty lines") << QByteArray("\r\na\r\n\r\n") << QList<QByteArray>{"", "a", ""};
    // Traced: CR ends "a", LF ends "b", CR LF together end "c", the next CR ends an empty line,
    // and "d" runs to the end of the data.
    QTest::newRow("lone CR and lone LF") << QByteArray("a\rb\nc\r\n\rd") << QList<QByteArray>{"a", "b", "c", "", "d"};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    // The text before the zero is a line although no break follows it, so "b" is kept; what comes
    // after is dropped. With the zero first, as in the next row, nothing precedes it and there is
    // no line at all.
    QTest::newRow("zero byte ends the text") << QByteArray("a\r\nb", 4) + QByteArray(1, '\0') + "c\r\nd\r\n"
                                             << QList<QByteArray>{"a", "b"};
    QTest::newRow("zero byte first") << QByteArray(1, '\0') + "a\r\n" << QList<QByteArray>{};
    // The literals are split because a hex escape takes in every hex digit after it: "\xA0b" would
    // be read as one escape, too large for a char. Parsing leaves the 0xA0 bytes alone; turning
    // them into line breaks is the work of the load.
    QTest::newRow("no-break spaces kept") << QByteArray("a\xA0"
                                                        "b\xA0"
                                                        "c\r\n")
                                          << QList<QByteArray>{QByteArray("a\xA0"
                                                                          "b\xA0"
                                                                          "c")};
}

void TestBaseFile::parseBaseFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(ParseBaseFile(bytes), lines);
    QCOMPARE(ReadByteByByte(bytes), lines); // the rule the next test holds the readers to
}

// The reader takes the text in blocks (of 16 bytes for the vector compares, 64 for one mask): what it
// stops at must be found the same wherever the blocks begin and end, and a control character that is
// no break must stay in its line.
void TestBaseFile::parseAndLoad_sameAsByteByByte_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Tab, 0x0C and 0x0E lie right beside LF (0x0A) and CR (0x0D), so a compare that takes a range
    // instead of the exact codes fails here. Stops holding a zero byte are built with an explicit
    // size, since a plain string literal would end at the zero.
    const QList<QPair<const char *, QByteArray>> stops{{"CR LF", "\r\n"},
                                                       {"CR", "\r"},
                                                       {"LF", "\n"},
                                                       {"LF CR", "\n\r"},
                                                       {"0xA0", "\xA0"},
                                                       {"two 0xA0", "\xA0\xA0"},
                                                       {"CR 0xA0", "\r\xA0"},
                                                       {"zero", QByteArray(1, '\0')},
                                                       {"CR zero LF", QByteArray("\r\0\n", 3)},
                                                       {"tab", "\t"},
                                                       {"CR tab LF", "\r\t\n"},
                                                       {"0x01 0x0C 0x0E", "\x01\x0C\x0E"}};
    // The positions sit on and beside multiples of 16 and 64. With 15 bytes before "CR LF", the CR
    // is the last byte of one 16-byte block and the LF the first of the next, and the pair must
    // still count as one break.
    for (const int at : {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 127, 128}) {
        for (const auto &[name, stop] : stops) {
            // Each stop is tried twice: with text, a 0xA0 and another break after it, and as the
            // very end of the data, where a CR has no next byte to look at for an LF.
            const QByteArray before(at, 'a');
            QTest::addRow("%s at %d", name, at) << before + stop +
                                                       "b\xA0"
                                                       "c\r\nd";
            QTest::addRow("%s at %d, last", name, at) << before + stop;
        }
    }
    // left(size) makes the whole text exactly size bytes long: for 16 it is "a", CR, LF and
    // thirteen "b". The last line thus ends just before, at or just after a block's end.
    for (const int size : {1, 15, 16, 17, 63, 64, 65, 66, 128, 129})
        QTest::addRow("no final break, %d bytes", size) << (QByteArray("a\r\n") + QByteArray(size, 'b')).left(size);
    QTest::newRow("CR LF only") << QByteArray("\r\n").repeated(70);
    // The leading LF moves every pair by one byte. In the row above a CR stands at even offsets
    // and no pair is split between blocks; here it stands at odd ones, so a pair straddles each
    // block boundary, such as bytes 15 and 16.
    QTest::newRow("CR LF only, from 1") << "\n" + QByteArray("\r\n").repeated(70);
    QTest::newRow("LF only") << QByteArray(140, '\n');
    QTest::newRow("CR only") << QByteArray(140, '\r');
    // The first LF and the last CR stand alone and the 138 bytes between them pair up as CR LF, so
    // this gives 1 + 69 + 1 = 71 empty lines.
    QTest::newRow("LF CR only") << QByteArray("\n\r").repeated(70);
    QTest::newRow("0xA0 only") << QByteArray(140, '\xA0');
    QTest::newRow("0xA0 only, then a break") << QByteArray(140, '\xA0') + "\r\n";
    // The zero is byte 6, with breaks before and after it in the same 16 bytes. The stops after it
    // must not count: the lines are "ab" and "cd".
    QTest::newRow("zero inside a block") << QByteArray("ab\r\ncd\0ef\r\ngh\xA0i\r\n", 17) + QByteArray(100, 'j');
    QTest::newRow("zero after 100 bytes")
        << QByteArray("ab\xA0\r\n").repeated(20) + QByteArray(1, '\0') + QByteArray("ab\xA0\r\n").repeated(20);
    QTest::newRow("lone CR and lone LF lines") << QByteArray("abc\rdef\nghi\r").repeated(20) + "jkl";

    // Runs of the bytes the reader stops at, many to a block, crossing every kind of boundary.
    std::mt19937 random(2024);
    // Three of the six bytes are ones the reader stops at. The fixed seed, and a plain remainder
    // instead of a standard distribution (whose results differ between libraries), give the same
    // rows on every platform.
    const QByteArray alphabet("ab\r\n\xA0\t");
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(300, Qt::Uninitialized);
        for (char &c : bytes)
            c = alphabet[qsizetype(random() % alphabet.size())];
        // Every fourth text (i = 3, 7, 11, 15, 19) gets a zero byte at a random place, so its
        // lines end early.
        if (i % 4 == 3)
            bytes[qsizetype(random() % bytes.size())] = '\0';
        QTest::addRow("mixed %d", i) << bytes;
    }
}

void TestBaseFile::parseAndLoad_sameAsByteByByte()
{
    QFETCH(QByteArray, bytes);
    const QList<QByteArray> lines = ReadByteByByte(bytes);
    QCOMPARE(ParseBaseFile(bytes), lines);

    TempDataFolder folder;
    folder.writeFile(BaseFileName(), bytes);
    // One entry is there beforehand, so a load that replaces the contents instead of appending is
    // noticed.
    const auto base = BaseOf({"already there"});
    // The spy is connected after BaseOf has inserted its entry, so it counts the insertions of the
    // load alone.
    QSignalSpy told(base.get(), &QAbstractItemModel::rowsInserted);
    // A zero byte leaves the rest of the file unread.
    QCOMPARE(LoadBase(*base, folder.dataFolder() + BaseFileName()), !bytes.contains('\0'));
    // Views hear of the rows the reading gives, in one insertion (none for no line).
    QCOMPARE(told.count(), lines.isEmpty() ? 0 : 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row, both included, hence the +
    // 1: three lines after the existing entry are rows 1 to 3.
    if (!lines.isEmpty())
        QCOMPARE(told.at(0).at(2).toInt() - told.at(0).at(1).toInt() + 1, lines.size());
    QList<QByteArray> entries{"already there"};
    // The line is taken by value because replace() changes it in place. Only the load turns 0xA0
    // into a line break, so the parsed lines need this step before the compare.
    for (QByteArray line : lines)
        entries.append(line.replace('\xA0', '\n'));
    QCOMPARE(EntriesOf(*base), entries);
    // Each entry is a string like any other QByteArray's, zero-terminated.
    for (const QByteArray &entry : EntriesOf(*base))
        QCOMPARE(entry.constData()[entry.size()], '\0');
}

void TestBaseFile::formatBaseFile_writesNoBreakSpacesAndCrLf()
{
    // Covers an entry with two inner breaks, an empty one, which becomes a bare CR LF, and bytes
    // above 0x7F, which must pass unchanged.
    const auto base = BaseOf({"raz\ndwa\ntrzy", "", QByteArray("\xB3\xF3\xBF"), "ostatni"});
    QCOMPARE(FormatBaseFile(*base), QByteArray("raz\xA0"
                                               "dwa\xA0"
                                               "trzy\r\n\r\n\xB3\xF3\xBF\r\nostatni\r\n"));
    // An empty base gives no bytes at all, not a lone line break.
    QCOMPARE(FormatBaseFile(BaseModel()), QByteArray());

    // Entries of every length around the 16 bytes written at a time, a line break at each place in turn,
    // against the format written out byte by byte; the streamed save writes the same.
    QList<QByteArray> entries;
    QByteArray expected;
    for (const int size : {1, 15, 16, 17, 31, 32, 33, 48, 100}) {
        // The step is 7 for sizes above 40 and 1 otherwise: short entries get a break at every
        // place, the sizes 48 and 100 only at every seventh, which keeps the list short.
        for (int at = 0; at<size; at += size> 40 ? 7 : 1) {
            QByteArray entry(size, 'x');
            entry[at] = '\n';
            // The second break mirrors the first from the other end: in 16 bytes with at = 0 the
            // breaks are bytes 0 and 15. Where both fall on one byte, as in size 1, the entry has
            // a single break.
            entry[size - 1 - at] = '\n';
            entries.append(entry);
            expected += QByteArray(entry).replace('\n', '\xA0') + "\r\n";
        }
    }
    const auto many = BaseOf(entries);
    QCOMPARE(FormatBaseFile(*many), expected);
    QBuffer streamed;
    QVERIFY(streamed.open(QIODevice::WriteOnly));
    QVERIFY(WriteBaseFile(*many, streamed));
    QCOMPARE(streamed.data(), expected);
}

void TestBaseFile::saveThenLoad_roundTrip()
{
    // The folder object comes before the call of GetDataFolder(): the save goes to that path while
    // the check reads through folder, so both must mean the same place.
    TempDataFolder folder;
    const QString path = GetDataFolder() + BaseFileName();
    // An entry that is just a line break is saved as a line holding one 0xA0, which keeps it apart
    // from the empty entry. Spaces at either end must survive too.
    const QList<QByteArray> entries{"pierwsza\ndruga\ntrzecia", "", "  spacje  ", "\n", QByteArray("\xA5\xB9\x8C\x9C")};
    QVERIFY(SaveBase(*BaseOf(entries), path).isEmpty());
    QCOMPARE(folder.readFile(BaseFileName()), QByteArray("pierwsza\xA0"
                                                         "druga\xA0"
                                                         "trzecia\r\n\r\n  spacje  \r\n\xA0\r\n"
                                                         "\xA5\xB9\x8C\x9C\r\n"));
    BaseModel loaded;
    LoadBase(loaded, path);
    QCOMPARE(EntriesOf(loaded), entries);
}

void TestBaseFile::saveBase_streamsTheFormattedBytes_data()
{
    QTest::addColumn<QList<QByteArray>>("entries");
    // This has to equal the piece size of the save. With another value the rows below would still
    // pass, but their line breaks would no longer fall on the edge of a piece.
    constexpr int kPiece = 1 << 20; // what the save writes at a time
    QList<QByteArray> many;
    // With its CR LF an entry takes 1000 bytes plus the digits of its number, 3010890 bytes in
    // all, so the save needs three pieces, the last one not full.
    for (int i = 0; i < 3000; ++i)
        many << QByteArray(997, char('a' + i % 26)) + "\n" + QByteArray::number(i);
    QTest::newRow("empty base") << QList<QByteArray>{};
    QTest::newRow("a few") << QList<QByteArray>{"raz\ndwa", "", QByteArray("\xB3\xF3")};
    QTest::newRow("many pieces") << many;
    // The entry fills the piece up to its last byte, or to the CR: its line break goes on in the next.
    QTest::newRow("CR LF after a full piece") << QList<QByteArray>{QByteArray(kPiece, 'x'), "po"};
    QTest::newRow("CR LF across two pieces") << QList<QByteArray>{QByteArray(kPiece - 1, 'x'), "po"};
    // CR and LF are the last two bytes of the first piece, so "po" starts exactly at the beginning
    // of the second.
    QTest::newRow("CR LF ends a piece") << QList<QByteArray>{QByteArray(kPiece - 2, 'x'), "po"};
    // Two and a half pieces, starting 7 bytes into the file after "przed" and its CR LF. The
    // breaks are 4093 bytes apart, an odd distance, so they fall at every offset within a 16-byte
    // block.
    QByteArray large(5 * kPiece / 2, 'y');
    for (qsizetype i = 0; i < large.size(); i += 4093)
        large[i] = '\n';
    QTest::newRow("an entry of several pieces") << QList<QByteArray>{"przed", large, "po"};
}

// The save writes the file in pieces; the bytes are those FormatBaseFile makes at once.
void TestBaseFile::saveBase_streamsTheFormattedBytes()
{
    QFETCH(QList<QByteArray>, entries);
    TempDataFolder folder;
    const auto base = BaseOf(entries);
    QVERIFY(SaveBase(*base, GetDataFolder() + BaseFileName()).isEmpty());
    const QByteArray saved = folder.readFile(BaseFileName());
    // The sizes are compared first, so a wrong length is reported with both numbers; the check
    // after it says only that some byte differs.
    QCOMPARE(saved.size(), FormatBaseFile(*base).size());
    QVERIFY(saved == FormatBaseFile(*base));
}

void TestBaseFile::loadBase_appendsInFileOrderAndTurnsNoBreakSpaces()
{
    TempDataFolder folder;
    folder.writeFile(BaseFileName(), QByteArray("a\xA0"
                                                "b\r\n\r\nc\rd\ne"));
    const auto base = BaseOf({"already there"});
    LoadBase(*base, folder.dataFolder() + BaseFileName());
    const QList<QByteArray> expected{"already there", "a\nb", "", "c", "d", "e"};
    QCOMPARE(EntriesOf(*base), expected);

    // A last line without a break comes back with one.
    QVERIFY(SaveBase(*base, folder.dataFolder() + BaseFileName()).isEmpty());
    // Saving evens out the breaks: the lone CR after "c" and the lone LF after "d" are CR LF now.
    QCOMPARE(folder.readFile(BaseFileName()), QByteArray("already there\r\na\xA0"
                                                         "b\r\n\r\nc\r\nd\r\ne\r\n"));
}

void TestBaseFile::loadBase_missingFile_addsNothing()
{
    TempDataFolder folder;
    BaseModel base;
    LoadBase(base, GetDataFolder() + BaseFileName());
    QCOMPARE(base.Count(), 0);
    // Loading must not create the data folder as a side effect.
    QVERIFY(!QFileInfo::exists(folder.dataFolder()));
}

void TestBaseFile::loadBase_tellsWhetherReadInFull_data()
{
    // The kind chooses what the test puts at the path, an empty one meaning nothing; whole is the
    // result expected of LoadBase. A missing file counts as read in full, since nothing is left
    // unread.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("whole");
    QTest::newRow("missing") << QString() << true;
    QTest::newRow("empty file") << QStringLiteral("empty") << true;
    QTest::newRow("file") << QStringLiteral("file") << true;
#ifdef Q_OS_UNIX
    QTest::newRow("link to a file") << QStringLiteral("link") << true;
#endif
    QTest::newRow("zero byte") << QStringLiteral("zero byte") << false;
    QTest::newRow("UTF-16") << QStringLiteral("UTF-16") << false;
    for (const QString &kind : unreadableKinds())
        QTest::newRow(kind.toLatin1()) << kind << false;
#ifdef Q_OS_UNIX
    QTest::newRow("no permission") << QStringLiteral("no permission") << false;
#endif
}

void TestBaseFile::loadBase_tellsWhetherReadInFull()
{
    QFETCH(QString, kind);
    QFETCH(bool, whole);
    TempDataFolder folder;
    const QString path = folder.dataFolder() + BaseFileName();
    if (kind == QLatin1String("empty")) {
        folder.writeFile(BaseFileName(), {});
    } else if (kind == QLatin1String("file")) {
        folder.writeFile(BaseFileName(), "a\r\nb\r\n");
    } else if (kind == QLatin1String("link")) {
        folder.writeFile(QStringLiteral("elsewhere.txt"), "a\r\nb\r\n");
        // The link's target is relative, so it is looked up in the folder that holds the link.
        QVERIFY(QFile::link(QStringLiteral("elsewhere.txt"), path));
    } else if (kind == QLatin1String("zero byte")) { // the text ends at it, the rest of the file is unread
        folder.writeFile(BaseFileName(), QByteArray("a\r\nb\0c\r\nd\r\n", 10));
    } else if (kind == QLatin1String("UTF-16")) { // "a", "b" saved as Unicode: every second byte zero
        // The first zero is the high byte of "a", at offset 3, so the text ends there and one
        // entry remains: the two bytes of the byte order mark and "a".
        folder.writeFile(BaseFileName(), QByteArray("\xFF\xFE"
                                                    "a\0\r\0\n\0b\0\r\0\n\0",
                                                    14));
#ifdef Q_OS_UNIX
    } else if (kind == QLatin1String("no permission")) {
        // Permissions do not stop root, so the file would be read and the row would fail for no
        // fault of the loader.
        if (geteuid() == 0)
            QSKIP("root reads any file");
        folder.writeFile(BaseFileName(), "a\r\n");
        // The owner may write but not read: the file exists and cannot be opened for reading,
        // which must not be taken for a missing file.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
#endif
    } else if (!kind.isEmpty()) {
        QVERIFY(makeUnreadable(path, kind));
    }
    BaseModel base;
    QCOMPARE(LoadBase(base, path), whole);
    // Entries read before a zero byte stay in the base although the load returns false; in the
    // rows not named here nothing may be added.
    QList<QByteArray> entries;
    if (kind == QLatin1String("file") || kind == QLatin1String("link") || kind == QLatin1String("zero byte"))
        entries = {"a", "b"};
    else if (kind == QLatin1String("UTF-16"))
        entries = {"\xFF\xFE"
                   "a"};
    QCOMPARE(EntriesOf(base), entries);
    // The bytes alone say the same about a zero byte.
    if (QFileInfo(path).isFile()) {
        BaseModel again;
        // The expected value is not whole: LoadBaseText judges bytes it is handed, so "no
        // permission" expects true here, and only the two kinds with a zero byte expect false.
        QCOMPARE(LoadBaseText(again, folder.readFile(BaseFileName())),
                 kind != QLatin1String("zero byte") && kind != QLatin1String("UTF-16"));
    }
}

void TestBaseFile::saveBaseBeside_saysWhatAndWhenAndTakesNoName()
{
    TempDataFolder folder;
    const QDateTime when(QDate(2026, 3, 9), QTime(7, 5, 4));
    QString name;
    QCOMPARE(SaveBaseBeside(*BaseOf({"x"}), folder.dataFolder(), when, &name), QString());
    QCOMPARE(name, QStringLiteral("opisy-dodane-2026-03-09_070504.txt"));
    // A name that is there, even a link to nowhere, is never written over.
    const QString taken = folder.dataFolder() + QStringLiteral("opisy-dodane-2026-03-09_070504-2.txt");
#ifdef Q_OS_UNIX
    // An existence check follows the link and reports nothing there, so a save relying on it would
    // take the name and write through the link, creating nowhere.txt.
    QVERIFY(QFile::link(QStringLiteral("nowhere.txt"), taken));
#else
    folder.writeFile(QFileInfo(taken).fileName(), "moje\r\n");
#endif
    QCOMPARE(SaveBaseBeside(*BaseOf({"y", "z"}), folder.dataFolder(), when, &name), QString());
    // The time is the same as in the first save, so the plain name is taken, "-2" belongs to the
    // link or file made above, and "-3" is the first one free.
    QCOMPARE(name, QStringLiteral("opisy-dodane-2026-03-09_070504-3.txt"));
    QCOMPARE(folder.readFile(QStringLiteral("opisy-dodane-2026-03-09_070504.txt")), QByteArray("x\r\n"));
    QCOMPARE(folder.readFile(name), QByteArray("y\r\nz\r\n"));
    QVERIFY(!QFileInfo::exists(folder.dataFolder() + QStringLiteral("nowhere.txt")));
    // The two saves and the taken name make three; hidden files are listed too, so a temporary
    // file left behind would show.
    QCOMPARE(QDir(folder.dataFolder())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                 .size(),
             3);
}

// Copies that close in the same second take one name each: every base is in a file of its own.
void TestBaseFile::saveBaseBeside_copiesSavingAtOnce_eachKeepItsBase()
{
    TempDataFolder folder;
    QDir().mkpath(folder.dataFolder());
    const QDateTime when(QDate(2026, 3, 9), QTime(7, 5, 4));
    constexpr int Copies = 8;
    for (int round = 0; round < 5; ++round) {
        QList<QThread *> threads;
        // Sized before the threads start: each writes its own element and none changes the list's
        // length, so no lock is needed.
        QList<QString> errors(Copies);
        std::atomic<int> waiting{Copies};
        for (int i = 0; i < Copies; ++i) {
            // i is captured by value because the loop goes on changing it while the threads run.
            // The rest is captured by reference and must outlive them, which the wait() below sees
            // to.
            threads.append(QThread::create([&, i] {
                BaseModel base;
                base.Insert(0, "kopia " + QByteArray::number(round) + ' ' + QByteArray::number(i));
                // Each thread counts itself off once, then spins until the counter has gone from 8
                // to 0. The loop ends only if all Copies threads are started.
                for (--waiting; waiting > 0;) {
                } // all start together
                errors[i] = SaveBaseBeside(base, folder.dataFolder(), when);
            }));
            threads.last()->start();
        }
        for (QThread *thread : std::as_const(threads)) {
            // Deleting a QThread that still runs aborts the program, so the delete comes after a
            // wait that succeeded; a failed QVERIFY leaves the function before it.
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        QCOMPARE(errors, QList<QString>(Copies));
    }
    // There must be 40 files and each of the 40 different texts must be among them, so no file can
    // hold a text twice over or a mixture. All rounds use the same time, so later ones also have
    // to get past the names taken earlier.
    QSet<QByteArray> saved;
    const QStringList names =
        QDir(folder.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(names.size(), 5 * Copies);
    for (const QString &name : names)
        saved.insert(folder.readFile(name));
    for (int round = 0; round < 5; ++round)
        for (int i = 0; i < Copies; ++i)
            QVERIFY(saved.contains("kopia " + QByteArray::number(round) + ' ' + QByteArray::number(i) + "\r\n"));
}

void TestBaseFile::saveBase_createsFolderWithParents()
{
    TempDataFolder folder;
    // Several levels of the path are missing at once, so creating just the last folder would not
    // be enough.
    const QString path = folder.configHome() + QStringLiteral("/not/yet/Tolvan/") + BaseFileName();
    QVERIFY(SaveBase(*BaseOf({"x"}), path).isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("x\r\n"));
}

void TestBaseFile::saveBase_failedWrite_keepsPreviousFile_data()
{
    // In the file an entry takes 27 bytes plus the digits of its number, so the rows write 570,
    // 60890 and 6488890 bytes, each beyond the limit of 64 set in the test.
    QTest::addColumn<int>("entries");
    // Small files stay in the writer's buffer until the commit; large ones are written at once.
    QTest::newRow("buffered") << 20;
    QTest::newRow("written at once") << 2000;
    QTest::newRow("written in pieces") << 200000;
}

void TestBaseFile::saveBase_failedWrite_keepsPreviousFile()
{
#ifdef Q_OS_UNIX
    QFETCH(int, entries);
    TempDataFolder folder;
    const QByteArray previous("stary opis\r\ndrugi\r\n");
    folder.writeFile(BaseFileName(), previous);

    BaseModel bigger;
    for (int i = 0; i < entries; ++i)
        bigger.Insert(i, QByteArray("opis numer ") + QByteArray::number(i) + "\nz druga linia");
    // Declared outside the block so that it outlives the limit, which covers only the save: the
    // checks and their output run after the limit object is gone.
    QString error;
    {
        FileSizeLimit limit(64);
        error = SaveBase(bigger, folder.dataFolder() + BaseFileName());
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(folder.readFile(BaseFileName()), previous);
    // The old file must be the only one left; a temporary file from the failed save would be
    // listed as well.
    QCOMPARE(QDir(folder.dataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{BaseFileName()});
#else
    QSKIP("needs a file size limit");
#endif
}

void TestBaseFile::saveBase_folderCannotBeMade_fails()
{
    TempDataFolder folder;
    // A plain file where the data folder should be.
    QFile blocker(folder.configHome() + QStringLiteral("/Tolvan"));
    // Opening for writing creates the empty file, which then stands where the save needs a folder.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!SaveBase(*BaseOf({"x"}), GetDataFolder() + BaseFileName()).isEmpty());
    // The failed save must not clear the obstacle away either: what the user has there stays a
    // file.
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

// The models need no window, so this main creates a QCoreApplication and runs without a display.
// The class is defined in a .cpp file, so its generated moc code has to be included here, after
// the definition.
QTEST_GUILESS_MAIN(TestBaseFile)
#include "tst_base_file.moc"
