#include "base/base_file.h"
#include "base/base_model.h"
#include "base/search_kernel.h"
#include "base_entries.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <random>

class TestBaseModel : public QObject
{
    Q_OBJECT

private slots:
    void addBaseEntry_appendsOrInsertsAtTop();
    void addBaseEntry_holdsWhatAnEntryMay_data();
    void addBaseEntry_holdsWhatAnEntryMay();
    void isInBase_data();
    void isInBase();
    void search_data();
    void search();
    void search_everyLoopAsByteByByte();
    void selectMatches_asEachEntryAlone_data();
    void selectMatches_asEachEntryAlone();
    void entries_stayValidWhileHeld();
    void selection_countsAndFirstSelectedFollowFlags();
    void selectedRange_asOneByOne_data();
    void selectedRange_asOneByOne();
    void insertAndRemove_moveFocusAndKeptRows();
    void removeSelected_keepsOrderAndMovesFocus();
    void append_isOneInsertionForViews();
    void data_showsLineBreaksAsSignAndReadsThemAsLines();
    void everyChange_keepsQtsModelRules();
};

void TestBaseModel::addBaseEntry_appendsOrInsertsAtTop()
{
    BaseModel base;
    AddBaseEntry(base, "loaded 1", true);
    AddBaseEntry(base, "loaded 2", true);
    AddBaseEntry(base, "typed 1", false);
    AddBaseEntry(base, "typed 2", false);
    AddBaseEntry(base, "loaded 2", true); // no duplicate check
    const QList<QByteArray> expected{"typed 2", "typed 1", "loaded 1", "loaded 2", "loaded 2"};
    QCOMPARE(EntriesOf(base), expected);
}

void TestBaseModel::addBaseEntry_holdsWhatAnEntryMay_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("no-break spaces are line breaks") << QByteArray("a\xA0"
                                                                   "b\xA0\xA0"
                                                                   "c\n")
                                                     << QByteArray("a\nb\n\nc\n");
    // A pasted text can hold any line break: a CR would split the entry in two in the file.
    QTest::newRow("CR LF, lone CR, LF CR") << QByteArray("a\r\nb\rc\n\rd") << QByteArray("a\nb\nc\n\nd");
    // A zero byte would end the file's text there.
    QTest::newRow("zero bytes go") << QByteArray("a\0b\0", 4) << QByteArray("ab");
    QTest::newRow("a plain text stays") << QByteArray("Ala ma kota") << QByteArray("Ala ma kota");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestBaseModel::addBaseEntry_holdsWhatAnEntryMay()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, entry);
    BaseModel base;
    AddBaseEntry(base, text, false);
    QCOMPARE(base.Entry(0), entry);
    QCOMPARE(StorableEntry(entry), entry); // what the file gives back stays as it is
}

void TestBaseModel::isInBase_data()
{
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("found");

    // The third entry is a null QByteArray, while the "empty entry" row looks up an empty one;
    // QByteArray compares the two as equal.
    const QList<QByteArray> entries{"Ala ma kota", "drugi\nopis", QByteArray(), QByteArray("\xB9\xE6\xEA")};
    QTest::newRow("same bytes") << entries << QByteArray("Ala ma kota") << true;
    QTest::newRow("several lines") << entries << QByteArray("drugi\nopis") << true;
    QTest::newRow("other letter case") << entries << QByteArray("ala ma kota") << false;
    QTest::newRow("Polish letters in other case") << entries << QByteArray("\xA5\xC6\xCA") << false;
    QTest::newRow("trailing space") << entries << QByteArray("Ala ma kota ") << false;
    QTest::newRow("prefix") << entries << QByteArray("Ala ma") << false;
    QTest::newRow("no-break space is not a line break") << entries << QByteArray("drugi\xA0opis") << false;
    QTest::newRow("empty entry") << entries << QByteArray("") << true;
    QTest::newRow("empty base") << QList<QByteArray>() << QByteArray("") << false;
}

void TestBaseModel::isInBase()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QByteArray, text);
    QFETCH(bool, found);
    BaseModel base;
    base.Append(entries);
    QCOMPARE(IsInBase(base, text), found);
}

