/*
 * Checks an INI text held in memory: what is read out of it, and the exact bytes it gives back
 * after keys are written and sections erased. A case builds a ProfileFile from a literal, or an
 * empty one, calls its readers or writers, and compares single values or the whole of ToBytes, so
 * lines that should stay untouched are checked together with the changed ones. The integer forms
 * are tried on ReadProfileInteger alone, and their effect on flags through ReadBool. Later cases
 * rest on two rules set by the earlier ones: names match in any letter case, and the first holder
 * of a key wins.
 */
#include "settings/profile_file.h"

#include <QtTest>

namespace {

// Whether the file holds the key: read with a default that no value in these tests is.
bool HasKey(const ProfileFile &file, QByteArrayView section, QByteArrayView key)
{
    // A key with an empty value still counts as held, since an empty string differs from this
    // default. The hex escape ends at "m", which is no hex digit, so the default is the byte 1
    // followed by the word.
    return file.ReadString(section, key, "\x01missing") != "\x01missing";
}

} // namespace

// Qt Test finds the cases through the private slots, so a new one must be declared here to run. A
// slot ending in "_data" fills the table for the slot of the same name, which then runs once per
// row. The class has no fields: each case builds its own file and none depends on another.
class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void readProfileInteger_data();
    void readProfileInteger();
    void readBool_data();
    void readBool();
    void readString_data();
    void readString();
    void names_matchInAnyLetterCase();
    void parse_acceptsAnyLineEnds();
    void writeString_replacesWhereItStands();
    void writeString_addsMissingKeyAndSection();
    void writeString_keepsValueOnOneLine();
    void eraseSection_removesHeaderAndLines();
    void repeatedSections_firstHolderOfEachKey_data();
    void repeatedSections_firstHolderOfEachKey();
    void repeatedSections_writeGoesToHolderOrFirst();
    void eraseThenWrite_findsSectionsThatMoved();
    void sectionOfManyKeys_readAndWrittenAsFew_data();
    void sectionOfManyKeys_readAndWrittenAsFew();
};

void TestProfileFile::readProfileInteger_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");

    // The default is 42 throughout, so a default result is told apart from a read one.
    QTest::newRow("decimal") << QByteArray("123") << 123;
    QTest::newRow("negative") << QByteArray("-200") << -200;
    QTest::newRow("plus") << QByteArray("+5") << 5;
    QTest::newRow("leading spaces") << QByteArray("  7") << 7;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    // Written as a subtraction because the minus is applied after the number is read, and
    // 2147483648 alone does not fit an int.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
    // This and the next four rows give the same number in each accepted spelling of the hex
    // prefix: 1 * 16 + 15 = 31.
    QTest::newRow("0x1F") << QByteArray("0x1F") << 31;
    QTest::newRow("0X1f") << QByteArray("0X1f") << 31;
    QTest::newRow("$1F") << QByteArray("$1F") << 31;
    QTest::newRow("x1F") << QByteArray("x1F") << 31;
    QTest::newRow("X1f") << QByteArray("X1f") << 31;
    // The sign stands before the prefix and applies to the finished number: $10 is 16, so the
    // result is -16.
    QTest::newRow("-$10") << QByteArray("-$10") << -16;
    // Hex may fill all 32 bits and is then taken as a signed number: 4294967295 - 4294967296 = -1.
    // The minus in the next row negates that result, giving 1.
    QTest::newRow("$FFFFFFFF") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("-$FFFFFFFF") << QByteArray("-$FFFFFFFF") << 1;
    // The same amount, 2147483648, is refused below when written in decimal: only hex may use the
    // top bit.
    QTest::newRow("$80000000") << QByteArray("$80000000") << int(-2147483647 - 1);
    // Nine digits, yet accepted: the limit is on the value, not on how many digits are written.
    QTest::newRow("hex leading zeros") << QByteArray("$000000001") << 1;
    // One past the int range gives the default. The number is neither clamped to 2147483647 nor
    // wrapped to a negative one.
    QTest::newRow("2147483648") << QByteArray("2147483648") << 42;
    QTest::newRow("-2147483649") << QByteArray("-2147483649") << 42;
    QTest::newRow("huge") << QByteArray("99999999999999999999999") << 42;
    // 2 to the power 32 needs a 33rd bit, so even hex falls back to the default.
    QTest::newRow("$100000000") << QByteArray("$100000000") << 42;
    // The whole text has to be a number; the 12 in front is not taken by itself.
    QTest::newRow("12abc") << QByteArray("12abc") << 42;
    QTest::newRow("empty") << QByteArray("") << 42;
    QTest::newRow("spaces only") << QByteArray("   ") << 42;
    QTest::newRow("sign only") << QByteArray("-") << 42;
    QTest::newRow("prefix only") << QByteArray("$") << 42;
    QTest::newRow("0x only") << QByteArray("0x") << 42;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << 42;
    // Blanks are skipped only at the front, as "leading spaces" above shows; one left at the end
    // spoils the number.
    QTest::newRow("trailing space") << QByteArray("7 ") << 42;
    QTest::newRow("space after sign") << QByteArray("- 7") << 42;
    QTest::newRow("two signs") << QByteArray("--7") << 42;
    QTest::newRow("word") << QByteArray("true") << 42;
    QTest::newRow("decimal point") << QByteArray("1.5") << 42;
}

