// The style list and the special-character palette under the description box: what each style does
// to the whole text or to a selected part, where the result goes and what stays selected; inserting a
// palette character with the list and with sbZnak; the palette's character kept between runs.
#include "window_driver.h"

#include "text/pasteable.h"
#include "text/styles.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

enum Style
{
    Upper,
    Lower,
    Random,
    Alternate,
    Reverse,
    Capitalise,
    Leet,
    Decorate
};

constexpr int kTrademark = 2; // palette item ™ (0x99)
constexpr int kDegree = 9;    // palette item ° (0xB0)

// Chooses an item of a drop-down list as the user does: opens the list, moves to the item and
// presses Enter.
void Choose(QComboBox *combo, int index)
{
    combo->setFocus(Qt::MouseFocusReason);
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
}

void Select(TMemo *box, int start, int length)
{
    box->SetSelStart(start);
    box->SetSelLength(length);
}

QByteArray Repeated(const QByteArray &piece, int times)
{
    QByteArray text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A description of many lines of different lengths, with empty lines, Polish and decorated letters.
QByteArray LongDescription(int lines)
{
    static const QList<QByteArray> words =
        bytes("Ala ma kota, a kot ma Al\xEA i psa. \xBF\xF3\xB3w \xCF\xE2\x9A\x9Ek\xEE l33t zielone").split(' ');
    QByteArray text;
    int w = 0;
    for (int line = 0; line < lines; ++line) {
        if (line % 9 == 4) {
            text += "\r\n";
            continue;
        }
        for (int k = 0; k < 3 + line % 11; ++k)
            text += words.at(w++ % words.size()) + ' ';
        text += line % 2 ? "koniec" : "";
        text += "\r\n";
    }
    return text;
}

// Replacing an empty selection by the text in one piece: as much as the room takes, never half a break.
QByteArray InsertedInOnePiece(QByteArray text, int room)
{
    if (room > 0 && text.size() > room) {
        text.truncate(room);
        if (text.endsWith('\r'))
            text.chop(1);
    }
    return text;
}

// Setting the whole text to itself followed by each character in turn (a lone CR or LF becomes CR LF).
QByteArray AppendedCharByChar(QByteArray box, const QByteArray &text)
{
    for (char c : text)
        box += c == '\r' || c == '\n' ? QByteArray("\r\n") : QByteArray(1, c);
    return box;
}

} // namespace

class TestStylesTab : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SetStyleRandom(nullptr); }

    void style_nothingSelected_stylesWholeText_data();
    void style_nothingSelected_stylesWholeText();
    void style_selectedPart_styledInPlace_data();
    void style_selectedPart_styledInPlace();
    void reverse_selectedPart_goesToTheEnd_data();
    void reverse_selectedPart_goesToTheEnd();
    void style_boxOverMaximum_putsBackWhatFits_data();
    void style_boxOverMaximum_putsBackWhatFits();
    void randomCase_keepsCharacters_samePatternAfterRestart();
    void style_longText_putBackWhereTheStyleSays_data();
    void style_longText_putBackWhereTheStyleSays();
    void style_undoneInTwoSteps_data();
    void style_undoneInTwoSteps();

    void palette_insertsAtCaret_sbZnakRepeats();
    void palette_fullBox_insertsOnlyOverSelection();
    void palette_lineCount_data();
    void palette_lineCount();
    void sbZnak_noChosenItem_deletesSelection();
    void palette_savedAtClose_restoredAtStart();
    void palette_restoredFromSettingsFile();
};

