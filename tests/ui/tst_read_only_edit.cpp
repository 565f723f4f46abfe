// The read-only single-line box: what the keyboard and the mouse select (words as QLineEdit finds
// them), what a copy puts on the
// clipboard (the exact bytes, LF kept), the focus rules of QLineEdit, a long text shown by its end and
// copied whole, and what assistive technology reads.
#include "system_clipboard.h"
#include "text/codec.h"
#include "ui/controls/read_only_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A shown, active window with the box and a plain line edit to take the focus from it.
struct Host
{
    QWidget window;
    QLineEdit *other = nullptr;
    TReadOnlyEdit *edit = nullptr;
    int enters = 0;
    int clicks = 0;

    Host()
    {
        other = new QLineEdit(&window);
        other->setGeometry(0, 0, 200, 24);
        edit = new TReadOnlyEdit(&window);
        edit->setGeometry(0, 30, 200, 21);
        window.resize(220, 60);
        edit->OnEnter = [this] { ++enters; };
        edit->OnClick = [this] { ++clicks; };
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::OtherFocusReason);
    }

    QPoint at(int position) const { return edit->CharacterRect(position).center(); }

    // Gives the box the focus and presses the key sequences ("Shift+Left") in turn.
    void press(const QStringList &keys)
    {
        edit->setFocus(Qt::OtherFocusReason);
        for (const QString &key : keys)
            QTest::keySequence(edit, QKeySequence(key));
    }

    // The box's context menu as the menu key opens it, or null.
    QMenu *openMenu()
    {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(edit, &event);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
};

// The box puts its text on the clipboard itself, on Windows straight onto the system clipboard.
QString CopiedText()
{
#ifdef Q_OS_WIN
    return SystemClipboardText();
#else
    return QGuiApplication::clipboard()->text();
#endif
}

void SetCopiedText(const QString &text)
{
#ifdef Q_OS_WIN
    SetSystemClipboardText(text);
#else
    QGuiApplication::clipboard()->setText(text);
#endif
}

QAction *MenuAction(QMenu *menu, QKeySequence::StandardKey key)
{
    const QString shortcut = u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        if (action->text().endsWith(shortcut))
            return action;
    return nullptr;
}

// The text as the boxes show it: control characters (LF among them) as spaces.
QString ShownText(const QByteArray &text)
{
    QString shown = DecodeText(text);
    for (QChar &c : shown)
        if (c.unicode() < 0x20)
            c = u' ';
    return shown;
}

// Texts whose words the box must find as QLineEdit does.
QList<QByteArray> WordTexts()
{
    return {"abc def,ghi",
            "raz  dwa\ntrzy\r\ncztery",
            "za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1",
            "a.b...c d-e 3.14 x's (nawias) \"cudzys\xB3\xF3w\"!",
            "  spacje na pocz\xB9tku i na ko\xF1"
            "cu  ",
            "e-mail: kto@example.org, http://example.org/a_b?c=1"};
}

} // namespace

class TestReadOnlyEdit : public QObject
{
    Q_OBJECT
private slots:
    void keys_moveAndSelect_data();
    void keys_moveAndSelect();
    void keys_notTakenByWindowShortcuts();
    void words_ctrlArrowsAsQLineEdit_data();
    void words_ctrlArrowsAsQLineEdit();
    void words_doubleClickAsQLineEdit_data();
    void words_doubleClickAsQLineEdit();
    void copy_putsExactBytes_data();
    void copy_putsExactBytes();
    void mouse_selects();
    void focus_asLineEdit();
    void longText_showsEndCopiesWhole();
    void accessible_readsTextAndSelection();
};

