/*
 * Checks how the lines of a box become one pasteable byte string, how a text is cut to a limit,
 * and what the three status bar panels are given. Most checks are tables whose rows go through a
 * single comparison. The counter rows call the function under test while the table is being
 * filled, so counters() just compares finished results, flattened to strings by Panels().
 */
#include "text/counters.h"
#include "text/pasteable.h"

#include <QtTest>

// Lets a CounterTexts value travel in a test table through addColumn and QFETCH. It has to stand
// at global scope, ahead of the first use.
Q_DECLARE_METATYPE(CounterTexts)

using namespace Qt::StringLiterals;

namespace {

// Must differ from every text a panel can really get, or an untouched panel could pass for a
// written one.
const QString kUnchanged = QStringLiteral("(unchanged)");

// The panels as the status bar would receive them, with a marker for the panels left alone, so that
// an emptied panel ("") and an untouched one are told apart.
QStringList Panels(const CounterTexts &t)
{
    QStringList panels;
    for (const auto &p : t.panel)
        panels << p.value_or(kUnchanged);
    return panels;
}

} // namespace

class TestPasteable : public QObject
{
    Q_OBJECT

private slots:
    void joinLines_data();
    void joinLines();
    void cutToLimit_data();
    void cutToLimit();
    void limitValue();
    void counters_data();
    void counters();
};

void TestPasteable::joinLines_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<bool>("wholeTextEmpty");
    QTest::addColumn<QByteArray>("pasteable");

    // The flag tells an empty box from one that holds lines; here both the list and the flag say
    // there is nothing to join.
    QTest::newRow("empty box") << QList<QByteArray>{} << true << QByteArray();
    QTest::newRow("one line") << QList<QByteArray>{"abc"} << false << QByteArray("abc");
    QTest::newRow("two lines") << QList<QByteArray>{"abc", "de fghi"} << false << QByteArray("abc\nde fghi");
    QTest::newRow("trailing break is not a line") << QList<QByteArray>{"abc"} << false << QByteArray("abc");
    // LF goes between lines, not after each: two lines need one LF even when both are empty.
    QTest::newRow("two empty lines") << QList<QByteArray>{"", ""} << false << QByteArray("\n");
    QTest::newRow("empty last line keeps LF before it")
        << QList<QByteArray>{"a", "b", ""} << false << QByteArray("a\nb\n");
    // Lines are taken as the box shows them, so a wrap gives an LF just like a typed break, and
    // the space before it stays.
    QTest::newRow("wrapped line") << QList<QByteArray>{"a line wider than ", "the box"} << false
                                  << QByteArray("a line wider than \nthe box");
    // With the flag false and no lines there is still nothing to separate, so the result must be
    // empty and hold no stray LF.
    QTest::newRow("no lines reported") << QList<QByteArray>{} << false << QByteArray();
}

void TestPasteable::joinLines()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(bool, wholeTextEmpty);
    QFETCH(QByteArray, pasteable);
    QCOMPARE(JoinLines(lines, wholeTextEmpty), pasteable);
}

void TestPasteable::cutToLimit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("cut");

    const QByteArray seventy(70, 'x');
    QTest::newRow("75 to 70") << seventy + QByteArray("abcde") << 70 << seventy;
    QTest::newRow("exactly 70") << seventy << 70 << seventy;
    QTest::newRow("shorter") << QByteArray("abc") << 70 << QByteArray("abc");
    // The limit counts bytes and may split a line break: 69 letters and the CR make 70, so the LF
    // is cut off and the CR stays.
    QTest::newRow("cut inside CR LF") << QByteArray(69, 'x') + QByteArray("\r\nyz") << 70
                                      << QByteArray(69, 'x') + QByteArray("\r");
    QTest::newRow("empty") << QByteArray() << 70 << QByteArray();
    QTest::newRow("limit 0") << QByteArray("abc") << 0 << QByteArray();
    // A negative limit acts like 0 and leaves nothing, rather than letting the whole text through.
    QTest::newRow("negative limit") << QByteArray("abc") << -1 << QByteArray();
}

void TestPasteable::cutToLimit()
{
    QFETCH(QByteArray, text);
    QFETCH(int, n);
    QFETCH(QByteArray, cut);
    QCOMPARE(CutToLimit(text, n), cut);
}

void TestPasteable::limitValue()
{
    QCOMPARE(LimitValue(LimitMode::GG), 70);
    QCOMPARE(LimitValue(LimitMode::Tlen), 100);
    // 0 does not by itself mean that the limit is off for the counters: RefreshCounters takes a
    // separate flag and shows "0/0" when the limit is on with the value 0.
    QCOMPARE(LimitValue(LimitMode::Off), 0);
}