void TestStylesTab::style_nothingSelected_stylesWholeText_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray daszki = bytes("\xCF\xE2\x9A\x9Ek\xEE"); // Ďâšžkî
    QTest::newRow("upper strips decorations") << int(Upper) << daszki << bytes("DASZKI");
    QTest::newRow("upper keeps Polish letters")
        << int(Upper) << bytes("za\xBF\xF3\xB3\xE6") << bytes("ZA\xBF\xF3\xB3\xE6");
    QTest::newRow("lower strips decorations") << int(Lower) << daszki << bytes("daszki");
    QTest::newRow("alternate") << int(Alternate) << bytes("Na przemian") << bytes("Na pRzEmIaN");
    QTest::newRow("alternate counts CR LF") << int(Alternate) << bytes("ab\r\ncd") << bytes("Ab\r\nCd");
    QTest::newRow("reverse lines") << int(Reverse) << bytes("ab\r\ncd") << bytes("dc\r\nba");
    QTest::newRow("reverse trailing break") << int(Reverse) << bytes("ab\r\n") << bytes("\r\nba");
    QTest::newRow("reverse empty lines") << int(Reverse) << bytes("ab\r\n\r\ncd\r\n") << bytes("\r\ndc\r\n\r\nba");
    QTest::newRow("capitalise lines") << int(Capitalise) << bytes("ala ma\r\nkota") << bytes("Ala Ma\r\nKota");
    QTest::newRow("capitalise hyphen") << int(Capitalise) << bytes("ala-ma") << bytes("Ala-ma");
    QTest::newRow("capitalise Polish") << int(Capitalise)
                                       << bytes("\xBF"
                                                "aba")
                                       << bytes("\xBF"
                                                "aba");
    QTest::newRow("leet") << int(Leet) << bytes("leet speak") << bytes("l337 5p34k");
    QTest::newRow("leet capitals") << int(Leet) << bytes("CD") << bytes("[)");
    QTest::newRow("decorate") << int(Decorate) << bytes("Daszki") << daszki;
    QTest::newRow("decorate Polska") << int(Decorate) << bytes("Polska") << bytes("P\xF4\xE5\x9Ak\xE2");
    for (int style = 0; style < StyleCount; ++style)
        QTest::addRow("empty box, style %d", style) << style << QByteArray() << QByteArray();
}

void TestStylesTab::style_nothingSelected_stylesWholeText()
{
    QFETCH(int, style);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);

    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText(text);
    f->Memo1->SetSelStart(1 < text.size() ? 1 : 0);

    Choose(f->ComboBox2, style);

    QCOMPARE(f->Memo1->Text(), expected);
    QCOMPARE(f->Memo1->SelStart(), 0);
    QCOMPARE(f->Memo1->SelLength(), int(expected.size()));
    // The refresh ran for the final text.
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: %1/70").arg(expected.size()));
    QCOMPARE(f->Edit1->Text(), QByteArray(expected).replace("\r\n", "\n"));
    // The list keeps showing the style and keeps the focus.
    QCOMPARE(f->ComboBox2->currentIndex(), style);
    QCOMPARE(QApplication::focusWidget(), f->ComboBox2);
}

void TestStylesTab::style_selectedPart_styledInPlace_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    // "def" (4, 3) is selected in each text.
    QTest::newRow("upper") << int(Upper) << bytes("abc def ghi") << bytes("abc DEF ghi");
    QTest::newRow("lower") << int(Lower)
                           << bytes("ABC D\xCC"
                                    "F GHI")
                           << bytes("ABC def GHI");
    QTest::newRow("alternate") << int(Alternate) << bytes("abc def ghi") << bytes("abc DeF ghi");
    QTest::newRow("capitalise") << int(Capitalise) << bytes("abc def ghi") << bytes("abc Def ghi");
    QTest::newRow("leet") << int(Leet) << bytes("abc def ghi") << bytes("abc )3f ghi");
    QTest::newRow("decorate") << int(Decorate) << bytes("abc def ghi")
                              << bytes("abc \xF0\xEC"
                                       "f ghi");
    QTest::newRow("second line") << int(Upper) << bytes("ab\r\ndef ghi") << bytes("ab\r\nDEF ghi");
}

void TestStylesTab::style_selectedPart_styledInPlace()
{
    QFETCH(int, style);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);

    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText(text);
    Select(f->Memo1, 4, 3);

    Choose(f->ComboBox2, style);

    QCOMPARE(f->Memo1->Text(), expected);
    QCOMPARE(f->Memo1->SelStart(), 4);
    QCOMPARE(f->Memo1->SelLength(), 3);
    QCOMPARE(f->Edit1->Text(), QByteArray(expected).replace("\r\n", "\n"));
}

void TestStylesTab::reverse_selectedPart_goesToTheEnd_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("selected");

    QTest::newRow("abc") << 0 << bytes(" defcba") << bytes(" de");
    QTest::newRow("def") << 4 << bytes("abc fed") << bytes("fed");
}

void TestStylesTab::reverse_selectedPart_goesToTheEnd()
{
    QFETCH(int, start);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, selected);

    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("abc def");
    Select(f->Memo1, start, 3);

    Choose(f->ComboBox2, Reverse);

    QCOMPARE(f->Memo1->Text(), expected);
    QCOMPARE(f->Memo1->SelStart(), start);
    QCOMPARE(f->Memo1->SelText(), selected);
    QCOMPARE(f->Edit1->Text(), expected);
}