void TestBaseModel::search_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("inside, other ASCII case") << QByteArray("Ala MA kota") << QByteArray("ma K") << true;
    QTest::newRow("needle in capitals") << QByteArray("ala ma kota") << QByteArray("KOTA") << true;
    // \xB9 is ą, \xA5 is Ą: only ASCII letters fold.
    QTest::newRow("Polish letters match exactly") << QByteArray("\xB9 i \xA5") << QByteArray("\xB9") << true;
    QTest::newRow("Polish letters do not fold") << QByteArray("\xA5") << QByteArray("\xB9") << false;
    QTest::newRow("no byte folds into a letter") << QByteArray("\xC1") << QByteArray("a") << false;
    QTest::newRow("across a line break") << QByteArray("drugi\nopis") << QByteArray("i\nO") << true;
    QTest::newRow("at the end") << QByteArray("abcabd") << QByteArray("ABD") << true;
    QTest::newRow("longer than the entry") << QByteArray("ab") << QByteArray("abc") << false;
    QTest::newRow("empty entry") << QByteArray() << QByteArray("a") << false;
    QTest::newRow("empty text matches nothing") << QByteArray("abc") << QByteArray() << false;
    // Long entries are looked at a vector at a time, 64 bytes a round, the rest byte by byte: a match in
    // each part, across the parts' borders, in the rest, and first letters that lead to no match.
    const QByteArray filler(40, '-');
    for (const int at : {0, 14, 15, 16, 31, 32, 36, 37, 38})
        QTest::newRow(qPrintable(QStringLiteral("long, at %1").arg(at)))
            << QByteArray(filler).replace(at, 3, "KoT") << QByteArray("kot") << true;
    QTest::newRow("long, the last byte") << filler + "q" << QByteArray("Q") << true;
    QTest::newRow("long, first letters only") << QByteArray(45, 'k') << QByteArray("ko") << false;
    QTest::newRow("long, cut at the end") << filler + "ko" << QByteArray("kot") << false;
    QTest::newRow("long, second letter in the other case") << filler + "kOt" + filler << QByteArray("kot") << true;
    QTest::newRow("long, second letter missing everywhere") << QByteArray(45, 'k') + "x" << QByteArray("kx") << true;
    QTest::newRow("17 bytes, at the start") << QByteArray("x") + QByteArray(16, '-') << QByteArray("x") << true;
    // The places are found by the first and the last letter together, 64 bytes at a time.
    QTest::newRow("last letter in the other case") << filler + "koT" << QByteArray("KOT") << true;
    QTest::newRow("first and last letters, middle wrong")
        << QByteArray("k-t").repeated(30) << QByteArray("kot") << false;
    QTest::newRow("first and last letters, then the match")
        << QByteArray("k-t").repeated(30) + "kot" << QByteArray("kot") << true;
    for (const int at : {61, 62, 63, 64, 65, 127, 128})
        QTest::newRow(qPrintable(QStringLiteral("long, across 64 bytes at %1").arg(at)))
            << QByteArray(200, '-').replace(at, 4, "Opis") << QByteArray("opis") << true;
    QTest::newRow("a bracket is no letter") << QByteArray("[{") << QByteArray("{[") << false;
    QTest::newRow("an at sign is no letter") << QByteArray("`@") << QByteArray("`@") << true;
    QTest::newRow("no letter folds into a bracket") << QByteArray("[") << QByteArray("{") << false;
}

void TestBaseModel::search()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, text);
    QFETCH(bool, matches);
    const BaseSearch search(text);
    QCOMPARE(search.IsEmpty(), text.isEmpty());
    QCOMPARE(search.Matches(entry), matches);
}

#if TOLVAN_SEARCH_AVX2
const char *FindFoldedAvx2(const char *needle, std::ptrdiff_t n, const char *from, const char *end);
#endif

// The vector loops (SSE2, and AVX2 where this CPU has it) find what a plain loop over the bytes finds,
// for needles of every length up to past a round, at every place of texts as long as several rounds.
void TestBaseModel::search_everyLoopAsByteByByte()
{
    std::mt19937 random(33);
    const QByteArray alphabet("aAbB\nx\xB9\xA5 ");
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray text(int(random() % 300), Qt::Uninitialized);
        for (char &c : text)
            c = alphabet[qsizetype(random() % alphabet.size())];
        QByteArray needle(1 + int(random() % 5) + (round % 10 == 0 ? 70 : 0), Qt::Uninitialized);
        for (char &c : needle)
            c = FoldAscii(alphabet[qsizetype(random() % 4)]);
        if (round % 3 == 0 && text.size() > needle.size()) // one surely there, in another case
            text.replace(qsizetype(random() % (text.size() - needle.size())), needle.size(), needle.toUpper());
        for (qsizetype from = 0; from <= text.size(); from += 1 + qsizetype(random() % 7)) {
            const char *const begin = text.constData() + from;
            const char *const end = text.constData() + text.size();
            const char *const expected = FindFoldedBytes(needle.constData(), needle.size(), begin, end);
            QCOMPARE(FindFolded<Sse2>(needle.constData(), needle.size(), begin, end), expected);
#if TOLVAN_SEARCH_AVX2
            if (__builtin_cpu_supports("avx2"))
                QCOMPARE(FindFoldedAvx2(needle.constData(), needle.size(), begin, end), expected);
#endif
            found += expected != nullptr;
        }
    }
    QVERIFY(found > 100); // the cases meet matches, not only misses
}