void TestProfileFile::readProfileInteger()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(ReadProfileInteger(text, 42), expected);
}

// A flag is an integer: nonzero is true, zero is false, and text that is no integer gives the
// default, words such as "true" and "yes" included. Where a number is read, the default is the
// opposite of the expected result, so falling back to it would fail the row.
void TestProfileFile::readBool_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("2") << QByteArray("2") << false << true;
    QTest::newRow("-1") << QByteArray("-1") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("$0") << QByteArray("$0") << true << false;
    QTest::newRow("empty, default true") << QByteArray("") << true << true;
    QTest::newRow("empty, default false") << QByteArray("") << false << false;
    QTest::newRow("true, default false") << QByteArray("true") << false << false;
    QTest::newRow("yes, default true") << QByteArray("yes") << true << true;
}

void TestProfileFile::readBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    const ProfileFile file("[S]\r\nK=" + value + "\r\n");
    QCOMPARE(file.ReadBool("S", "K", defaultValue), expected);
    // A missing key gives the default just as an unreadable value does, so a caller cannot tell
    // the two apart.
    QCOMPARE(file.ReadBool("S", "Missing", defaultValue), defaultValue);
}

void TestProfileFile::readString_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QByteArray("K=abc") << QByteArray("abc");
    QTest::newRow("empty value") << QByteArray("K=") << QByteArray("");
    // Spaces and tabs are dropped at both ends, while the blank between the letters stays.
    QTest::newRow("blanks around") << QByteArray("K=  a b \t") << QByteArray("a b");
    QTest::newRow("blanks around the key") << QByteArray("  K  =x") << QByteArray("x");
    // Quotes are how a value keeps blanks at its ends: what stands inside the pair is not trimmed
    // again once the pair is removed.
    QTest::newRow("double quotes") << QByteArray("K=\" a \"") << QByteArray(" a ");
    QTest::newRow("single quotes") << QByteArray("K='a'") << QByteArray("a");
    QTest::newRow("quotes inside blanks") << QByteArray("K= \"a\" ") << QByteArray("a");
    QTest::newRow("one pair only") << QByteArray("K=\"\"a\"\"") << QByteArray("\"a\"");
    // Both ends must be the same quote character, otherwise nothing is removed.
    QTest::newRow("unmatched quotes") << QByteArray("K=\"a'") << QByteArray("\"a'");
    // One character cannot be both the opening and the closing quote, so a value of length one
    // stays.
    QTest::newRow("lone quote") << QByteArray("K=\"") << QByteArray("\"");
    QTest::newRow("equals sign in value") << QByteArray("K=a=b") << QByteArray("a=b");
    // Bytes above 127 come back unchanged; no decoding takes place on the way.
    QTest::newRow("Windows-1250 bytes") << QByteArray("K=\xB9\xA0\x9C") << QByteArray("\xB9\xA0\x9C");
    QTest::newRow("first of two") << QByteArray("K=1\r\nK=2") << QByteArray("1");
    QTest::newRow("2047 kept") << "K=" + QByteArray(2047, 'a') << QByteArray(2047, 'a');
    QTest::newRow("cut to 2047") << "K=" + QByteArray(2047, 'a') + "bcd" << QByteArray(2047, 'a');
    // The order matters: with its quotes the value is 2049 bytes long. Cutting to 2047 first would
    // lose the closing quote and leave the opening one in the result.
    QTest::newRow("cut after the quotes go") << "K=\"" + QByteArray(2047, 'a') + '"' << QByteArray(2047, 'a');
}

