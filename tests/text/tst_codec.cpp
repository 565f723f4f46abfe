/*
 * Checks the conversion between Windows-1250 bytes and Unicode text in both directions. DecodeText
 * and EncodeText are first held against each other, then the decoding against Qt's own decoder
 * where there is one, since a mistake made alike both ways would survive a round trip. The table
 * of encode() covers the characters without a byte, which turn into a question mark.
 */
#include "text/codec.h"

#include <QStringDecoder>
#include <QtTest>

class TestCodec : public QObject
{
    Q_OBJECT

private slots:
    void everyByte_roundTrips();
    void table_matchesSystemDecoder();
    void unassignedBytes_keepTheirValue();
    void exactly256Characters_areEncodable();
    void encode_data();
    void encode();
};

void TestCodec::everyByte_roundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = DecodeText(all);
    // One UTF-16 unit for each byte: nothing is dropped, merged or widened to a pair.
    QCOMPARE(text.size(), 256);
    QCOMPARE(EncodeText(text), all);
}

void TestCodec::table_matchesSystemDecoder()
{
    QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        QSKIP("Qt has no windows-1250 decoder here (built without ICU)");
    // The code page assigns no character to these five bytes, so they are left out of the
    // comparison and unassignedBytes_keepTheirValue() covers them.
    const QList<int> unassigned = {0x81, 0x83, 0x88, 0x90, 0x98};
    for (int b = 0; b < 256; ++b) {
        if (unassigned.contains(b))
            continue;
        const QByteArray byte(1, static_cast<char>(b));
        const QString expected = decoder.decode(byte);
        QVERIFY2(!decoder.hasError(), qPrintable(QString::number(b, 16)));
        QCOMPARE(DecodeText(byte), expected);
    }
}

void TestCodec::unassignedBytes_keepTheirValue()
{
    for (const int b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        const QByteArray byte(1, static_cast<char>(b));
        // The byte's value serves as the code point: 0x81 becomes U+0081 and goes back to 0x81.
        QCOMPARE(DecodeText(byte), QString(QChar(b)));
        QCOMPARE(EncodeText(QString(QChar(b))), byte);
    }
}

void TestCodec::exactly256Characters_areEncodable()
{
    // Each encodable character must come back as the byte it decodes from: no two bytes share one.
    int encodable = 0;
    // The counter is an int because a 16-bit one would wrap to 0 after 0xFFFF and the loop would
    // not end. Surrogates are walked through as well, and would fail the round trip if they were
    // called encodable.
    for (int u = 0; u <= 0xFFFF; ++u) {
        const QChar c(static_cast<char16_t>(u));
        if (!IsEncodable(c))
            continue;
        ++encodable;
        QCOMPARE(DecodeText(EncodeText(QString(c))), QString(c));
    }
    // 256 characters that each survive the round trip need 256 different bytes, so every byte is
    // taken exactly once.
    QCOMPARE(encodable, 256);
}

void TestCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii with line break") << QStringLiteral("ab\r\ncd") << QByteArray("ab\r\ncd");
    QTest::newRow("polish letters") << QStringLiteral("zażółć ŻÓŁW") << QByteArray("za\xBF\xF3\xB3\xE6 \xAF\xD3\xA3W");
    QTest::newRow("euro and dashes") << QStringLiteral("€–—") << QByteArray("\x80\x96\x97");
    QTest::newRow("not in code page") << QStringLiteral("a日b") << QByteArray("a?b");
    // Byte 0x80 is the euro sign, so U+0080 has no byte left, unlike U+0081, which keeps its
    // value.
    QTest::newRow("C1 control without byte") << QString(QChar(0x80)) << QByteArray("?");
    QTest::newRow("surrogate pair is one character") << QStringLiteral("a😀b") << QByteArray("a?b");
    QTest::newRow("two pairs in a row") << QStringLiteral("😀😀") << QByteArray("??");
    // A high surrogate without its low half counts as one character, and the b after it must not
    // be swallowed as the missing half.
    QTest::newRow("lone high surrogate") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
                                         << QByteArray("a?b");
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE00)) << QByteArray("?");
    QTest::newRow("high surrogate at end") << QString(QChar(0xD83D)) << QByteArray("?");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeText(text), bytes);
}

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