void TestReadOnlyEdit::keys_moveAndSelect_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selected");

    // "abc def,ghi": the caret starts at the end, where setting the text puts it.
    QTest::newRow("nothing pressed") << QStringList{} << 11 << QString();
    QTest::newRow("Home") << QStringList{u"Home"_s} << 0 << QString();
    QTest::newRow("Left") << QStringList{u"Left"_s} << 10 << QString();
    QTest::newRow("Shift+Left twice") << QStringList{u"Shift+Left"_s, u"Shift+Left"_s} << 9 << u"hi"_s;
    QTest::newRow("Ctrl+Left: word") << QStringList{u"Ctrl+Left"_s} << 8 << QString();
    QTest::newRow("Ctrl+Left: punctuation") << QStringList{u"Ctrl+Left"_s, u"Ctrl+Left"_s} << 7 << QString();
    QTest::newRow("Ctrl+Left: over the space")
        << QStringList{u"Ctrl+Left"_s, u"Ctrl+Left"_s, u"Ctrl+Left"_s} << 4 << QString();
    QTest::newRow("Ctrl+Right from the start") << QStringList{u"Home"_s, u"Ctrl+Right"_s} << 4 << QString();
    QTest::newRow("Ctrl+Shift+Right") << QStringList{u"Home"_s, u"Ctrl+Shift+Right"_s} << 4 << u"abc "_s;
    QTest::newRow("Shift+Home") << QStringList{u"Shift+Home"_s} << 0 << u"abc def,ghi"_s;
    QTest::newRow("Home, Shift+End") << QStringList{u"Home"_s, u"Shift+End"_s} << 11 << u"abc def,ghi"_s;
    QTest::newRow("Ctrl+A") << QStringList{u"Ctrl+A"_s} << 11 << u"abc def,ghi"_s;
    QTest::newRow("Ctrl+A, Left: to the selection's start") << QStringList{u"Ctrl+A"_s, u"Left"_s} << 0 << QString();
    QTest::newRow("Ctrl+A, Right: to its end") << QStringList{u"Ctrl+A"_s, u"Right"_s} << 11 << QString();
    QTest::newRow("Home, Right at the end stays") << QStringList{u"End"_s, u"Right"_s} << 11 << QString();
    QTest::newRow("typing changes nothing") << QStringList{u"X"_s, u"Backspace"_s, u"Delete"_s} << 11 << QString();
}

void TestReadOnlyEdit::keys_moveAndSelect()
{
    QFETCH(QStringList, keys);
    QFETCH(int, caret);
    QFETCH(QString, selected);

    Host h;
    h.edit->SetText("abc def,ghi");
    h.press(keys);
    QCOMPARE(h.edit->cursorPosition(), caret);
    QCOMPARE(h.edit->selectedText(), selected);
    QCOMPARE(h.edit->hasSelectedText(), !selected.isEmpty());
    QCOMPARE(h.edit->Text(), QByteArray("abc def,ghi"));
}

void TestReadOnlyEdit::keys_notTakenByWindowShortcuts()
{
    Host h;
    h.edit->SetText("raz dwa");
    int taken = 0;
    for (const char *key : {"Home", "Shift+End", "Ctrl+C"}) {
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), &h.window);
        QObject::connect(shortcut, &QShortcut::activated, [&taken] { ++taken; });
    }
    SetCopiedText(QString());
    h.press({u"Home"_s, u"Shift+End"_s, u"Ctrl+C"_s});
    QCOMPARE(taken, 0);
    QCOMPARE(h.edit->selectedText(), u"raz dwa"_s);
    QCOMPARE(CopiedText(), u"raz dwa"_s);

    // Keys the box does not act on still reach the window's shortcuts.
    new QShortcut(QKeySequence(u"Ctrl+K"_s), &h.window, [&taken] { ++taken; });
    h.press({u"Ctrl+K"_s});
    QCOMPARE(taken, 1);
}

void TestReadOnlyEdit::words_ctrlArrowsAsQLineEdit_data()
{
    QTest::addColumn<QByteArray>("text");
    for (const QByteArray &text : WordTexts())
        QTest::newRow(text.constData()) << text;
}