void TestProfileFile::readString()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    // K is present in S in every row, so neither the default nor the value from the neighbouring
    // section T may come back.
    const ProfileFile file("[S]\r\n" + line + "\r\n[T]\r\nK=other\r\n");
    QCOMPARE(file.ReadString("S", "K", "default"), expected);
}

void TestProfileFile::names_matchInAnyLetterCase()
{
    const ProfileFile file("[sETTINGS]\r\nlEFT=5\r\n[ Spaced ]\r\nK=1\r\n");
    QCOMPARE(file.ReadInteger("Settings", "Left", 0), 5);
    QCOMPARE(file.ReadInteger("SETTINGS", "left", 0), 5);
    // Blanks just inside the brackets are not part of the name: the header is "[ Spaced ]".
    QCOMPARE(file.ReadInteger("Spaced", "k", 0), 1);
    QVERIFY(!HasKey(file, "Settings", "Top"));
    QVERIFY(!HasKey(file, "Other", "Left"));
    QCOMPARE(file.ReadString("Other", "Left", "d"), QByteArray("d"));
}

void TestProfileFile::parse_acceptsAnyLineEnds()
{
    // CR, LF and CR LF each end one line. After "k=1" the pair ends that line and the lone CR that
    // follows makes one empty line, so m still belongs to A. Counting the pair as two ends would
    // double the blank lines.
    const ProfileFile file("x\r[A]\nk=1\r\n\rm=2\n[B]\rk=3");
    QCOMPARE(file.ReadInteger("A", "k", 0), 1);
    QCOMPARE(file.ReadInteger("A", "m", 0), 2);
    QCOMPARE(file.ReadInteger("B", "k", 0), 3);
    // All line ends are written as CR LF, and the last line gets one though the input had none.
    QCOMPARE(file.ToBytes(), QByteArray("x\r\n[A]\r\nk=1\r\n\r\nm=2\r\n[B]\r\nk=3\r\n"));
    QCOMPARE(ProfileFile(QByteArray()).ToBytes(), QByteArray());
}

void TestProfileFile::writeString_replacesWhereItStands()
{
    // The first "left" is replaced and the second stays, since a read would find the first. The
    // line keeps the spelling of the key found in the file, not the caller's, but loses the blanks
    // around the key and the value.
    ProfileFile file("; note\r\n[settings]\r\n  left = 5 \r\nTOP=6\r\nleft=9\r\n[Other]\r\nLeft=7\r\n");
    file.WriteInteger("Settings", "Left", -200);
    file.WriteBool("SETTINGS", "Top", true);
    QCOMPARE(file.ToBytes(),
             QByteArray("; note\r\n[settings]\r\nleft=-200\r\nTOP=1\r\nleft=9\r\n[Other]\r\nLeft=7\r\n"));
}

void TestProfileFile::writeString_addsMissingKeyAndSection()
{
    // New keys go after the last line that is not blank, here "not a key", so the blank lines
    // still separate A from B. B holds only a blank line, so its key comes right below the header.
    // D does not exist and is added at the end, after C, whose header gains a line end.
    ProfileFile file("[A]\r\nk=1\r\nnot a key\r\n\r\n\r\n[B]\r\n\r\n[C]");
    file.WriteString("a", "New", "x");
    file.WriteString("a", "Newer", "");
    file.WriteString("b", "k", "y");
    file.WriteString("D", "k", "z");
    file.WriteString("D", "k2", "w");
    QCOMPARE(file.ToBytes(), QByteArray("[A]\r\nk=1\r\nnot a key\r\nNew=x\r\nNewer=\r\n\r\n\r\n"
                                        "[B]\r\nk=y\r\n\r\n[C]\r\n[D]\r\nk=z\r\nk2=w\r\n"));
    QCOMPARE(file.ReadString("A", "new"), QByteArray("x"));

    ProfileFile fresh;
    fresh.WriteString("S", "K", "v");
    QCOMPARE(fresh.ToBytes(), QByteArray("[S]\r\nK=v\r\n"));
}

void TestProfileFile::writeString_keepsValueOnOneLine()
{
    // A line break in a value would start a new line that reads as another key.
    ProfileFile file;
    // The value is cut at the first CR or LF and the rest is dropped: only "one" is stored. A lone
    // LF, in the next write, cuts as well.
    file.WriteString("S", "A", "one\r\nB=injected");
    file.WriteString("S", "C", "two\nD=injected");
    QCOMPARE(file.ToBytes(), QByteArray("[S]\r\nA=one\r\nC=two\r\n"));
}

