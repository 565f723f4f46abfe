// The description tab: counters and pasteable text while typing, OK under its options, Kopiuj,
// Wyczyść and Dodaj; the pasteable-text box as the user selects, copies and enters it.
#include "window_driver.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {

// The pasteable-text box's context menu as the menu key opens it, or null.
QMenu *OpenMenu(QWidget *box)
{
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(box, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// A command of QLineEdit's menu by its caption (its shortcut is shown after it only where the
// platform shows shortcuts in menus).
QAction *MenuAction(QMenu *menu, const char *caption)
{
    const QString text = QCoreApplication::translate("QLineEdit", caption);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        if (action->text().startsWith(text))
            return action;
    return nullptr;
}

void Press(QWidget *widget, const QStringList &keys)
{
    for (const QString &key : keys)
        QTest::keySequence(widget, QKeySequence(key));
}

} // namespace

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
    void edit1_copyPutsExactText_data();
    void edit1_copyPutsExactText();
    void edit1_keysChangeNoText();
    void edit1_mouseSelects();
    void edit1_focusSelectsOnEntering();
    void edit1_longTextShowsEndCopiesWhole();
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
    w.data.writeFile(QStringLiteral("opisy.txt"), inBase ? QByteArray("ab\xA0"
                                                                      "cd\r\n")
                                                         : QByteArray("x\r\n"));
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

    QTest::newRow("from the description")
        << QByteArray() << QByteArray("a\r\nb") << QByteArray("a\nb") << true << QList<QByteArray>{"a\nb"};
    QTest::newRow("edit1 wins over the box")
        << QByteArray() << QByteArray("a") << QByteArray("picked") << true << QList<QByteArray>{"picked"};
    QTest::newRow("both empty adds empty")
        << QByteArray("x\r\n") << QByteArray() << QByteArray() << true << QList<QByteArray>{"", "x"};
    QTest::newRow("second empty refused")
        << QByteArray("\r\n") << QByteArray() << QByteArray() << true << QList<QByteArray>{""};
    QTest::newRow("duplicate refused") << QByteArray("a\xA0"
                                                     "b\r\n")
                                       << QByteArray("a\r\nb") << QByteArray("a\nb") << true
                                       << QList<QByteArray>{"a\nb"};
    QTest::newRow("duplicate allowed") << QByteArray("a\xA0"
                                                     "b\r\n")
                                       << QByteArray("a\r\nb") << QByteArray("a\nb") << false
                                       << QList<QByteArray>{"a\nb", "a\nb"};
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
    QCOMPARE(f->Memo1->Text(), QByteArray(memo));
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

void TestDescriptionTab::edit1_copyPutsExactText_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("select"); // keys pressed in the box after entering it
    QTest::addColumn<QString>("copied");

    const QString all = u"ab\ncd\nł"_s;
    QTest::newRow("entered, Ctrl+C") << u"keys"_s << QStringList{} << all;
    QTest::newRow("End, Ctrl+A, Ctrl+C") << u"keys"_s << QStringList{u"End"_s, u"Ctrl+A"_s} << all;
    QTest::newRow("entered, Ctrl+Insert") << u"Ctrl+Insert"_s << QStringList{} << all;
    QTest::newRow("entered, the menu's Copy") << u"menu"_s << QStringList{} << all;
    QTest::newRow("End, the menu's Select All, then Copy") << u"menu all"_s << QStringList{u"End"_s} << all;
    QTest::newRow("a part across a line break")
        << u"keys"_s << QStringList{u"End"_s, u"Shift+Left"_s, u"Shift+Left"_s, u"Shift+Left"_s} << u"d\nł"_s;
    QTest::newRow("nothing selected copies nothing") << u"keys"_s << QStringList{u"End"_s} << u"before"_s;
}

// What the user copies out of the pasteable-text box reaches the clipboard as the box holds it: single
// LFs on every system, Polish letters kept.
void TestDescriptionTab::edit1_copyPutsExactText()
{
    QFETCH(QString, how);
    QFETCH(QStringList, select);
    QFETCH(QString, copied);

    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("ab\r\ncd\r\n\xB3");
    QCOMPARE(f->Edit1->Text(), QByteArray("ab\ncd\n\xB3"));
    f->Edit1->setFocus(Qt::TabFocusReason);
    Press(f->Edit1, select);
    SetClipboard(u"before"_s);
    if (how == u"keys")
        QTest::keyClick(f->Edit1, Qt::Key_C, Qt::ControlModifier);
    else if (how == u"Ctrl+Insert")
        QTest::keyClick(f->Edit1, Qt::Key_Insert, Qt::ControlModifier);
    else {
        QMenu *menu = OpenMenu(f->Edit1);
        QVERIFY(menu);
        if (how == u"menu all") {
            QAction *all = MenuAction(menu, "Select All");
            QVERIFY(all && all->isEnabled());
            QVERIFY(!MenuAction(menu, "&Copy")->isEnabled()); // nothing selected yet
            all->trigger();
            menu->close();
            menu = OpenMenu(f->Edit1);
            QVERIFY(menu);
        }
        QAction *copy = MenuAction(menu, "&Copy");
        QVERIFY(copy && copy->isEnabled());
        copy->trigger();
        menu->close();
    }
    QCOMPARE(Clipboard(), copied);
    QCOMPARE(f->Edit1->Text(), QByteArray("ab\ncd\n\xB3"));
}

