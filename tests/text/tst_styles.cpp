/*
 * Checks the text styles, which StyleText picks by index and applies to Windows-1250 bytes, along
 * with the helpers they are built from, the captions and the palette. Tables pin down whole
 * results, while loops over all 256 byte values show that the helpers leave other bytes alone. The
 * random style draws from a source shared through StyleRandom() and SetStyleRandom(), so the tests
 * that depend on its sequence reset it or install their own.
 */
#include "text/codec.h"
#include "text/styles.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Draws from a fixed list, repeated, so a test knows which character gets which draw.
class ScriptedRandom : public CaseRandom
{
public:
    explicit ScriptedRandom(QList<int> draws) : m_draws(std::move(draws)) {}
    // The index wraps round, so {1, 0} yields 1, 0, 1, 0 and so on. An empty list would make this
    // a division by zero.
    int NextBit() override { return m_draws.at(m_next++ % m_draws.size()); }

private:
    QList<int> m_draws;
    qsizetype m_next = 0;
};

// The decoration table as the user sees it: plain letter, decorated letter in Windows-1250.
const QList<QPair<char, unsigned char>> kDecorated = {
    {'A', 0xC2}, {'C', 0xC8}, {'D', 0xCF}, {'E', 0xCC}, {'I', 0xCE}, {'L', 0xC5}, {'N', 0xD2},
    {'O', 0xD4}, {'R', 0xC0}, {'S', 0x8A}, {'T', 0x8D}, {'U', 0xDB}, {'Y', 0xDD}, {'Z', 0x8E},
    {'a', 0xE2}, {'c', 0xE8}, {'d', 0xF0}, {'e', 0xEC}, {'i', 0xEE}, {'l', 0xE5}, {'n', 0xF2},
    {'o', 0xF4}, {'r', 0xF8}, {'s', 0x9A}, {'t', 0x9D}, {'u', 0xFB}, {'y', 0xFD}, {'z', 0x9E},
};

bool IsDecorated(int b)
{
    // The table holds unsigned bytes so that they compare equal to b in 0 to 255; as a signed
    // char, 0xC2 would be negative and match nothing.
    return std::any_of(kDecorated.begin(), kDecorated.end(), [b](const auto &p) { return p.second == b; });
}

QByteArray Styled(int index, const QByteArray &s)
{
    // A source of its own, so these calls do not move the shared sequence that the random case
    // tests look at.
    CaseRandom random;
    return StyleText(index, s, random);
}

} // namespace

class TestStyles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, even one that a failed check left early, so a
    // source installed by one test does not reach the next.
    void cleanup() { SetStyleRandom(nullptr); }

    void styleText_data();
    void styleText();
    void emptyText_staysEmpty();
    void unknownIndex_keepsText();
    void decorationTable_data();
    void decorationTable();
    void decorations_changeOnlyTableLetters();
    void leet_changesOnlyItsLetters();
    void asciiCase_changesOnlyAsciiLetters();
    void reverseText_isByteByByte();
    void randomCase_keepsLengthAndCharacters();
    void randomCase_sameAfterReset();
    void randomCase_drawsPerCharacterFromInstalledSource();
    void captions();
    void palette();
};

