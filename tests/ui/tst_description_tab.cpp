// The description tab: counters and pasteable text while typing, OK under its options, Kopiuj,
// Wyczyść and Dodaj.
#include "window_driver.h"

#include <QCheckBox>
#include <QPushButton>

class TestDescriptionTab : public QObject
{
    Q_OBJECT

private slots:
    void typing_updatesCountersAndPasteableText();
    void longLine_wrapsIntoLf();
    void ok_data();
    void ok();
    void ok_emptyDescription_changesNothing();
    void enter_inButtonOrBox();
    void kopiuj_copiesEvenEmpty();
    void wyczysc_selectionOrAll();
    void dodaj_data();
    void dodaj();
    void edit1_copyGivesSingleLfs();
};

void TestDescriptionTab::typing_updatesCountersAndPasteableText()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText({});
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 0/70"));
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: 0"));
    QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: 70"));
    QCOMPARE(f->Edit1->Text(), QByteArray());

    Type(f->Memo1, QStringLiteral("abc\nde fghi"));
    QCOMPARE(f->Memo1->Text(), QByteArray("abc\r\nde fghi"));
    QCOMPARE(f->Edit1->Text(), QByteArray("abc\nde fghi"));
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 12/70"));
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: 2"));
    QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: 58"));

    // A trailing break counts in the length but adds no line.
    Type(f->Memo1, QStringLiteral("\n"));
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 14/70"));
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: 2"));
    QCOMPARE(f->Edit1->Text(), QByteArray("abc\nde fghi"));

    // Characters outside the code page arrive as '?'.
    Type(f->Memo1, QStringLiteral("ż\u4e2d"));
    QCOMPARE(f->Edit1->Text(), QByteArray("abc\nde fghi\n\xBF?"));

    // Typing stops at the limit.
    f->Memo1->SetText({});
    Type(f->Memo1, QString(75, u'x'));
    QCOMPARE(f->Memo1->Length(), 70);
    QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: 0"));
}

void TestDescriptionTab::longLine_wrapsIntoLf()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText({});
    // Wider than the box in every style (the Windows 11 style's thinner scroll bar leaves the text 5 pixels
    // more than the Windows 10 one does).
    const QString line = QStringLiteral("ala ma kota a kot ma ale i jeszcze psa oraz rybki w akwarium i mysz");
    QVERIFY(f->Memo1->fontMetrics().horizontalAdvance(line) > f->Memo1->viewport()->width());
    Type(f->Memo1, line);
    QVERIFY(f->Memo1->LineCount() >= 2);
    QVERIFY(!f->Memo1->Text().contains('\n'));
    const QByteArray pasteable = f->Edit1->Text();
    QCOMPARE(pasteable.count('\n'), f->Memo1->LineCount() - 1);
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: %1").arg(f->Memo1->LineCount()));
}

void TestDescriptionTab::ok_data()
{
    QTest::addColumn<bool>("autoCopy");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<bool>("autoAdd");
    QTest::addColumn<bool>("notAdd");
    QTest::addColumn<bool>("inBase");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("focus"); // expected focus widget after OK ("" = unchanged)

    QTest::newRow("defaults") << true << false << true << true << false << true << "Edit1";
    QTest::newRow("no copy") << false << false << true << true << false << true << "Edit1";
    QTest::newRow("adding off") << true << false << false << true << false << false << "";
    QTest::newRow("duplicate refused") << true << false << true << true << true << false << "";
    QTest::newRow("duplicate allowed") << true << false << true << false << true << true << "Edit1";
    QTest::newRow("clean and add") << true << true << true << true << false << true << "Memo1";
    QTest::newRow("clean, duplicate") << true << true << true << true << true << false << "";
}

void TestDescriptionTab::ok()
{
    QFETCH(bool, autoCopy);
    QFETCH(bool, clean);
    QFETCH(bool, autoAdd);
    QFETCH(bool, notAdd);
    QFETCH(bool, inBase);
    QFETCH(bool, added);
    QFETCH(QString, focus);

    Window w;
    w.data.writeFile(QStringLiteral("opisy.txt"), inBase ? QByteArray("ab\xA0" "cd\r\n") : QByteArray("x\r\n"));
    TForm1 *f = w.Start();
    f->cbAutoCopy->setChecked(autoCopy);
    f->cbClean->setChecked(clean);
    f->cbAutoAdd->setChecked(autoAdd);
    f->cbNotAdd->setChecked(notAdd);
    SetClipboard(QStringLiteral("before"));
    f->Memo1->SetText("ab\r\ncd");
    f->ComboBox2->setFocus(Qt::OtherFocusReason);
    const int before = f->ListView1->Count();

    Click(f->Button1);

    QCOMPARE(Clipboard(), autoCopy ? QStringLiteral("ab\ncd") : QStringLiteral("before"));
    QCOMPARE(f->Memo1->Text(), clean ? QByteArray() : QByteArray("ab\r\ncd"));
    QCOMPARE(f->ListView1->Count(), before + (added ? 1 : 0));
    if (added)
        QCOMPARE(f->ListView1->Caption(0), QByteArray("ab\ncd"));
    const QString focusName = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    if (focus.isEmpty())
        QCOMPARE(focusName, QStringLiteral("Button1")); // the click focused the button; OK moved nothing
    else
        QCOMPARE(focusName, focus);

    if (clean && added) {
        // Entering the empty box zeroed the counters and emptied the pasteable text.
        QCOMPARE(f->Edit1->Text(), QByteArray());
        QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 0/70"));
    } else {
        // Clearing raises no change: the old values stay until the next event.
        QCOMPARE(f->Edit1->Text(), QByteArray("ab\ncd"));
        QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 6/70"));
    }
    QVERIFY(f->isVisible());
}