void TestPasteable::counters_data()
{
    QTest::addColumn<CounterTexts>("texts");
    QTest::addColumn<QStringList>("panels");

    // In the rows below, a bare u is this marker, while u in front of a quote is the prefix of a
    // UTF-16 literal.
    const QString u = kUnchanged;
    // (a) refresh for the active box
    QTest::newRow("a: empty box, GG") << RefreshCounters(0, 0, 70, true)
                                      << QStringList{u"Znaków: 0/70"_s, u"Wierszy: 0"_s, u"Zostało: 70"_s};
    // The arguments are characters, lines, the limit and whether it is on: 12 characters against
    // 70 leave 70 - 12 = 58.
    QTest::newRow("a: two lines, GG") << RefreshCounters(12, 2, 70, true)
                                      << QStringList{u"Znaków: 12/70"_s, u"Wierszy: 2"_s, u"Zostało: 58"_s};
    QTest::newRow("a: trailing break") << RefreshCounters(5, 1, 70, true)
                                       << QStringList{u"Znaków: 5/70"_s, u"Wierszy: 1"_s, u"Zostało: 65"_s};
    // Without a limit the "/70" goes and the last panel is emptied, not left alone, so an earlier
    // remainder does not stay on show.
    QTest::newRow("a: limit off") << RefreshCounters(12, 2, 70, false)
                                  << QStringList{u"Znaków: 12"_s, u"Wierszy: 2"_s, QString()};
    // The remainder is not held at 0: 70 - 73 gives -3.
    QTest::newRow("a: over maximum") << RefreshCounters(73, 1, 70, true)
                                     << QStringList{u"Znaków: 73/70"_s, u"Wierszy: 1"_s, u"Zostało: -3"_s};
    QTest::newRow("a: no active box, limit on")
        << RefreshCounters(0, 0, 0, true) << QStringList{u"Znaków: 0/0"_s, u"Wierszy: 0"_s, u"Zostało: 0"_s};
    QTest::newRow("a: no active box, limit off")
        << RefreshCounters(0, 0, 0, false) << QStringList{u"Znaków: 0"_s, u"Wierszy: 0"_s, QString()};
    // (b) a network limit applied
    QTest::newRow("b: GG") << NetworkLimitCounters(12, 70) << QStringList{u"Znaków: 12/70"_s, u, u"Zostało: 58"_s};
    // The limit has no bearing on the number of lines, so the middle panel is left alone; a text
    // that just fits leaves 100 - 100 = 0.
    QTest::newRow("b: Tlen full") << NetworkLimitCounters(100, 100)
                                  << QStringList{u"Znaków: 100/100"_s, u, u"Zostało: 0"_s};
    // (c) the limit turned off
    QTest::newRow("c") << LimitOffCounters(12) << QStringList{u"Znaków: 12"_s, u, QString()};
    // (d) an entry of the base
    QTest::newRow("d: final LF not a line")
        << EntryCounters("a\nb\n") << QStringList{u"Znaków: 4"_s, u"Wierszy: 2"_s, QString()};
    QTest::newRow("d: two lines") << EntryCounters("a\nb") << QStringList{u"Znaków: 3"_s, u"Wierszy: 2"_s, QString()};
    // Dropping one final LF leaves "a" and an empty line, hence 2 lines, while the character count
    // still includes all 3 bytes.
    QTest::newRow("d: only the last LF is dropped")
        << EntryCounters("a\n\n") << QStringList{u"Znaków: 3"_s, u"Wierszy: 2"_s, QString()};
    QTest::newRow("d: a lone LF") << EntryCounters("\n") << QStringList{u"Znaków: 1"_s, u"Wierszy: 1"_s, QString()};
    // An entry has at least one line, even with no text in it, whereas RefreshCounters shows the
    // line count it is given, 0 included.
    QTest::newRow("d: empty") << EntryCounters({}) << QStringList{u"Znaków: 0"_s, u"Wierszy: 1"_s, QString()};
    // (e) start
    QTest::newRow("e") << StartCounters(3) << QStringList{u, u"Wierszy: 3"_s, u};
}

void TestPasteable::counters()
{
    QFETCH(CounterTexts, texts);
    QFETCH(QStringList, panels);
    QCOMPARE(Panels(texts), panels);
}

QTEST_GUILESS_MAIN(TestPasteable)
#include "tst_pasteable.moc"