void TestStylesTab::style_boxOverMaximum_putsBackWhatFits_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kept"); // characters put back by the styles that insert
    // The maximum is 70.
    const QByteArray letters = Repeated("ala ma kota ", 7);
    // The 70th character is the CR of a break: the break does not fit, and nothing after it goes in.
    const QByteArray breakAtMaximum = Repeated("ala ma kota ", 5) + "ala ma ko\r\nala ma kota";
    for (int style = 0; style < StyleCount; ++style) {
        QTest::addRow("%s, 84 characters", qPrintable(StyleCaptions().at(style))) << style << letters << 70;
        QTest::addRow("%s, a break at the maximum", qPrintable(StyleCaptions().at(style)))
            << style << breakAtMaximum << 69;
    }
}

void TestStylesTab::style_boxOverMaximum_putsBackWhatFits()
{
    QFETCH(int, style);
    QFETCH(QByteArray, text);
    QFETCH(int, kept);

    Window w;
    TForm1 *f = w.Start();
    QCOMPARE(f->Memo1->MaxLength(), 70);
    f->Memo1->SetText(text);
    QCOMPARE(f->Memo1->Length(), int(text.size()));

    Choose(f->ComboBox2, style);

    const QByteArray result = f->Memo1->Text();
    if (style == Reverse) {
        // Put back through the whole-text setter, which no maximum binds; a reversed break is one again.
        QCOMPARE(result, ReverseText(text).replace("\n\r", "\r\n"));
    } else if (style == Random) {
        QCOMPARE(AsciiLower(result), text.left(kept));
    } else {
        CaseRandom unused;
        QCOMPARE(result, StyleText(style, text, unused).left(kept));
    }
    QCOMPARE(f->Memo1->SelStart(), 0);
    QCOMPARE(f->Memo1->SelLength(), int(result.size()));
}

void TestStylesTab::randomCase_keepsCharacters_samePatternAfterRestart()
{
    const QByteArray text = bytes("Ala ma kota, a kot ma Al\xEA! 123 \xBF\xF3\xB3w i ZIELONE jab\xB3ka");
    const auto applyRandom = [&text](TForm1 *f) {
        f->Memo1->SetText(text);
        Choose(f->ComboBox2, Random);
        return f->Memo1->Text();
    };

    SetStyleRandom(nullptr); // as at a start of the program
    QByteArray first;
    {
        Window w;
        TForm1 *f = w.Start();
        first = applyRandom(f);
        // Only the case of ASCII letters changes, one draw per character in order.
        QCOMPARE(AsciiLower(first), AsciiLower(text));
        QVERIFY(first != AsciiLower(text) && first != AsciiUpper(text));
        CaseRandom fresh;
        QCOMPARE(first, StyleText(Random, text, fresh));
        QCOMPARE(f->Memo1->SelLength(), int(text.size()));

        // The generator goes on within a run...
        QVERIFY(applyRandom(f) != first);
        // ...and starts afresh with the program.
        SetStyleRandom(nullptr);
        QCOMPARE(applyRandom(f), first);
    }

    SetStyleRandom(nullptr);
    Window w;
    QCOMPARE(applyRandom(w.Start()), first);
}

void TestStylesTab::style_longText_putBackWhereTheStyleSays_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("limit"); // 0: the limit off
    QTest::addColumn<int>("start"); // of the selection; -1: nothing selected
    QTest::addColumn<int>("length");

    for (int style = 0; style < StyleCount; ++style) {
        const QByteArray captionBytes = StyleCaptions().at(style).toUtf8();
        const char *caption = captionBytes.constData();
        QTest::addRow("%s, whole text, limit off", caption) << style << 0 << -1 << 0;
        QTest::addRow("%s, a part, limit off", caption) << style << 0 << 1001 << 2500;
        // The box holds far more than its maximum: the styles that insert drop what does not fit.
        QTest::addRow("%s, whole text, limit 70", caption) << style << 70 << -1 << 0;
    }
}