void TestDescriptionTab::ok_emptyDescription_changesNothing()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText({});
    f->Edit1->SetText("kept");
    SetClipboard(QStringLiteral("clip"));
    Click(f->Button1);
    QCOMPARE(f->Edit1->Text(), QByteArray("kept"));
    QCOMPARE(Clipboard(), QStringLiteral("clip"));
    QCOMPARE(f->ListView1->Count(), 0);
}

void TestDescriptionTab::enter_inButtonOrBox()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("opis");
    // Enter in the description box breaks the line; it does not press OK.
    f->Memo1->moveCursor(QTextCursor::End);
    Type(f->Memo1, QStringLiteral("\n"));
    QCOMPARE(f->ListView1->Count(), 0);
    // Enter in a control that does not use it presses OK.
    f->ComboBox2->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->ComboBox2, Qt::Key_Return);
    QCOMPARE(f->ListView1->Count(), 1);
    QCOMPARE(f->ListView1->Caption(0), QByteArray("opis"));
    // Enter on a focused button presses that button.
    f->Edit1->SetText("to clipboard");
    SetClipboard(QString());
    f->Button3->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->Button3, Qt::Key_Return);
    QCOMPARE(Clipboard(), QStringLiteral("to clipboard"));
    QCOMPARE(f->ListView1->Count(), 1);
}

void TestDescriptionTab::kopiuj_copiesEvenEmpty()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("a\r\nb");
    Click(f->Button3);
    QCOMPARE(Clipboard(), QStringLiteral("a\nb"));
    f->Edit1->SetText({});
    Click(f->Button3);
    QCOMPARE(Clipboard(), QString());
}

void TestDescriptionTab::wyczysc_selectionOrAll()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("abc def");
    f->Memo1->SetSelStart(3);
    f->Memo1->SetSelLength(4);
    Click(f->Button5);
    QCOMPARE(f->Memo1->Text(), QByteArray("abc"));
    QCOMPARE(f->Edit1->Text(), QByteArray("abc"));
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
    Click(f->Button5);
    QCOMPARE(f->Memo1->Text(), QByteArray());
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 0/70"));
}

void TestDescriptionTab::dodaj_data()
{
    QTest::addColumn<QByteArray>("baseFile");
    QTest::addColumn<QByteArray>("memo");
    QTest::addColumn<QByteArray>("edit1"); // set after the memo
    QTest::addColumn<bool>("notAdd");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("from the description") << QByteArray() << QByteArray("a\r\nb") << QByteArray("a\nb") << true
                                          << QList<QByteArray>{"a\nb"};
    QTest::newRow("edit1 wins over the box") << QByteArray() << QByteArray("a") << QByteArray("picked") << true
                                             << QList<QByteArray>{"picked"};
    QTest::newRow("both empty adds empty") << QByteArray("x\r\n") << QByteArray() << QByteArray() << true
                                           << QList<QByteArray>{"", "x"};
    QTest::newRow("second empty refused") << QByteArray("\r\n") << QByteArray() << QByteArray() << true
                                          << QList<QByteArray>{""};
    QTest::newRow("duplicate refused") << QByteArray("a\xA0" "b\r\n") << QByteArray("a\r\nb") << QByteArray("a\nb")
                                       << true << QList<QByteArray>{"a\nb"};
    QTest::newRow("duplicate allowed") << QByteArray("a\xA0" "b\r\n") << QByteArray("a\r\nb") << QByteArray("a\nb")
                                       << false << QList<QByteArray>{"a\nb", "a\nb"};
}

void TestDescriptionTab::dodaj()
{
    QFETCH(QByteArray, baseFile);
    QFETCH(QByteArray, memo);
    QFETCH(QByteArray, edit1);
    QFETCH(bool, notAdd);
    QFETCH(QList<QByteArray>, expected);

    Window w;
    if (!baseFile.isEmpty())
        w.data.writeFile(QStringLiteral("opisy.txt"), baseFile);
    TForm1 *f = w.Start();
    f->cbNotAdd->setChecked(notAdd);
    f->Memo1->SetText(memo);
    f->Edit1->SetText(edit1);
    SetClipboard(QStringLiteral("untouched"));
    QWidget *focus = QApplication::focusWidget();
    f->Button6->click();
    QCOMPARE(BaseEntriesOf(f), expected);
    QCOMPARE(Clipboard(), QStringLiteral("untouched"));
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(f->Memo1->Text(), QByteArray(memo).replace("\r\n", "\r\n"));
}

void TestDescriptionTab::edit1_copyGivesSingleLfs()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("jeden\r\ndwa\r\ntrzy");
    QCOMPARE(f->Edit1->Text(), QByteArray("jeden\ndwa\ntrzy"));
    QTest::mouseClick(f->Edit1, Qt::LeftButton);
    QCOMPARE(f->Edit1->selectedText().size(), f->Edit1->text().size());
    SetClipboard(QString());
    QTest::keyClick(f->Edit1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QStringLiteral("jeden\ndwa\ntrzy"));
}

QTEST_MAIN(TestDescriptionTab)
#include "tst_description_tab.moc"