// A base as the program holds one: entries read from a file (CR LF, LF and lone CR breaks), entries the
// run added between them, a changed one, a moved one and removed ones, so that the file's entries no
// longer all follow each other in it.
void TestBaseModel::selectMatches_asEachEntryAlone_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("a letter") << QByteArray("o");
    QTest::newRow("a word, any case") << QByteArray("OPIS");
    QTest::newRow("what every entry begins with") << QByteArray("opis n");
    QTest::newRow("none") << QByteArray("x");
    QTest::newRow("first letter everywhere, then none") << QByteArray("ox");
    QTest::newRow("a line break inside an entry") << QByteArray("a\nd");
    QTest::newRow("the LF of a CR LF, between entries") << QByteArray("\nopis");
    QTest::newRow("across the end of an entry") << QByteArray("1\0\nopis", 7);
    QTest::newRow("longer than any entry") << QByteArray(200, 'o');
    QTest::newRow("a whole entry") << QByteArray("opis numer 40 ma drug\xB9\nlini\xB9");
}

void TestBaseModel::selectMatches_asEachEntryAlone()
{
    QFETCH(QByteArray, text);
    QByteArray file;
    for (int i = 0; i < 300; ++i)
        file += "opis numer " + QByteArray::number(i) +
                (i % 7 ? QByteArray(" ma drug\xB9\xA0lini\xB9") : QByteArray()) +
                (i % 5 == 0    ? "\n"
                 : i % 11 == 0 ? "\r"
                               : "\r\n");
    file += "\r\n"; // an empty entry
    const BaseSearch search(text);
    // What searching every entry alone selects, compared with the base's search; every tenth entry
    // selected before (they do not flip again), and parts of the base searched too.
    const auto searchesAsEachAlone = [&search](BaseModel &base, int from, int to) {
        BaseModel alone;
        alone.Append(EntriesOf(base));
        for (int i = 0; i < base.Count(); ++i) {
            base.SetSelected(i, i % 10 == 7);
            alone.SetSelected(i, i % 10 == 7);
        }
        QList<int> flippedAlone;
        for (int i = from; i <= to; ++i) {
            if (search.Matches(alone.EntryView(i)) && alone.SetSelected(i, true))
                flippedAlone << i;
        }
        int rows[5] = {};
        const int flipped = base.SelectMatches(search, from, to, rows, 5);
        QCOMPARE(flipped, flippedAlone.size());
        QCOMPARE(QList<int>(rows, rows + std::min(flipped, 5)), flippedAlone.mid(0, 5));
        QCOMPARE(base.SelCount(), alone.SelCount());
        QCOMPARE(base.FirstSelected(), alone.FirstSelected());
        for (int i = 0; i < base.Count(); ++i)
            QCOMPARE(base.Selected(i), alone.Selected(i));
    };
    BaseModel base;
    QVERIFY(LoadBaseText(base, file));
    searchesAsEachAlone(base, 0, base.Count() - 1); // the file as read: one run
    if (QTest::currentTestFailed())
        return;
    // Each change of the entries, a search after each: the runs found before no longer hold.
    const QList<std::function<void()>> changes{
        [&] { base.Insert(0, "opis dodany na g\xF3rze"); },
        [&] {
            base.Insert(150, "dodany OPIS w \xB6"
                             "rodku");
        },
        [&] { base.SetEntry(40, "opis numer 40 ma drug\xB9\nlini\xB9 zmieniony"); },
        [&] { base.Move(200, 10); },
        [&] { base.Move(20, 260); },
        [&] { base.Remove(100); },
        [&] {
            for (int i = 0; i < base.Count(); ++i)
                base.SetSelected(i, i % 4 == 2);
            base.RemoveSelected();
        },
        [&] {
            base.Insert(base.Count(), "opis numer 1000 na ko\xF1"
                                      "cu");
        },
        [&] {
            base.Append({"opis numer 1001", "numer"});
        },
        [&] { QVERIFY(LoadBaseText(base, "opis numer 1002\r\nopis\r\n")); },
    };
    for (const auto &change : changes) {
        change();
        for (const auto &[from, to] : {std::pair{0, base.Count() - 1}, {5, 149}, {151, 151}, {12, 280}}) {
            searchesAsEachAlone(base, from, std::min(to, base.Count() - 1));
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestBaseModel::entries_stayValidWhileHeld()
{
    auto base = std::make_unique<BaseModel>();
    QVERIFY(LoadBaseText(*base, "pierwszy\r\ndrugi\xA0wiersz\r\ntrzeci\r\n"));
    base->Insert(1, "dodany");
    const QByteArray fromFile = base->Entry(2);
    const QByteArray made = base->Entry(1);
    QCOMPARE(fromFile, "drugi\nwiersz");
    base->SetEntry(2, "zmieniony");
    base->SetEntry(1, "te\xBF zmieniony");
    QCOMPARE(base->Entry(2), "zmieniony");
    const QByteArray changed = base->Entry(1);
    base->SetSelected(0, true);
    base->SetSelected(1, true);
    base->RemoveSelected();
    base->Remove(0);
    base->Insert(0, "nowy"); // may take the place a removed entry held
    QCOMPARE(EntriesOf(*base), (QList<QByteArray>{"nowy", "trzeci"}));
    const QByteArray last = base->Entry(1);
    base.reset();
    QCOMPARE(fromFile, "drugi\nwiersz");
    QCOMPARE(made, "dodany");
    QCOMPARE(changed, "te\xBF zmieniony");
    QCOMPARE(last, "trzeci");
}

void TestBaseModel::selectedRange_asOneByOne_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("selected");
    QTest::newRow("select all") << 0 << 39 << true;
    QTest::newRow("deselect all") << 0 << 39 << false;
    QTest::newRow("select a middle part") << 5 << 30 << true;
    QTest::newRow("deselect a middle part") << 5 << 30 << false;
    QTest::newRow("past the ends") << -3 << 70 << false;
    QTest::newRow("empty") << 20 << 19 << true;
}

// Setting the flags of a range in one pass leaves what setting them one by one leaves, and tells the
// first entries that flipped.
void TestBaseModel::selectedRange_asOneByOne()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, selected);
    QList<QByteArray> entries(40, "e");
    BaseModel range;
    BaseModel single;
    range.Append(entries);
    single.Append(entries);
    for (int i = 0; i < 40; i += 3) {
        range.SetSelected(i, true);
        single.SetSelected(i, true);
    }
    range.FirstSelected(); // the hint moves on
    QList<int> flippedOneByOne;
    for (int i = from; i <= to; ++i) {
        if (single.SetSelected(i, selected))
            flippedOneByOne << i;
    }
    int rows[5] = {};
    const int flipped = range.SetSelectedRange(from, to, selected, rows, 5);
    QCOMPARE(flipped, flippedOneByOne.size());
    QCOMPARE(QList<int>(rows, rows + std::min(flipped, 5)), flippedOneByOne.mid(0, 5));
    QCOMPARE(range.SelCount(), single.SelCount());
    QCOMPARE(range.FirstSelected(), single.FirstSelected());
    for (int i = 0; i < 40; ++i) {
        QCOMPARE(range.Selected(i), single.Selected(i));
        QCOMPARE(range.NextSelected(i), single.NextSelected(i));
    }
}