void TestStylesTab::style_longText_putBackWhereTheStyleSays()
{
    QFETCH(int, style);
    QFETCH(int, limit);
    QFETCH(int, start);
    QFETCH(int, length);

    const QByteArray text = LongDescription(limit ? 12 : 160);
    QVERIFY(text.size() > (limit ? 100 : 4000));
    Window w;
    TForm1 *f = w.Start();
    f->cbLimit->setChecked(limit != 0);
    QCOMPARE(f->Memo1->MaxLength(), limit);
    f->Memo1->SetText(text);
    if (start >= 0) {
        // Both ends of the part between two characters, not inside a CR LF.
        start += text.at(start) == '\n';
        length += text.at(start + length) == '\n';
        Select(f->Memo1, start, length);
        QCOMPARE(f->Memo1->SelStart(), start);
        QCOMPARE(f->Memo1->SelLength(), length);
    }
    const int from = start >= 0 ? start : 0;
    const int taken = start >= 0 ? length : int(text.size());
    const QByteArray selected = text.mid(from, taken);
    const QByteArray rest = text.left(from) + text.mid(from + taken);

    SetStyleRandom(nullptr);
    CaseRandom random; // the same draws as the program's own generator from its start
    const QByteArray styled = StyleText(style, selected, random);
    const int room = limit ? limit - int(rest.size()) : 0;
    QByteArray expected;
    if (style == Reverse)
        expected = AppendedCharByChar(rest, styled);
    else
        expected = text.left(from) + InsertedInOnePiece(styled, room) + text.mid(from + taken);
    if (limit && style != Reverse) // the whole-text setter is bound by no maximum
        QVERIFY2(expected.size() < text.size(), "characters are dropped");

    SetStyleRandom(nullptr);
    Choose(f->ComboBox2, style);

    TMemo *memo = f->Memo1;
    QCOMPARE(memo->Text(), expected);
    QCOMPARE(memo->Length(), int(expected.size()));
    // The remembered start and length again; an end that falls inside a CR LF takes the whole break.
    int end = std::min(from + taken, int(expected.size()));
    end += end < expected.size() && expected.at(end) == '\n';
    QCOMPARE(memo->SelStart(), from);
    QCOMPARE(memo->SelLength(), end - from);
    // The refresh shows the final text.
    const QString n = QString::number(expected.size());
    QCOMPARE(f->PanelText(0),
             limit ? QStringLiteral("Znaków: %1/%2").arg(n).arg(limit) : QStringLiteral("Znaków: ") + n);
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: %1").arg(memo->LineCount()));
    QCOMPARE(f->PanelText(2), limit ? QStringLiteral("Zostało: %1").arg(limit - expected.size()) : QString());
    QCOMPARE(f->Edit1->Text(), JoinLines(memo->Lines(), expected.isEmpty()));
    QVERIFY(memo->LineCount() >= expected.count("\r\n"));
}

void TestStylesTab::style_undoneInTwoSteps_data()
{
    QTest::addColumn<int>("style");
    for (int style = 0; style < StyleCount; ++style) {
        if (style != Reverse) // put back through the whole-text setter, which leaves nothing to undo
            QTest::addRow("%s", qPrintable(StyleCaptions().at(style))) << style;
    }
}

void TestStylesTab::style_undoneInTwoSteps()
{
    // Undoing puts back the result first, then the text the style took out; the refresh follows each step.
    QFETCH(int, style);
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("Ala\r\nkot");
    Choose(f->ComboBox2, style);
    QVERIFY(f->Memo1->Text() != bytes("Ala\r\nkot"));
    f->Memo1->setFocus(Qt::OtherFocusReason);
    const QList<QByteArray> steps{"", "Ala\r\nkot"};
    for (const QByteArray &step : steps) {
        QTest::keyClick(f->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f->Memo1->Text(), step);
        QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: %1/70").arg(step.size()));
    }
}

void TestStylesTab::palette_insertsAtCaret_sbZnakRepeats()
{
    Window w;
    TForm1 *f = w.Start();
    QCOMPARE(f->sbZnak->text(), QString());
    QCOMPARE(f->ComboBox1->currentIndex(), -1);
    QCOMPARE(f->ComboBox2->currentIndex(), -1);
    f->Memo1->SetText("abcd");
    f->Memo1->setFocus(Qt::OtherFocusReason);
    f->Memo1->SetSelStart(2);

    Choose(f->ComboBox1, kTrademark);
    QCOMPARE(f->Memo1->Text(), bytes("ab\x99"
                                     "cd"));
    QCOMPARE(f->Memo1->SelStart(), 3);
    QCOMPARE(f->Memo1->SelLength(), 0);
    QCOMPARE(f->sbZnak->text(), u"™"_s);
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
    QCOMPARE(f->Edit1->Text(), bytes("ab\x99"
                                     "cd"));
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 5/70"));

    Click(f->sbZnak);
    QCOMPARE(f->Memo1->Text(), bytes("ab\x99\x99"
                                     "cd"));
    QCOMPARE(f->Memo1->SelStart(), 4);
    QCOMPARE(f->sbZnak->text(), u"™"_s);
    QCOMPARE(QApplication::focusWidget(), f->Memo1);

    // Over a selection the character replaces it.
    Select(f->Memo1, 0, 2);
    Click(f->sbZnak);
    QCOMPARE(f->Memo1->Text(), bytes("\x99\x99\x99"
                                     "cd"));
    QCOMPARE(f->Memo1->SelStart(), 1);
}