void TestProfileFile::eraseSection_removesHeaderAndLines()
{
    // Both sections of the name go, each with its comments and blank lines up to the next header
    // or the end. "top" stays, as it stands before the first header and belongs to no section.
    ProfileFile file("top\r\n[Status]\r\n0=a\r\n; c\r\n\r\n[Keep]\r\nk=1\r\n[STATUS]\r\n1=b\r\n");
    file.EraseSection("status");
    QVERIFY(!file.ToBytes().toLower().contains("[status]"));
    QCOMPARE(file.ToBytes(), QByteArray("top\r\n[Keep]\r\nk=1\r\n"));
    // An erased section that is written again is added at the end, after Keep, not where it used
    // to stand.
    file.WriteInteger("Status", "RowsCount", -1);
    QCOMPARE(file.ToBytes(), QByteArray("top\r\n[Keep]\r\nk=1\r\n[Status]\r\nRowsCount=-1\r\n"));
}

// A name the file holds several times, in several letter cases, with other sections between.
static const QByteArray kRepeated = "[A]\r\nk=1\r\n[B]\r\nm=b\r\n[a]\r\nK=2\r\nm=3\r\n[C]\r\n[A]\r\nm=4\r\nn=5\r\n";

void TestProfileFile::repeatedSections_firstHolderOfEachKey_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("in the first") << QByteArray("A") << QByteArray("k") << QByteArray("1");
    // M stands in the second A as 3 and in the third as 4. The earlier one wins, so the repeated
    // sections read like one section joined in file order.
    QTest::newRow("first in the second") << QByteArray("a") << QByteArray("M") << QByteArray("3");
    QTest::newRow("only in the third") << QByteArray("A") << QByteArray("n") << QByteArray("5");
    QTest::newRow("in none") << QByteArray("A") << QByteArray("z") << QByteArray("default");
    QTest::newRow("other section between") << QByteArray("b") << QByteArray("m") << QByteArray("b");
    QTest::newRow("empty section") << QByteArray("C") << QByteArray("m") << QByteArray("default");
    QTest::newRow("no such section") << QByteArray("D") << QByteArray("k") << QByteArray("default");
}

void TestProfileFile::repeatedSections_firstHolderOfEachKey()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    const ProfileFile file(kRepeated);
    QCOMPARE(file.ReadString(section, key, "default"), expected);
    // "default" serves as the mark of an absent key in the table, so no row may expect it as a
    // real value.
    QCOMPARE(HasKey(file, section, key), expected != "default");
    // The hash joins all sections of the name under lower-case keys, hence toLower in the lookup.
    // It has to agree with ReadString on which holder wins.
    const QHash<QByteArray, QByteArray> values = file.ReadSectionValues(section);
    QCOMPARE(values.value(key.toLower(), "default"), expected);
}

void TestProfileFile::repeatedSections_writeGoesToHolderOrFirst()
{
    ProfileFile file(kRepeated);
    file.WriteString("A", "n", "x");   // where it stands, in the third
    file.WriteString("a", "m", "y");   // in the second, not the third
    file.WriteString("A", "new", "z"); // held by none: the end of the first
    file.WriteString("A", "NEW", "w"); // found there now
    QCOMPARE(file.ToBytes(),
             QByteArray("[A]\r\nk=1\r\nnew=w\r\n[B]\r\nm=b\r\n[a]\r\nK=2\r\nm=y\r\n[C]\r\n[A]\r\nm=4\r\nn=x\r\n"));
    QCOMPARE(file.ReadString("a", "New"), QByteArray("w"));
    // The distinct keys are k, new, m and n; k and m are each held twice but counted once.
    QCOMPARE(file.ReadSectionValues("A").size(), 4);
}