void TestBaseModel::selection_countsAndFirstSelectedFollowFlags()
{
    BaseModel base;
    base.Append({"a", "b", "c", "d"});
    QCOMPARE(base.FirstSelected(), -1);
    QVERIFY(base.SetSelected(2, true));
    // The return value says whether the flag changed, so a repeated call gives false and must not
    // count the row twice.
    QVERIFY(!base.SetSelected(2, true)); // already so
    QVERIFY(base.SetSelected(3, true));
    QCOMPARE(base.SelCount(), 2);
    QCOMPARE(base.FirstSelected(), 2);
    QVERIFY(base.SetSelected(0, true));
    QCOMPARE(base.FirstSelected(), 0);
    base.SetSelected(0, false);
    base.SetSelected(2, false);
    // Rows 0 and 2 are cleared by now, so the search has to pass them and stop at row 3.
    QCOMPARE(base.FirstSelected(), 3);
    base.Insert(0, "new"); // unselected; the selected entry moves down
    QCOMPARE(base.FirstSelected(), 4);
    QCOMPARE(base.SelCount(), 1);
    base.Remove(4);
    QCOMPARE(base.SelCount(), 0);
    QCOMPARE(base.FirstSelected(), -1);
    QVERIFY(!base.SetSelected(9, true));
}