void TestStyles::styleText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<QByteArray>("t");

    // clang-format off
    const QByteArray daszki("\xCF\xE2\x9A\x9E" "k\xEE"); // Ďâšžkî
    QTest::newRow("upper strips decorations") << 0 << daszki << QByteArray("DASZKI");
    QTest::newRow("lower strips decorations") << 1 << daszki << QByteArray("daszki");
    // Only bytes of the decoration table are stripped, and only ASCII letters change case, so
    // these Polish letters stay small inside an upper-case text.
    QTest::newRow("upper keeps polish letters") << 0 << QByteArray("za\xBF\xF3\xB3\xE6") // zażółć
                                                << QByteArray("ZA\xBF\xF3\xB3\xE6");
    QTest::newRow("lower keeps polish capitals") << 1 << QByteArray("\xAF\xD3\xA3W") << QByteArray("\xAF\xD3\xA3w");
    // Even positions counted from 0 become capitals and odd ones small, and the space takes
    // position 2, so p at 3 stays small and r at 4 is raised.
    QTest::newRow("alternating") << 3 << QByteArray("Na przemian") << QByteArray("Na pRzEmIaN");
    // CR and LF take positions 2 and 3, which puts c at 4 and makes it a capital.
    QTest::newRow("alternating counts CR LF") << 3 << QByteArray("ab\r\ncd") << QByteArray("Ab\r\nCd");
    // Reversing the bytes gives "dc\n\rba", and each LF CR pair is then reduced to a single CR.
    QTest::newRow("reversed lines") << 4 << QByteArray("ab\r\ncd") << QByteArray("dc\rba");
    QTest::newRow("reversed trailing break") << 4 << QByteArray("ab\r\n") << QByteArray("\rba");
    QTest::newRow("reversed empty lines") << 4 << QByteArray("\r\n\r\n") << QByteArray("\r\r");
    // The pair made by a replacement is not replaced again.
    QTest::newRow("reversed pairs in one pass") << 4 << QByteArray("\r\r\n\n") << QByteArray("\n\r\r");
    QTest::newRow("reversed part") << 4 << QByteArray("abc") << QByteArray("cba");
    // A word starts at the beginning of the text, after a space or after an LF; the next two rows
    // show that a hyphen and a tab start none.
    QTest::newRow("capitalised words") << 5 << QByteArray("ala ma\r\nkota") << QByteArray("Ala Ma\r\nKota");
    QTest::newRow("capitalised after hyphen") << 5 << QByteArray("ala-ma") << QByteArray("Ala-ma");
    QTest::newRow("capitalised after tab") << 5 << QByteArray("a\tb") << QByteArray("A\tb");
    // The word's first letter is not ASCII and stays as it is, and the a after it is not raised in
    // its place. The literal is split because a and b are hex digits and would be read into the
    // escape.
    QTest::newRow("capitalised keeps polish") << 5 << QByteArray("\xBF" "aba") << QByteArray("\xBF" "aba");
    // Only the first letter is touched; the rest of the word is not lowered.
    QTest::newRow("capitalised keeps rest") << 5 << QByteArray("aLA") << QByteArray("ALA");
    QTest::newRow("leet") << 6 << QByteArray("leet speak") << QByteArray("l337 5p34k");
    QTest::newRow("leet capitals") << 6 << QByteArray("CD") << QByteArray("[)");
    QTest::newRow("decorated") << 7 << QByteArray("Daszki") << daszki;
    // Letters missing from the decoration table, here P and k, pass through unchanged.
    QTest::newRow("decorated polska") << 7 << QByteArray("Polska") << QByteArray("P\xF4\xE5\x9A" "k\xE2");
    // clang-format on
}

void TestStyles::styleText()
{
    QFETCH(int, index);
    QFETCH(QByteArray, s);
    QFETCH(QByteArray, t);
    QCOMPARE(Styled(index, s), t);
}

void TestStyles::emptyText_staysEmpty()
{
    for (int index = 0; index < StyleCount; ++index)
        QCOMPARE(Styled(index, QByteArray()), QByteArray());
}

void TestStyles::unknownIndex_keepsText()
{
    // The two nearest values outside the range, one below the first index and one past the last.
    QCOMPARE(Styled(-1, "abc"), QByteArray("abc"));
    QCOMPARE(Styled(StyleCount, "abc"), QByteArray("abc"));
}

void TestStyles::decorationTable_data()
{
    QTest::addColumn<char>("plain");
    QTest::addColumn<char>("decorated");
    for (const auto &[plain, decorated] : kDecorated)
        QTest::newRow(QByteArray(1, plain).constData()) << plain << static_cast<char>(decorated);
}

void TestStyles::decorationTable()
{
    QFETCH(char, plain);
    QFETCH(char, decorated);
    // Each row is checked both ways, so no two plain letters can share a decorated byte.
    QCOMPARE(DecorateChar(plain), decorated);
    QCOMPARE(StripDecorations(QByteArray(1, decorated)), QByteArray(1, plain));
}

void TestStyles::decorations_changeOnlyTableLetters()
{
    int decoratedCount = 0;
    int strippedCount = 0;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (DecorateChar(c) != c)
            ++decoratedCount;
        if (StripDecorations(QByteArray(1, c)) != QByteArray(1, c))
            ++strippedCount;
        // Decorating and then stripping must give the byte back. Decorated bytes are left out
        // because stripping turns them into their plain letter: 0xC2 ends as A.
        if (!IsDecorated(b))
            QCOMPARE(StripDecorations(QByteArray(1, DecorateChar(c))), QByteArray(1, c));
    }
    // Both counts equal the number of rows in kDecorated, so no byte outside the table is changed
    // in either direction.
    QCOMPARE(decoratedCount, 28);
    QCOMPARE(strippedCount, 28);
}

void TestStyles::leet_changesOnlyItsLetters()
{
    const QByteArray letters("ABCDEGIOSTZ");
    const QByteArray signs("48[)3610572");
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // Small letters are looked up as their capitals: e becomes E, found at index 4, where
        // signs holds 3. A byte that is not found must come back unchanged.
        const qsizetype i = letters.indexOf(c >= 'a' && c <= 'z' ? char(c - 0x20) : c);
        QCOMPARE(LeetChar(c), i < 0 ? c : signs.at(i));
    }
}