// The close's own order: keys written, "Status" erased (from between other sections too), written anew.
// The sections after an erased one must still be found, each by its own name and keys.
void TestProfileFile::eraseThenWrite_findsSectionsThatMoved()
{
    ProfileFile file("[Status]\r\n0=a\r\n[X]\r\nk=x\r\n[status]\r\n1=b\r\n[Y]\r\nk=y\r\n"
                     "[Z]\r\nk=z1\r\n[STATUS]\r\n[z]\r\nm=z2\r\n");
    file.EraseSection("Status");
    // Erasing a section that does not exist changes nothing.
    file.EraseSection("Missing");
    QVERIFY(!file.ToBytes().toLower().contains("[status]"));
    QCOMPARE(file.ReadString("X", "k"), QByteArray("x"));
    QCOMPARE(file.ReadString("y", "K"), QByteArray("y"));
    QCOMPARE(file.ReadString("Z", "k"), QByteArray("z1"));
    QCOMPARE(file.ReadString("Z", "m"), QByteArray("z2"));
    file.WriteString("Y", "k", "y2");
    file.WriteString("Z", "m", "z3");
    // No Z holds n, so it goes into the first one and pushes the second, where m was just written,
    // down by a line.
    file.WriteString("Z", "n", "z4");
    file.WriteInteger("Status", "RowsCount", 0);
    file.WriteString("Status", "0", "row");
    QCOMPARE(file.ToBytes(), QByteArray("[X]\r\nk=x\r\n[Y]\r\nk=y2\r\n[Z]\r\nk=z1\r\nn=z4\r\n[z]\r\nm=z3\r\n"
                                        "[Status]\r\nRowsCount=0\r\n0=row\r\n"));
    QCOMPARE(file.ReadString("STATUS", "rowscount"), QByteArray("0"));

    // Erased again, with the added section last, and a repeated name before it.
    file.EraseSection("z");
    QCOMPARE(file.ReadString("Status", "0"), QByteArray("row"));
    QCOMPARE(file.ReadString("Y", "k"), QByteArray("y2"));
    file.WriteString("Status", "1", "two");
    QCOMPARE(file.ToBytes(), QByteArray("[X]\r\nk=x\r\n[Y]\r\nk=y2\r\n[Status]\r\nRowsCount=0\r\n0=row\r\n1=two\r\n"));
}

void TestProfileFile::sectionOfManyKeys_readAndWrittenAsFew_data()
{
    // Counts just below, at and well above 16: the results must not depend on how many lines the
    // section has.
    QTest::addColumn<int>("keys");
    QTest::newRow("1") << 1;
    QTest::newRow("14") << 14;
    QTest::newRow("15, grows past 16 lines") << 15;
    QTest::newRow("16") << 16;
    QTest::newRow("40") << 40;
}

// A section of n keys (the rows of a long description), a later line repeating the first key, a comment
// and blank lines at its end: the first of equal keys is read and replaced, and new keys go after the
// last line that is not blank, for a section of few lines as for one of many.
void TestProfileFile::sectionOfManyKeys_readAndWrittenAsFew()
{
    QFETCH(int, keys);
    QByteArray lines;
    for (int k = 0; k < keys; ++k)
        lines += "Row" + QByteArray::number(k) + "=v" + QByteArray::number(k) + "\r\n";
    ProfileFile file("[Status]\r\n" + lines + "row0=second\r\n; c\r\n\r\n\r\n[Next]\r\nrow0=next\r\n");
    for (int k = 0; k < keys; ++k)
        QCOMPARE(file.ReadString("status", "ROW" + QByteArray::number(k)), "v" + QByteArray::number(k));
    // With 14 keys this asks for Row14 while Row1 exists, so names have to match whole, not by
    // their beginning.
    QVERIFY(!HasKey(file, "Status", "Row" + QByteArray::number(keys)));
    file.WriteString("Status", "row0", "first");
    // The comment line counts as not blank, so New1 goes below it and above the two blank lines.
    file.WriteString("Status", "New1", "a");
    file.WriteString("Status", "New2", "b");
    file.WriteString("STATUS", "new1", "c");
    QCOMPARE(file.ReadString("Status", "NEW1"), QByteArray("c"));
    QCOMPARE(file.ReadString("Status", "Row0"), QByteArray("first"));
    QCOMPARE(file.ReadString("Next", "Row0"), QByteArray("next"));
    // The expected text is the original rows with only the first value changed: the key keeps the
    // spelling Row0 although the write said row0.
    lines.replace("Row0=v0", "Row0=first");
    QCOMPARE(file.ToBytes(),
             "[Status]\r\n" + lines + "row0=second\r\n; c\r\nNew1=c\r\nNew2=b\r\n\r\n\r\n[Next]\r\nrow0=next\r\n");
}

// No window system is needed. The moc output is included below because a class with Q_OBJECT is
// declared in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profile_file.moc"