void TestBaseModel::insertAndRemove_moveFocusAndKeptRows()
{
    BaseModel base;
    base.Append({"a", "b", "c"});
    // A persistent index moves only if the model announces its row changes, so this also checks
    // that insertions and removals are reported properly.
    const QPersistentModelIndex kept = base.index(2); // as the list keeps its anchor and its editor's entry
    base.SetFocused(1);
    base.Insert(0, "top");
    QCOMPARE(base.Focused(), 2);
    QCOMPARE(kept.row(), 3);
    base.Insert(4, "end"); // below both
    QCOMPARE(base.Focused(), 2);
    QCOMPARE(kept.row(), 3);
    base.Remove(2); // the focused entry
    QCOMPARE(base.Focused(), -1);
    QCOMPARE(kept.row(), 2);
    // The list is now top, a, c, end, so row 2 is the entry that kept points to, and removing it
    // must make the index invalid.
    base.Remove(2);
    QVERIFY(!kept.isValid());
    base.SetFocused(99);
    QCOMPARE(base.Focused(), -1);
}

void TestBaseModel::removeSelected_keepsOrderAndMovesFocus()
{
    BaseModel base;
    base.Append({"a", "b", "c", "d", "e"});
    base.SetFocused(2);
    base.SetSelected(1, true);
    base.SetSelected(3, true);
    QSignalSpy reset(&base, &QAbstractItemModel::modelReset);
    base.RemoveSelected();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(EntriesOf(base), (QList<QByteArray>{"a", "c", "e"}));
    QCOMPARE(base.SelCount(), 0);
    QCOMPARE(base.Focused(), 1);
    base.SetSelected(1, true);
    base.RemoveSelected(); // the focused entry with them
    QCOMPARE(base.Focused(), -1);
    base.SetFocused(1);
    RemoveAll(base);
    QCOMPARE(base.Count(), 0);
    QCOMPARE(base.Focused(), -1);
}

void TestBaseModel::append_isOneInsertionForViews()
{
    BaseModel base;
    base.Insert(0, "there");
    QSignalSpy rows(&base, &QAbstractItemModel::rowsInserted);
    base.Append({"a", "b", "c"});
    QCOMPARE(rows.count(), 1);
    // The arguments of rowsInserted are parent, first and last: with one entry already there,
    // three new ones take rows 1 to 3.
    QCOMPARE(rows.at(0).at(1).toInt(), 1);
    QCOMPARE(rows.at(0).at(2).toInt(), 3);
    QCOMPARE(base.rowCount(), 4);
}

void TestBaseModel::data_showsLineBreaksAsSignAndReadsThemAsLines()
{
    BaseModel base;
    base.Insert(0, "raz\ndwa \xB9");
    const QModelIndex at = base.index(0);
    // Display text stays on one line by showing the sign U+21B5 for a line break, while accessible
    // text keeps the real break. Byte B9 must come out as the Polish letter in both.
    QCOMPARE(at.data(Qt::DisplayRole).toString(), QStringLiteral(u"raz\u21B5dwa ą"));
    QCOMPARE(at.data(Qt::AccessibleTextRole).toString(), QStringLiteral(u"raz\ndwa ą"));
    QVERIFY(base.flags(at) & Qt::ItemIsSelectable);
    QVERIFY(!base.index(1).isValid());
}

void TestBaseModel::everyChange_keepsQtsModelRules()
{
    // Qt's own checker of the item-model contract watches every change the program makes: rows,
    // data and flags of each role it asks for, and the signals around each change.
    BaseModel base;
    QAbstractItemModelTester tester(&base, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Files read in: the rows told are the lines found (a lone CR, a CR LF, a last line without a
    // break, a zero byte that ends the text), the second file's as the first's.
    QVERIFY(LoadBaseText(base, "e\rf\r\n\ng"));
    QVERIFY(!LoadBaseText(base, QByteArray("h\r\r\ni\0j", 7)));
    QCOMPARE(EntriesOf(base), (QList<QByteArray>{"e", "f", "", "g", "h", "", "i"}));
    base.Move(1, 5);
    RemoveAll(base);
    base.Append({"a", "b\nc", "", "d"});
    base.Insert(0, "top");
    base.Insert(99, "end");
    base.SetEntry(1, "A");
    base.SetSelected(1, true);
    base.SetSelected(3, true);
    base.SetFocused(3);
    base.Remove(0);
    base.RemoveSelected();
    QCOMPARE(base.Count(), 3);
    base.Append({});
    base.Remove(99);
    RemoveAll(base);
    QCOMPARE(base.Count(), 0);
}

QTEST_GUILESS_MAIN(TestBaseModel)
#include "tst_base_model.moc"