// From every position, Ctrl+Right and Ctrl+Left land where they land in a QLineEdit showing the same.
void TestReadOnlyEdit::words_ctrlArrowsAsQLineEdit()
{
    QFETCH(QByteArray, text);
    Host h;
    auto *line = new QLineEdit(&h.window);
    line->setReadOnly(true);
    line->setFont(h.edit->font());
    line->setText(ShownText(text));
    line->show();
    h.edit->SetText(text);
    h.edit->setFocus(Qt::OtherFocusReason);
    for (const char *key : {"Ctrl+Right", "Ctrl+Left", "Ctrl+Shift+Right"}) {
        for (int from = 0; from <= int(text.size()); ++from) {
            h.edit->setCursorPosition(from);
            QTest::keySequence(h.edit, QKeySequence(QString::fromLatin1(key)));
            line->setCursorPosition(from);
            QTest::keySequence(line, QKeySequence(QString::fromLatin1(key)));
            QVERIFY2(h.edit->cursorPosition() == line->cursorPosition(),
                     qPrintable(u"%1 from %2: %3, QLineEdit %4"_s.arg(QString::fromLatin1(key))
                                    .arg(from)
                                    .arg(h.edit->cursorPosition())
                                    .arg(line->cursorPosition())));
            QCOMPARE(h.edit->selectionStart(), line->selectionStart());
            QCOMPARE(h.edit->selectionLength(), int(line->selectedText().size()));
        }
    }
}

void TestReadOnlyEdit::words_doubleClickAsQLineEdit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("position");
    const QList<QByteArray> texts = WordTexts();
    QTest::newRow("inside a word") << texts[0] << 5;
    QTest::newRow("a comma") << texts[0] << 7;
    QTest::newRow("between two spaces") << texts[1] << 4;
    QTest::newRow("on a line break") << texts[1] << 8;
    QTest::newRow("Polish letters") << texts[2] << 9;
    QTest::newRow("a number with a point") << texts[3] << 13;
    QTest::newRow("an apostrophe") << texts[3] << 18;
    QTest::newRow("a parenthesis") << texts[3] << 21;
    QTest::newRow("leading space") << texts[4] << 0;
    QTest::newRow("an address") << texts[5] << 12;
}

// A double click on a character selects what a double click there selects in a QLineEdit.
void TestReadOnlyEdit::words_doubleClickAsQLineEdit()
{
    QFETCH(QByteArray, text);
    QFETCH(int, position);
    QWidget reference;
    auto *line = new QLineEdit(&reference);
    line->setReadOnly(true);
    line->setGeometry(0, 0, 400, 24);
    reference.resize(420, 30);
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    line->setText(ShownText(text));
    Host h;
    line->setFont(h.edit->font());
    h.edit->SetText(text);
    h.edit->setCursorPosition(position); // brings the character into view
    line->setCursorPosition(position);
    const QPoint inLine = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() +
                          QPoint(1, 0); // just right of the character's left edge
    QTest::mouseDClick(line, Qt::LeftButton, {}, inLine);
    QTest::mouseDClick(h.edit, Qt::LeftButton, {}, h.edit->CharacterRect(position).topLeft() + QPoint(1, 2));
    QCOMPARE(h.edit->selectionStart(), line->selectionStart());
    QCOMPARE(h.edit->selectionLength(), int(line->selectedText().size()));
    QCOMPARE(h.edit->cursorPosition(), line->cursorPosition());
}

void TestReadOnlyEdit::copy_putsExactBytes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("select");
    QTest::addColumn<QString>("copied");

    const QString all = u"ab\ncd\nł"_s;
    QTest::newRow("Ctrl+A, Ctrl+C") << u"keys"_s << QStringList{u"Ctrl+A"_s} << all;
    QTest::newRow("Ctrl+A, Ctrl+Insert") << u"Ctrl+Insert"_s << QStringList{u"Ctrl+A"_s} << all;
    QTest::newRow("Ctrl+A, the menu's Copy") << u"menu"_s << QStringList{u"Ctrl+A"_s} << all;
    QTest::newRow("the menu's Select All, then Copy") << u"menu all"_s << QStringList{} << all;
    QTest::newRow("a part across a line break")
        << u"keys"_s << QStringList{u"Shift+Left"_s, u"Shift+Left"_s, u"Shift+Left"_s} << u"d\nł"_s;
    QTest::newRow("nothing selected copies nothing") << u"keys"_s << QStringList{} << u"before"_s;
}