void TestStyles::asciiCase_changesOnlyAsciiLetters()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QByteArray upper = AsciiUpper(all);
    const QByteArray lower = AsciiLower(all);
    for (int b = 0; b < 256; ++b) {
        // Only ASCII letters move, by 0x20; bytes from 0x80 up, the Polish letters among them, are
        // expected back as they were.
        QCOMPARE(upper.at(b), char(b >= 'a' && b <= 'z' ? b - 0x20 : b));
        QCOMPARE(lower.at(b), char(b >= 'A' && b <= 'Z' ? b + 0x20 : b));
    }
}

void TestStyles::reverseText_isByteByByte()
{
    // The helper alone leaves a line break as LF CR; the reduction to a single CR belongs to style
    // 4, as the table above shows.
    QCOMPARE(ReverseText("ab\r\ncd"), QByteArray("dc\n\rba"));
    QCOMPARE(ReverseText(QByteArray()), QByteArray());
}

void TestStyles::randomCase_keepsLengthAndCharacters()
{
    const QByteArray s("Ala ma kota,\r\na kot ma Al\xEA. 123 \xAF\xF3\xB3w!");
    const QByteArray t = StyleText(2, s, StyleRandom());
    QCOMPARE(t.size(), s.size());
    // Lowering both sides removes the one thing the style may change, so any other difference in a
    // byte or its place would show.
    QCOMPARE(AsciiLower(t), AsciiLower(s));
}

void TestStyles::randomCase_sameAfterReset()
{
    const QByteArray s(200, 'a');
    // Starts the sequence afresh, since earlier tests may have drawn from the shared source.
    SetStyleRandom(nullptr);
    const QByteArray first = StyleText(2, s, StyleRandom());
    const QByteArray later = StyleText(2, s, StyleRandom());
    SetStyleRandom(nullptr);
    QCOMPARE(StyleText(2, s, StyleRandom()), first);
    // The sequence goes on between uses, and draws both cases about evenly.
    QVERIFY(later != first);
    // Of 200 letters about 100 should turn into capitals; 71 to 129 are accepted.
    const auto upper = first.count('A');
    QVERIFY2(upper > 70 && upper < 130, QByteArray::number(upper).constData());
}

void TestStyles::randomCase_drawsPerCharacterFromInstalledSource()
{
    // The five characters of "a bCD" take the draws 1, 0, 1, 0, 1. A 1 gives a capital and a 0 a
    // small letter, so the C is lowered.
    ScriptedRandom scripted({1, 0});
    SetStyleRandom(&scripted);
    QCOMPARE(&StyleRandom(), &scripted);
    // The space takes a draw of its own, so the b gets the second 1.
    QCOMPARE(StyleText(2, "a bCD", StyleRandom()), QByteArray("A BcD"));
    // The source lives on this function's stack, so it is uninstalled before it goes out of scope.
    SetStyleRandom(nullptr);
    QVERIFY(&StyleRandom() != &scripted);
}

void TestStyles::captions()
{
    // The order is that of StyleText's index, so caption 3 belongs to the alternating style and
    // caption 7 to the decorated one. Several captions are written in the style they name.
    const QList<QString> expected = {u"DUŻE LITERY"_s,       u"małe litery"_s,   u"FaLoWAne"_s,   u"Na pRzEmIaN"_s,
                                     u"ułyt dO (Od tyłu)"_s, u"Każdy Z Dużej"_s, u"l33t 5p34k"_s, u"Ďâšžkî"_s};
    QCOMPARE(StyleCaptions(), expected);

    // clang-format off
    const QList<QByteArray> bytes = {
        "DU\xAF" "E LITERY", "ma\xB3" "e litery", "FaLoWAne", "Na pRzEmIaN", "u\xB3yt dO (Od ty\xB3u)",
        "Ka\xBF" "dy Z Du\xBF" "ej", "l33t 5p34k", "\xCF\xE2\x9A\x9E" "k\xEE",
    };
    // clang-format on
    for (int i = 0; i < StyleCount; ++i)
        QCOMPARE(EncodeText(StyleCaptions().at(i)), bytes.at(i));
}

void TestStyles::palette()
{
    const QByteArray expected("\xAE\xA9\x99\xA7\xAB\xBB\xB1\x94\x84\xB0\xB5\xB6\xDF\xA4\xA6"
                              "\xD7\xF7\x86\x87\x95\x89\x80\x85\x97\xAC\x8B\x9B\xFF\xA8");
    QCOMPARE(PaletteBytes(), expected);
    // The same bytes as readable characters, so a wrong byte shows up as a wrong sign, and the
    // palette is known to decode as intended.
    QCOMPARE(DecodeText(PaletteBytes()), u"®©™§«»±”„°µ¶ß¤¦×÷†‡•‰€…—¬‹›˙¨"_s);
}

QTEST_GUILESS_MAIN(TestStyles)
#include "tst_styles.moc"
