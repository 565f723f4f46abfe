/*
 * Runs the same adding and lookup checks as the BaseModel tests, here against DescriptionBase.
 * AddBaseEntry decides where an entry goes and changes its no-break spaces, and IsInBase compares
 * the stored bytes exactly. Each test starts from an empty base, and isInBase runs once for each
 * row set up by isInBase_data.
 */
#include "base/description_base.h"

#include <QtTest>

class TestDescriptionBase : public QObject
{
    Q_OBJECT

private slots:
    void addBaseEntry_appendsOrInsertsAtTop();
    void addBaseEntry_turnsNoBreakSpaceIntoLineBreak();
    void isInBase_data();
    void isInBase();
};

void TestDescriptionBase::addBaseEntry_appendsOrInsertsAtTop()
{
    DescriptionBase base;
    AddBaseEntry(base, "loaded 1", true);
    AddBaseEntry(base, "loaded 2", true);
    AddBaseEntry(base, "typed 1", false);
    AddBaseEntry(base, "typed 2", false);
    AddBaseEntry(base, "loaded 2", true); // no duplicate check
    const QList<QByteArray> expected{"typed 2", "typed 1", "loaded 1", "loaded 2", "loaded 2"};
    // Loaded entries keep their order at the end, while a typed one goes above those already
    // there.
    QCOMPARE(base.Entries(), expected);
}

void TestDescriptionBase::addBaseEntry_turnsNoBreakSpaceIntoLineBreak()
{
    DescriptionBase base;
    // The literals are split so that the hex escape A0 does not take the following b or c as
    // further digits. Two no-break spaces in a row give two line breaks, which leaves an empty
    // line.
    AddBaseEntry(base, QByteArray("a\xA0" "b\xA0\xA0" "c\n"), false);
    QCOMPARE(base.Entry(0), QByteArray("a\nb\n\nc\n"));
}

void TestDescriptionBase::isInBase_data()
{
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("found");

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

void TestDescriptionBase::isInBase()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QByteArray, text);
    QFETCH(bool, found);
    DescriptionBase base;
    // Inserting at the current count appends, so the base keeps the order of the table. as_const
    // stops the loop from detaching the shared list.
    for (const QByteArray &entry : std::as_const(entries))
        base.InsertEntry(base.EntryCount(), entry);
    QCOMPARE(IsInBase(base, text), found);
}

QTEST_GUILESS_MAIN(TestDescriptionBase)
#include "tst_description_base.moc"