void TestReadOnlyEdit::copy_putsExactBytes()
{
    QFETCH(QString, how);
    QFETCH(QStringList, select);
    QFETCH(QString, copied);

    Host h;
    h.edit->SetText("ab\ncd\n\xB3");
    h.press(select);
    SetCopiedText(u"before"_s);
    if (how == u"keys")
        QTest::keyClick(h.edit, Qt::Key_C, Qt::ControlModifier);
    else if (how == u"Ctrl+Insert")
        QTest::keyClick(h.edit, Qt::Key_Insert, Qt::ControlModifier);
    else {
        QMenu *menu = h.openMenu();
        QVERIFY(menu);
        if (how == u"menu all") {
            QAction *all = MenuAction(menu, QKeySequence::SelectAll);
            QVERIFY(all && all->isEnabled());
            QVERIFY(!MenuAction(menu, QKeySequence::Copy)->isEnabled()); // nothing selected yet
            all->trigger();
            menu->close();
            menu = h.openMenu();
            QVERIFY(menu);
        }
        QAction *copy = MenuAction(menu, QKeySequence::Copy);
        QVERIFY(copy && copy->isEnabled());
        copy->trigger();
        menu->close();
    }
    QCOMPARE(CopiedText(), copied);
    QCOMPARE(h.edit->Text(), QByteArray("ab\ncd\n\xB3"));
}

void TestReadOnlyEdit::mouse_selects()
{
    Host h;
    h.edit->SetText("raz dwa trzy");

    // A click puts the caret where it was pressed and is a click of the box.
    QTest::mouseClick(h.edit, Qt::LeftButton, {}, h.edit->CharacterRect(4).topLeft() + QPoint(1, 2));
    QCOMPARE(QApplication::focusWidget(), h.edit);
    QCOMPARE(h.edit->cursorPosition(), 4);
    QVERIFY(!h.edit->hasSelectedText());
    QCOMPARE(h.clicks, 1);
    QCOMPARE(h.enters, 1);

    // Shift+click selects up to the click.
    QTest::mouseClick(h.edit, Qt::LeftButton, Qt::ShiftModifier, h.edit->CharacterRect(7).topLeft() + QPoint(1, 2));
    QCOMPARE(h.edit->selectedText(), u"dwa"_s);

    // A drag selects from the press to the release.
    QTest::mousePress(h.edit, Qt::LeftButton, {}, h.edit->CharacterRect(0).topLeft() + QPoint(1, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(h.edit->CharacterRect(3).topLeft() + QPoint(1, 2)),
                     h.edit->mapToGlobal(QPointF(h.edit->CharacterRect(3).topLeft() + QPoint(1, 2))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.edit, &move);
    QTest::mouseRelease(h.edit, Qt::LeftButton, {}, h.edit->CharacterRect(3).topLeft() + QPoint(1, 2));
    QCOMPARE(h.edit->selectedText(), u"raz"_s);
    if (QGuiApplication::clipboard()->supportsSelection())
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), u"raz"_s);

    // A double click selects the word under it, and its second release is no click of the box (which
    // would select everything in the window); a third click selects everything.
    // The platform sends press, release, double click, release.
    const int clicksBefore = h.clicks;
    QTest::mouseClick(h.edit, Qt::LeftButton, {}, h.at(9));
    QTest::mouseDClick(h.edit, Qt::LeftButton, {}, h.at(9));
    QTest::mouseRelease(h.edit, Qt::LeftButton, {}, h.at(9));
    QCOMPARE(h.edit->selectedText(), u"trzy"_s);
    QCOMPARE(h.clicks - clicksBefore, 1);
    QTest::mouseClick(h.edit, Qt::LeftButton, {}, h.at(9));
    QCOMPARE(h.edit->selectedText(), u"raz dwa trzy"_s);

    // Another button neither moves the caret nor counts as a click.
    const int clicks = h.clicks;
    QTest::mouseClick(h.edit, Qt::MiddleButton, {}, h.at(1));
    QCOMPARE(h.edit->selectedText(), u"raz dwa trzy"_s);
    QCOMPARE(h.clicks, clicks);
}