void TestStylesTab::palette_fullBox_insertsOnlyOverSelection()
{
    const QByteArray full(70, 'a');
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText(full);
    f->Memo1->SetSelStart(35);
    f->StatusPanels[0]->clear();

    Choose(f->ComboBox1, kTrademark);
    QCOMPARE(f->Memo1->Text(), full);
    QCOMPARE(f->sbZnak->text(), u"™"_s);
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
    // Nothing changed, but entering the box ran its refresh.
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 70/70"));

    Select(f->Memo1, 10, 1);
    Click(f->sbZnak);
    QCOMPARE(f->Memo1->Length(), 70);
    QCOMPARE(f->Memo1->Text().at(10), '\x99');
}

void TestStylesTab::palette_lineCount_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("inserted");
    QTest::newRow("70 lines") << 70 << true;
    QTest::newRow("71 lines") << 71 << false;
}

void TestStylesTab::palette_lineCount()
{
    QFETCH(int, lines);
    QFETCH(bool, inserted);

    Window w;
    TForm1 *f = w.Start();
    f->cbLimit->setChecked(false);
    QCOMPARE(f->Memo1->MaxLength(), 0);
    const QByteArray text = Repeated("x\r\n", lines - 1) + 'x';
    f->Memo1->SetText(text);
    QCOMPARE(f->Memo1->LineCount(), lines);
    f->Memo1->SetSelStart(0);

    Choose(f->ComboBox1, kTrademark);
    QCOMPARE(f->Memo1->Text(), inserted ? '\x99' + text : text);
    QCOMPARE(f->sbZnak->text(), u"™"_s);
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
}

void TestStylesTab::sbZnak_noChosenItem_deletesSelection()
{
    Window w;
    TForm1 *f = w.Start();
    QCOMPARE(f->ComboBox1->currentIndex(), -1);
    f->Memo1->SetText("abcdef");
    Select(f->Memo1, 1, 2);

    Click(f->sbZnak);
    QCOMPARE(f->Memo1->Text(), bytes("adef"));
    QCOMPARE(f->Memo1->SelStart(), 1);
    QCOMPARE(f->sbZnak->text(), QString());
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
    QCOMPARE(f->Edit1->Text(), bytes("adef"));

    // With nothing selected nothing happens to the text.
    Click(f->sbZnak);
    QCOMPARE(f->Memo1->Text(), bytes("adef"));
}

void TestStylesTab::palette_savedAtClose_restoredAtStart()
{
    QByteArray conf;
    {
        Window w;
        TForm1 *f = w.Start();
        f->Memo1->SetText({});
        Choose(f->ComboBox1, kDegree);
        w.Close();
        conf = w.data.readFile(QStringLiteral("conf.ini"));
    }
    QVERIFY(conf.contains("LastString=\xB0\r\n"));
    QVERIFY(conf.contains("LastIndex=9\r\n"));

    Window w;
    w.data.writeFile(QStringLiteral("conf.ini"), conf);
    TForm1 *f = w.Start();
    QCOMPARE(f->ComboBox1->currentIndex(), kDegree);
    QCOMPARE(f->sbZnak->text(), u"°"_s);
    f->Memo1->SetText({});
    Click(f->sbZnak);
    QCOMPARE(f->Memo1->Text(), bytes("\xB0"));
}

void TestStylesTab::palette_restoredFromSettingsFile()
{
    Window w;
    w.data.writeFile(QStringLiteral("conf.ini"), bytes("[Char]\r\nLastString=\x99\r\nLastIndex=2\r\n"));
    TForm1 *f = w.Start();
    QCOMPARE(f->ComboBox1->currentIndex(), kTrademark);
    QCOMPARE(f->sbZnak->text(), u"™"_s);
    // Restoring the palette inserts nothing.
    QVERIFY(!f->Memo1->Text().contains('\x99'));
}

QTEST_MAIN(TestStylesTab)
#include "tst_styles_tab.moc"