// The box is read only: typing, deleting, cutting and pasting leave its text.
void TestDescriptionTab::edit1_keysChangeNoText()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("opis");
    f->Edit1->setFocus(Qt::TabFocusReason);
    SetClipboard(u"wklejone"_s);
    Press(f->Edit1, {u"End"_s, u"Backspace"_s, u"Left"_s, u"Delete"_s, u"Ctrl+A"_s, u"Ctrl+X"_s, u"Ctrl+V"_s});
    QTest::keyClicks(f->Edit1, u"xyz"_s);
    QCOMPARE(f->Edit1->Text(), QByteArray("opis"));
    QCOMPARE(f->Memo1->Text(), QByteArray("opis"));
    QCOMPARE(QApplication::focusWidget(), f->Edit1);
}

void TestDescriptionTab::edit1_mouseSelects()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("raz dwa trzy");
    f->Memo1->setFocus(Qt::OtherFocusReason);
    const QPoint middle(f->Edit1->width() / 2, f->Edit1->height() / 2);
    f->Edit1->setCursorPosition(10);
    const QPoint inTrzy = f->Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(1, 0);
    f->Edit1->setCursorPosition(f->Edit1->text().size());

    // A click, from another control or within the box, selects the whole text.
    QTest::mouseClick(f->Edit1, Qt::LeftButton, {}, middle);
    QCOMPARE(QApplication::focusWidget(), f->Edit1);
    QCOMPARE(f->Edit1->selectedText(), u"raz dwa trzy"_s);
    QTest::keyClick(f->Edit1, Qt::Key_End);
    QTest::mouseClick(f->Edit1, Qt::LeftButton, {}, inTrzy);
    QCOMPARE(f->Edit1->selectedText(), u"raz dwa trzy"_s);

    // A double click selects the word under it: its second release is no click. A third click
    // selects everything again. The platform sends press, release, double click, release.
    QTest::mouseClick(f->Edit1, Qt::LeftButton, {}, inTrzy);
    QTest::mouseDClick(f->Edit1, Qt::LeftButton, {}, inTrzy);
    QTest::mouseRelease(f->Edit1, Qt::LeftButton, {}, inTrzy);
    QCOMPARE(f->Edit1->selectedText(), u"trzy"_s);
    QTest::mouseClick(f->Edit1, Qt::LeftButton, {}, inTrzy);
    QCOMPARE(f->Edit1->selectedText(), u"raz dwa trzy"_s);
}

void TestDescriptionTab::edit1_focusSelectsOnEntering()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("opis");

    // Tab from the page's tab bar back to the box: the whole text is selected.
    f->PageControl1->tabBar()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f->Edit1);
    QCOMPARE(f->Edit1->selectedText(), u"opis"_s);

    // Another control taking the focus drops the selection.
    QTest::keyClick(f->Edit1, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != f->Edit1);
    QVERIFY(!f->Edit1->hasSelectedText());
    QCOMPARE(f->Edit1->cursorPosition(), 4);

    // The program moving the focus there selects it as well.
    f->Memo1->setFocus(Qt::OtherFocusReason);
    f->Edit1->setFocus(Qt::OtherFocusReason);
    QCOMPARE(f->Edit1->selectedText(), u"opis"_s);

    // A popup opening and closing is no entering: a part the user selected stays as it was.
    Press(f->Edit1, {u"End"_s, u"Shift+Left"_s});
    QCOMPARE(f->Edit1->selectedText(), u"s"_s);
    QMenu *menu = OpenMenu(f->Edit1);
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), f->Edit1);
    QCOMPARE(f->Edit1->selectedText(), u"s"_s);
}

// A long picked entry or a long description with the limit off: the box shows the end of the text,
// and copies all of it (QLineEdit by itself would cut it at 32,767 characters).
void TestDescriptionTab::edit1_longTextShowsEndCopiesWhole()
{
    // 200,000 characters in lines of 40, as the pasteable text of a long description.
    QByteArray text;
    for (int line = 0; text.size() < 200000; ++line)
        text += "wiersz " + QByteArray::number(line).rightJustified(6, '0') + " opisu \xB3\xB9" + "czony\n";
    text.chop(1);
    Window w;
    TForm1 *f = w.Start();
    f->Edit1->SetText(text);
    QCOMPARE(f->Edit1->Text(), text);
    const QRect inside = f->Edit1->contentsRect();
    const auto caretShown = [&] {
        f->Edit1->repaint(); // where the view scrolls to
        return inside.contains(f->Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    };

    // Set, the text shows its end, where the caret is; Home shows the start, End the end again.
    QCOMPARE(f->Edit1->cursorPosition(), int(text.size()));
    QVERIFY(caretShown());
    f->Edit1->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->Edit1, Qt::Key_Home);
    QCOMPARE(f->Edit1->cursorPosition(), 0);
    QVERIFY(caretShown());
    QTest::keyClick(f->Edit1, Qt::Key_End);
    QVERIFY(caretShown());

    // Everything selected and copied: the whole text, every LF a single LF.
    SetClipboard(QString());
    QTest::keyClick(f->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f->Edit1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), DecodeText(text));
}

QTEST_MAIN(TestDescriptionTab)
#include "tst_description_tab.moc"