void TestReadOnlyEdit::focus_asLineEdit()
{
    Host h;
    h.edit->SetText("opis");

    // Tab from the other box: the whole text selected, an enter event.
    QTest::keyClick(h.other, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), h.edit);
    QCOMPARE(h.edit->selectedText(), u"opis"_s);
    QCOMPARE(h.enters, 1);

    // Another control taking the focus drops the selection.
    QTest::keyClick(h.edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), h.other);
    QVERIFY(!h.edit->hasSelectedText());
    QCOMPARE(h.edit->cursorPosition(), 4);

    // A popup opening and closing keeps the selection and is no enter event.
    h.press({u"Ctrl+A"_s});
    QCOMPARE(h.enters, 2);
    QMenu *menu = h.openMenu();
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), h.edit);
    QCOMPARE(h.edit->selectedText(), u"opis"_s);
    QCOMPARE(h.enters, 2);
}

void TestReadOnlyEdit::longText_showsEndCopiesWhole()
{
    // 200,000 characters in lines of 40, as the pasteable text of a long description.
    QByteArray text;
    for (int line = 0; text.size() < 200000; ++line)
        text += "wiersz " + QByteArray::number(line).rightJustified(6, '0') + " opisu \xB3\xB9" + "czony\n";
    text.chop(1);
    Host h;
    h.edit->SetText(text);
    const QRect inside = h.edit->contentsRect();

    // Set, the text shows its end, as a line edit does: the last character is whole in the box.
    QVERIFY(!h.edit->CharacterRect(0).isValid());
    const QRect last = h.edit->CharacterRect(h.edit->Length() - 1);
    QVERIFY(last.isValid());
    QVERIFY2(inside.contains(last),
             qPrintable(u"%1,%2 %3x%4"_s.arg(last.x()).arg(last.y()).arg(last.width()).arg(last.height())));
    QVERIFY(!h.edit->grab().isNull()); // paints with the text shown

    // Home shows the start, End the end again.
    h.edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(h.edit, Qt::Key_Home);
    QVERIFY(inside.contains(h.edit->CharacterRect(0)));
    QVERIFY(!h.edit->CharacterRect(h.edit->Length() - 1).isValid());
    QTest::keyClick(h.edit, Qt::Key_End);
    QVERIFY(inside.contains(h.edit->CharacterRect(h.edit->Length() - 1)));

    // A click selects where it lands among the characters shown.
    const int shown = h.edit->PositionAt(inside.center());
    QVERIFY(shown > h.edit->Length() - 100);
    QVERIFY(shown < h.edit->Length());

    // Everything selected and copied: the whole text, every LF a single LF.
    SetCopiedText(QString());
    QTest::keyClick(h.edit, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!h.edit->grab().isNull()); // paints with a selection reaching beyond the characters shown
    QTest::keyClick(h.edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(CopiedText(), DecodeText(text));
}

void TestReadOnlyEdit::accessible_readsTextAndSelection()
{
    Host h;
    h.edit->SetText("pierwszy\ndrugi \xB3");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(h.edit);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().focusable);
    QCOMPARE(iface->text(QAccessible::Value), u"pierwszy\ndrugi ł"_s);

    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 16);
    QCOMPARE(text->text(9, 14), u"drugi"_s);
    QCOMPARE(text->cursorPosition(), 16);
    QCOMPARE(text->selectionCount(), 0);

    // A selection made by the user reads back; one set by the reader shows in the box.
    h.press({u"Shift+Left"_s});
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(start, 15);
    QCOMPARE(end, 16);
    text->setSelection(0, 0, 8);
    QCOMPARE(h.edit->selectedText(), u"pierwszy"_s);
    text->setCursorPosition(3);
    QVERIFY(!h.edit->hasSelectedText());
    QCOMPARE(h.edit->cursorPosition(), 3);

    // Characters and points match both ways.
    const QRect rect = text->characterRect(2);
    QVERIFY(rect.isValid());
    QCOMPARE(text->offsetAtPoint(rect.topLeft() + QPoint(1, 1)), 2);
}

QTEST_MAIN(TestReadOnlyEdit)
#include "tst_read_only_edit.moc"
