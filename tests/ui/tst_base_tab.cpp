// The base tab: picking an entry, the context menu's keys, moving, deleting, searching, adding from
// the editor box and editing captions in place, driven with mouse clicks and key presses on the
// real window.
#include "list_editor.h"
#include "window_driver.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// Builds the texts "opis 0" to "opis n-1", so an entry's number is also its starting row and a
// test can tell from the texts which rows were deleted or moved. With n of 0 the list is empty.
QList<QByteArray> Numbered(int n)
{
    QList<QByteArray> entries;
    for (int i = 0; i < n; ++i)
        entries << "opis " + QByteArray::number(i);
    return entries;
}

// Aims at the centre of the row's rectangle, which is in viewport coordinates, so the row has to
// exist and be scrolled into view: for a row outside the visible part the point lies outside the
// viewport.
void ClickRow(TForm1 *f, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint at = f->ListView1->visualRect(f->ListView1->model()->index(row, 0)).center();
    QTest::mouseClick(f->ListView1->viewport(), Qt::LeftButton, modifiers, at);
}

// A key pressed as the platform delivers it: to the widget with the focus, shortcuts first.
void Press(TForm1 *f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(f->windowHandle(), key, modifiers);
}

// Gathers the rows by walking the list from the top, so the result is in ascending order whatever
// order the rows were clicked in. Expected lists must be written that way too.
QList<int> SelectedRows(TForm1 *f)
{
    QList<int> rows;
    for (int i = 0; i < f->ListView1->Count(); ++i)
        if (f->ListView1->Selected(i))
            rows << i;
    return rows;
}

// The order is fixed because Seen writes one line per item and two snapshots are compared position
// by position.
QList<QAction *> MenuItems(TForm1 *f)
{
    return {f->Usu1,  f->Usuwszystkie1,     f->N1,
            f->Zmie1, f->Przeniewgre1,      f->Przeniewd1,
            f->N2,    f->Zaznaczwszystkie1, f->Kopiujdoschowka1};
}

// Measured on row 0, so the list needs at least one entry. An invalid index has an empty rectangle
// and would give 0.
int RowHeight(TForm1 *f)
{
    return f->ListView1->visualRect(f->ListView1->model()->index(0, 0)).height();
}

// Reads the box's own palette, where a colour set on the widget shows up. WindowColour below asks
// the application what such a widget has by default, so the two being equal means the box is not
// coloured.
QColor SearchBoxColour(TForm1 *f)
{
    return f->Edit2->palette().color(QPalette::Base);
}
QColor WindowColour(TForm1 *f)
{
    return QApplication::palette(f->Edit2).color(QPalette::Base);
}

// Counts the key presses that get past the list to the window.
class KeysReachingWindow : public QObject
{
public:
    // The filter sees what is delivered to the window object itself. Qt passes a key press on to
    // the parent widgets only when the focused widget ignores it, so a press seen here is one that
    // nothing below the window consumed.
    explicit KeysReachingWindow(QWidget *window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // QTest can send the modifier as a press of its own before the key. Leaving Ctrl and
            // Shift out keeps the count at 0 for a consumed Ctrl+Up, even if the bare Ctrl press
            // came through.
            if (key != Qt::Key_Control && key != Qt::Key_Shift)
                ++count;
        }
        // Returning false lets the event go on, so counting does not alter what the window does
        // with it.
        return false;
    }
};

// The accessibility events Qt would hand a screen reader's bridge, as "focus 3", "add 4", "remove 5",
// "within": recorded while installed, with Qt's accessibility active.
QStringList *g_told = nullptr;

// Qt takes a plain function pointer as its update handler, which cannot carry a list with it;
// hence the global pointer. It points at a local of the run that records, and that run has to set
// it back to null before the local goes away.
void RecordTold(QAccessibleEvent *event)
{
    if (!g_told)
        return;
    switch (event->type()) {
    case QAccessible::Focus:
        *g_told << u"focus %1"_s.arg(event->child());
        break;
    case QAccessible::SelectionAdd:
        *g_told << u"add %1"_s.arg(event->child());
        break;
    case QAccessible::SelectionRemove:
        *g_told << u"remove %1"_s.arg(event->child());
        break;
    case QAccessible::SelectionWithin:
        *g_told << u"within"_s;
        break;
    // Other accessibility events, such as changes of name or value, are dropped, so they cannot
    // make two recordings differ.
    default:
        break;
    }
}

// Everything a user and a screen reader find after a gesture: the texts, the counters and the count,
// every button's and menu item's enabled state, the clipboard and how often it was written, the search
// box's colour, the list's flags, focus, Qt's current index and selection, the scroll position, and the
// accessibility events told since the last look.
QStringList Seen(TForm1 *f, QStringList &told, int clipboardWrites)
{
    // The lines go in one fixed order, and as many of them for each look at the same window,
    // because the comparing test matches line j of one run with line j of the other. A line that
    // is added only under some condition would shift the rest.
    QStringList seen;
    seen << u"Edit1 "_s + DecodeText(f->Edit1->Text()) << u"Memo2 "_s + DecodeText(f->Memo2->Text());
    for (int i = 0; i < 3; ++i)
        seen << f->PanelText(i);
    seen << u"lOpisy "_s + f->lOpisy->text() << u"lOpisy at %1"_s.arg(f->lOpisy->x());
    for (QAbstractButton *button : f->findChildren<QAbstractButton *>())
        seen << button->objectName() + (button->isEnabled() ? u" on"_s : u" off"_s);
    for (QAction *action : MenuItems(f))
        seen << action->objectName() + (action->isEnabled() ? u" on"_s : u" off"_s);
    seen << u"clipboard "_s + Clipboard() << u"clipboard writes %1"_s.arg(clipboardWrites);
    seen << u"search box "_s + SearchBoxColour(f).name();
    QStringList flags;
    // One character per entry, in row order: with rows 1 and 2 of four selected the line reads
    // "selected 0110". The list's own flags are written down apart from Qt's selection model
    // below, so a disagreement between the two shows.
    for (int i = 0; i < f->Base->Count(); ++i)
        flags << QString::fromLatin1(f->Base->Selected(i) ? "1" : "0");
    seen << u"selected "_s + flags.join(QString()) << u"focused %1"_s.arg(f->Base->Focused());
    QTest::qWait(0); // the gesture's end: Qt's selection model and the reader's events follow
    QApplication::processEvents();
    const QItemSelectionModel *qt = f->ListView1->selectionModel();
    seen << u"current %1"_s.arg(qt->currentIndex().row()) << u"Qt selects %1"_s.arg(qt->selectedRows().size());
    seen << u"scrolled %1"_s.arg(f->ListView1->verticalScrollBar()->value());
    seen << u"told "_s + told.join(u", "_s);
    // The caller's list is emptied once it is written down, so the next look reports just the
    // events that came after this one.
    told.clear();
    return seen;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot ending in _data
// first to fill the rows for the slot of the same name. Each test creates a Window of its own, but
// the clipboard belongs to the whole process, so tests that check it put a known text there first.
class TestBaseTab : public QObject
{
    Q_OBJECT

private slots:
    void pick_threeLines_thenCtrlClickChangesNothing();
    void pick_data();
    void pick();
    void shortcuts_nothingSelected_doNothing_data();
    void shortcuts_nothingSelected_doNothing();
    void contextMenu_enabledBySelection();
    void move_data();
    void move();
    void deleteSelected_data();
    void deleteSelected();
    void deleteAll_keepsShownTexts();
    void search_data();
    void search();
    void search_emptyingAndScrolling();
    void scrolling_wholeRows_data();
    void scrolling_wholeRows();
    void countLabel_showsWholeCount_data();
    void countLabel_showsWholeCount();
    void add_data();
    void add();
    void edit_duplicateAcceptedAndShortcutsBack();
    void edit_escLeavesDelAndEnterInactive();
    void edit_eitherEnterKey_menuSaysEnter_data();
    void edit_eitherEnterKey_menuSaysEnter();
    void edit_notSelectedEntryShownWithOldCaption();
    void edit_pastedLineBreaksBecomeLf();
    void edit_ctrlAAndCtrlCActOnTheList();
    void edit_longEntry_editorHoldsItWhole();
    void tabEnter_focusesList();
    void manyEntries_onePassAsPerEntry_data();
    void manyEntries_onePassAsPerEntry();
};

// One entry, three forms: the base and Edit1 keep LF, Memo2 shows CRLF, and the clipboard gets LF.
// A later Ctrl-click extends the selection but leaves the shown texts, the counters and the
// clipboard as they were.
void TestBaseTab::pick_threeLines_thenCtrlClickChangesNothing()
{
    Window w;
    TForm1 *f = StartOnBase(w, {"inny opis", "jeden\ndwa\ntrzy", "drugi"});
    QVERIFY(f->cbAutoCopy->isChecked());
    SetClipboard(u"przedtem"_s);

    ClickRow(f, 1);
    QCOMPARE(f->Memo2->Text(), QByteArray("jeden\r\ndwa\r\ntrzy"));
    QCOMPARE(f->Memo2->LineCount(), 3);
    QCOMPARE(f->Edit1->Text(), QByteArray("jeden\ndwa\ntrzy"));
    QCOMPARE(Clipboard(), u"jeden\ndwa\ntrzy"_s);
    // 5 + 1 + 3 + 1 + 4 = 14: each line break counts as one character, although Memo2 holds it as
    // two bytes and its text is 16 bytes long.
    QCOMPARE(f->PanelText(0), u"Znaków: 14"_s);
    QCOMPARE(f->PanelText(1), u"Wierszy: 3"_s);
    QCOMPARE(f->PanelText(2), QString());

    // The first click has just copied the entry, so the marker is put back; otherwise a copy made
    // again by the Ctrl-click could not be told from the old one.
    SetClipboard(u"przedtem"_s);
    ClickRow(f, 2, Qt::ControlModifier);
    QCOMPARE(SelectedRows(f), (QList<int>{1, 2}));
    QCOMPARE(f->Memo2->Text(), QByteArray("jeden\r\ndwa\r\ntrzy"));
    QCOMPARE(f->Edit1->Text(), QByteArray("jeden\ndwa\ntrzy"));
    QCOMPARE(Clipboard(), u"przedtem"_s);
    QCOMPARE(f->PanelText(0), u"Znaków: 14"_s);
    QCOMPARE(f->PanelText(1), u"Wierszy: 3"_s);
}

// Each row gives the entry as stored, whether auto copy is on, and what Memo2 and the first two
// panels must show. Entries are in the program's single-byte encoding, which is why the four bytes
// of the Polish word count as four characters.
void TestBaseTab::pick_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("autoCopy");
    QTest::addColumn<QByteArray>("memo2");
    QTest::addColumn<QString>("panel0");
    QTest::addColumn<QString>("panel1");

    // The two counters treat a final line break differently: "a\nb\n" has 4 characters with both
    // breaks counted, but 2 lines, since the empty remainder after the last break is not a line.
    // An empty entry still counts as 1 line.
    QTest::newRow("final LF counts as a character, not a line")
        << QByteArray("a\nb\n") << true << QByteArray("a\r\nb\r\n") << u"Znaków: 4"_s << u"Wierszy: 2"_s;
    QTest::newRow("two lines") << QByteArray("a\nb") << true << QByteArray("a\r\nb") << u"Znaków: 3"_s
                               << u"Wierszy: 2"_s;
    QTest::newRow("empty entry") << QByteArray() << true << QByteArray() << u"Znaków: 0"_s << u"Wierszy: 1"_s;
    QTest::newRow("100 characters under the GG limit")
        << QByteArray(100, 'x') << true << QByteArray(100, 'x') << u"Znaków: 100"_s << u"Wierszy: 1"_s;
    QTest::newRow("Polish letters, no copy")
        << QByteArray("\xBF\xF3\xB3w") << false << QByteArray("\xBF\xF3\xB3w") << u"Znaków: 4"_s << u"Wierszy: 1"_s;
}

void TestBaseTab::pick()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, autoCopy);
    QFETCH(QByteArray, memo2);
    QFETCH(QString, panel0);
    QFETCH(QString, panel1);

    Window w;
    TForm1 *f = StartOnBase(w, {"inny", entry});
    QVERIFY(f->rbGG->isChecked());
    f->cbAutoCopy->setChecked(autoCopy);
    // Text left over from before shows that a pick replaces the box's content; for the empty
    // entry, a box that started out empty would prove nothing.
    f->Memo2->SetText("stary tekst");
    SetClipboard(u"przedtem"_s);

    ClickRow(f, 1);
    QCOMPARE(f->Memo2->Text(), memo2);
    QCOMPARE(f->Edit1->Text(), entry);
    // The empty entry is picked with auto copy on, so the marker has to give way even to an empty
    // text.
    QCOMPARE(Clipboard(), autoCopy ? DecodeText(entry) : u"przedtem"_s);
    QCOMPARE(f->PanelText(0), panel0);
    QCOMPARE(f->PanelText(1), panel1);
    QCOMPARE(f->PanelText(2), QString());
}

void TestBaseTab::shortcuts_nothingSelected_doNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("Del") << int(Qt::Key_Delete) << none;
    QTest::newRow("Ctrl+Del") << int(Qt::Key_Delete) << ctrl;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl;
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl;
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl;
}

// Clicking a row and then Ctrl-clicking it leaves the cursor on the row with nothing selected.
// That tells commands that need a selection from ones that would be content with the cursor.
void TestBaseTab::shortcuts_nothingSelected_doNothing()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    Window w;
    const QList<QByteArray> entries{"a", "b", "c"};
    TForm1 *f = StartOnBase(w, entries);
    ClickRow(f, 1);
    ClickRow(f, 1, Qt::ControlModifier); // deselected, still holding the list's cursor
    QCOMPARE(f->ListView1->SelCount(), 0);
    QCOMPARE(f->ListView1->ItemFocused(), 1);
    SetClipboard(u"przedtem"_s);
    KeysReachingWindow reaching(f);

    Press(f, Qt::Key(key), modifiers);
    QCOMPARE(BaseEntriesOf(f), entries);
    QCOMPARE(f->ListView1->SelCount(), 0);
    QCOMPARE(f->ListView1->ItemFocused(), 1); // Ctrl+Up/Down did not move the cursor
    QVERIFY(!Editing(f->ListView1));
    QCOMPARE(Clipboard(), u"przedtem"_s);
    QCOMPARE(f->lOpisy->text(), u"3"_s);
    // The keys do nothing, yet they are consumed: none of them travels on to the window as an
    // ordinary key press.
    QCOMPARE(reaching.count, 0);
    for (QAction *item : MenuItems(f))
        QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
}

void TestBaseTab::contextMenu_enabledBySelection()
{
    Window w;
    TForm1 *f = StartOnBase(w, {"a", "b"});
    // The request signal is emitted directly, with no right click, so the selection is left as the
    // test made it. The menu is hidden before the items are checked, which means their enabled
    // state must outlast its closing. A failed QTRY_VERIFY returns from the lambda only; the test
    // is marked failed but runs on.
    const auto openMenu = [f] {
        emit f->ListView1->customContextMenuRequested(QPoint(10, 10));
        QTRY_VERIFY(f->PopupMenu1->isVisible());
        f->PopupMenu1->hide();
    };
    ClickRow(f, 1);
    openMenu();
    for (QAction *item : MenuItems(f))
        QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));

    // While it is open, the keys are the menu's: its items' shortcuts wait until it closes.
    emit f->ListView1->customContextMenuRequested(QPoint(10, 10));
    QTRY_VERIFY(f->PopupMenu1->isVisible());
    // Sent to the menu itself, since an open popup is what receives the keys. Neither Del nor
    // Ctrl+Del may reach the base, so both entries are still there afterwards.
    QTest::keyClick(f->PopupMenu1, Qt::Key_Delete);
    QTest::keyClick(f->PopupMenu1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"a", "b"}));
    QTest::keyClick(f->PopupMenu1, Qt::Key_Escape);
    QTRY_VERIFY(!f->PopupMenu1->isVisible());

    ClickRow(f, 1, Qt::ControlModifier);
    QCOMPARE(f->ListView1->SelCount(), 0);
    openMenu();
    for (QAction *item : MenuItems(f))
        QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
}

// Apart from the top entry moved up, which stays as it is, a single entry that is moved ends up
// deselected. Expected rows are counted in the new order.
void TestBaseTab::move_data()
{
    QTest::addColumn<QList<int>>("clicks"); // the first a plain click, the rest Ctrl-clicks
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<QByteArray>>("after");
    QTest::addColumn<QList<int>>("selectedAfter");

    const int up = Qt::Key_Up;
    const int down = Qt::Key_Down;
    QTest::newRow("up on the top entry does nothing")
        << QList<int>{0} << up << QList<QByteArray>{"a", "b", "c", "d"} << QList<int>{0};
    QTest::newRow("up swaps with the entry above")
        << QList<int>{2} << up << QList<QByteArray>{"a", "c", "b", "d"} << QList<int>{};
    QTest::newRow("down swaps with the entry below")
        << QList<int>{1} << down << QList<QByteArray>{"a", "c", "b", "d"} << QList<int>{};
    QTest::newRow("down on the top entry")
        << QList<int>{0} << down << QList<QByteArray>{"b", "a", "c", "d"} << QList<int>{};
    QTest::newRow("down on the last entry keeps it last, deselected")
        << QList<int>{3} << down << QList<QByteArray>{"a", "b", "c", "d"} << QList<int>{};
    // The entry with the cursor moves, to above the first selected one; the others stay selected.
    QTest::newRow("focused below the first selected")
        << QList<int>{1, 3} << up << QList<QByteArray>{"d", "a", "b", "c"} << QList<int>{2};
}

void TestBaseTab::move()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, key);
    QFETCH(QList<QByteArray>, after);
    QFETCH(QList<int>, selectedAfter);

    Window w;
    TForm1 *f = StartOnBase(w, {"a", "b", "c", "d"});
    for (int i = 0; i < clicks.size(); ++i)
        ClickRow(f, clicks.at(i), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    // Remembered after the clicks, because a move rearranges the base without picking anything:
    // the pasteable text must be the same afterwards.
    const QByteArray shown = f->Edit1->Text();

    Press(f, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(BaseEntriesOf(f), after);
    QCOMPARE(SelectedRows(f), selectedAfter);
    QCOMPARE(f->lOpisy->text(), u"4"_s);
    QCOMPARE(f->Edit1->Text(), shown);

    // Moving again needs a new selection.
    if (selectedAfter.isEmpty()) {
        // Runs for the cases that end with no selection. For those the second press has nothing to
        // act on, so the order must equal the one after the first press.
        Press(f, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(BaseEntriesOf(f), after);
    }
}

void TestBaseTab::deleteSelected_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Del") << false;
    QTest::newRow("Usuń button") << true;
}

// Deletes rows 3, 5 and 6 of ten, with a gap between them, so that a row number shifted by an
// earlier deletion would take the wrong entry. Both ways of deleting must leave the same 7
// entries.
void TestBaseTab::deleteSelected()
{
    QFETCH(bool, byButton);

    Window w;
    TForm1 *f = StartOnBase(w, Numbered(10));
    QCOMPARE(f->lOpisy->text(), u"10"_s);
    // Scrolled, so that the top visible entry is not the first one.
    f->ListView1->ScrollBy(f->ListView1->ItemTop(2));
    QCOMPARE(f->ListView1->TopItem(), 2);
    ClickRow(f, 3);
    ClickRow(f, 5, Qt::ControlModifier);
    ClickRow(f, 6, Qt::ControlModifier);

    if (byButton)
        Click(f->BitBtn2);
    else
        Press(f, Qt::Key_Delete);
    QCOMPARE(BaseEntriesOf(f),
             (QList<QByteArray>{"opis 0", "opis 1", "opis 2", "opis 4", "opis 7", "opis 8", "opis 9"}));
    QCOMPARE(f->lOpisy->text(), u"7"_s);
    // The top row is asked for and not assumed to be 2, since a shorter list may scroll
    // differently. Whichever it is, deleting selects that entry and shows it in both boxes. These
    // captions have no line break, so Memo2 can be compared with the caption directly.
    const int top = f->ListView1->TopItem();
    QCOMPARE(SelectedRows(f), QList<int>{top});
    QCOMPARE(f->Edit1->Text(), f->ListView1->Caption(top));
    QCOMPARE(f->Memo2->Text(), f->ListView1->Caption(top));
    QVERIFY(f->BitBtn2->isEnabled());
}

// Unlike deleting a selection, emptying the base has no entry left to show, so both boxes keep the
// last picked text. The delete button follows the count: off at 0, on again once an entry is
// added.
void TestBaseTab::deleteAll_keepsShownTexts()
{
    Window w;
    TForm1 *f = StartOnBase(w, Numbered(200));
    ClickRow(f, 1);
    QCOMPARE(f->Edit1->Text(), QByteArray("opis 1"));

    Press(f, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f->ListView1->Count(), 0);
    QCOMPARE(f->ListView1->SelCount(), 0);
    QCOMPARE(f->lOpisy->text(), u"0"_s);
    QCOMPARE(f->Memo2->Text(), QByteArray("opis 1"));
    QCOMPARE(f->Edit1->Text(), QByteArray("opis 1"));
    QVERIFY(!f->BitBtn2->isEnabled());

    // Added again from the editor box, the base counts again.
    f->Memo2->SetText("nowy");
    Click(f->BitBtn1);
    QCOMPARE(f->lOpisy->text(), u"1"_s);
    QVERIFY(f->BitBtn2->isEnabled());
}

// Case is folded for ASCII letters only: "Kot" finds both "KOTA" and "kot", while the capital form
// of the Polish word does not find the small one. A line break in the typed text matches the one
// stored in the entry, so "t\nw" is found in "kot\nw butach".
void TestBaseTab::search_data()
{
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("red");

    const QList<QByteArray> entries{"pies", "Ala ma KOTA", "kot\nw butach", "\xBF\xF3\xB3w morski"};
    QTest::newRow("ASCII letters fold both ways") << entries << u"Kot"_s << QList<int>{1, 2} << false;
    QTest::newRow("across a line break") << entries << u"t\nw"_s << QList<int>{2} << false;
    QTest::newRow("Polish letters match exactly") << entries << u"żółw"_s << QList<int>{3} << false;
    QTest::newRow("Polish capitals do not fold") << entries << u"ŻÓŁW"_s << QList<int>{} << true;
    QTest::newRow("no match") << entries << u"krowa"_s << QList<int>{} << true;
}

void TestBaseTab::search()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QString, typed);
    QFETCH(QList<int>, selected);
    QFETCH(bool, red);

    Window w;
    TForm1 *f = StartOnBase(w, entries);
    // Gives the list a cursor, a selection and a shown text before the search. A search without a
    // match must clear the selection and still leave "pies" in Edit1, and one with matches must
    // leave the cursor on row 0.
    ClickRow(f, 0);
    SetClipboard(u"przedtem"_s);
    // The text is set at once and not typed, which also gets the line break of one case into the
    // box, and the list is searched once for the whole text.
    f->Edit2->SetText(EncodeText(typed));

    QCOMPARE(SelectedRows(f), selected);
    QCOMPARE(SearchBoxColour(f), red ? QColor(255, 125, 125) : WindowColour(f));
    if (!selected.isEmpty()) {
        const QByteArray first = f->ListView1->Caption(selected.first());
        QCOMPARE(f->Edit1->Text(), first);
        QCOMPARE(Clipboard(), DecodeText(first));
        QCOMPARE(f->ListView1->ItemFocused(), 0); // selecting does not move the list's cursor
    } else {
        QCOMPARE(f->Edit1->Text(), QByteArray("pies"));
    }
}

void TestBaseTab::search_emptyingAndScrolling()
{
    Window w;
    QList<QByteArray> entries = Numbered(100);
    entries[60] = "szukany opis";
    entries[70] = "drugi SZUKANY";
    TForm1 *f = StartOnBase(w, entries);

    // Every keystroke searches anew and shows the first match.
    Type(f->Edit2, u"szuk"_s);
    QCOMPARE(SelectedRows(f), (QList<int>{60, 70}));
    QCOMPARE(f->Memo2->Text(), QByteArray("szukany opis"));
    QCOMPARE(Clipboard(), u"szukany opis"_s);
    const int matchTop = f->ListView1->ItemTop(60);
    // The first match is brought to about 50 pixels below the top, but scrolling goes by whole
    // rows, so it can miss by up to half a row. With rows 20 pixels high the nearest places are 40
    // and 60, each 10 away, which is exactly the allowed half.
    QVERIFY2(qAbs(matchTop - 50) <= RowHeight(f) / 2, qPrintable(QString::number(matchTop)));
    Type(f->Edit2, u"x"_s);
    QCOMPARE(f->ListView1->SelCount(), 0);
    QCOMPARE(SearchBoxColour(f), QColor(255, 125, 125));
    QCOMPARE(f->ListView1->ItemTop(60), matchTop); // no scrolling without a match
    // Back from "szukx" to "szuk": the matches are selected again and the red goes, so a failed
    // search leaves nothing behind that the next one would not undo.
    QTest::keyClick(f->Edit2, Qt::Key_Backspace);
    QCOMPARE(SelectedRows(f), (QList<int>{60, 70}));
    QCOMPARE(SearchBoxColour(f), WindowColour(f));

    // Emptying the box deselects everything; the shown texts stay.
    f->Edit2->selectAll();
    QTest::keyClick(f->Edit2, Qt::Key_Backspace);
    QCOMPARE(f->Edit2->Text(), QByteArray());
    QCOMPARE(f->ListView1->SelCount(), 0);
    QCOMPARE(SearchBoxColour(f), WindowColour(f));
    QCOMPARE(f->Edit1->Text(), QByteArray("szukany opis"));
}

void TestBaseTab::scrolling_wholeRows_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("search") << u"search"_s;
    QTest::newRow("click below the scroll bar's slider") << u"page down"_s;
}

// The list scrolls by whole rows: the top row is never cut, and the entry the delete command takes
// as the top visible one is the one the user sees whole at the top.
void TestBaseTab::scrolling_wholeRows()
{
    QFETCH(QString, gesture);

    Window w;
    QList<QByteArray> entries = Numbered(100);
    entries[60] = "szukany opis";
    TForm1 *f = StartOnBase(w, entries);
    TListView *list = f->ListView1;
    if (gesture == u"search"_s) {
        Type(f->Edit2, u"szuk"_s);
        QCOMPARE(SelectedRows(f), QList<int>{60});
    } else {
        QScrollBar *bar = list->verticalScrollBar();
        // The point lies in the middle of the bar's width and 4 pixels above its lower arrow,
        // taking the arrow to be as high as the bar is wide. On a bar 16 wide and 200 high that is
        // y = 180, below the slider while the list is at the top, so the click pages down.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
    }
    const int top = list->TopItem();
    // Makes sure the gesture scrolled at all; at row 0 the check that the top row is whole would
    // pass without testing anything.
    QVERIFY(top > 0);
    QCOMPARE(list->ItemTop(top), 0);

    ClickRow(f, top + 2);
    Press(f, Qt::Key_Delete);
    QCOMPARE(f->ListView1->Count(), 99);
    QCOMPARE(list->ItemTop(list->TopItem()), 0);
    QCOMPARE(SelectedRows(f), QList<int>{list->TopItem()});
    // The deleted row was two below the top, so the entries above it keep their places and the
    // starting list still names the entry at the top. It is the one that must be selected and
    // shown.
    QCOMPARE(f->Edit1->Text(), entries.at(top));
}

// Both larger cases cross into one more digit, 9 to 10 and 99,999 to 100,000, where a label kept
// at its old width would cut the number.
void TestBaseTab::countLabel_showsWholeCount_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("shown");
    QTest::newRow("9, one added") << 9 << u"10"_s;
    QTest::newRow("99,999, one added") << 99999 << u"100000"_s;
    QTest::newRow("none, one added") << 0 << u"1"_s;
}

// "Ilośc opisów:" with the count after it, whole, however many digits it has.
void TestBaseTab::countLabel_showsWholeCount()
{
    QFETCH(int, entries);
    QFETCH(QString, shown);

    Window w;
    TForm1 *f = StartOnBase(w, Numbered(entries));
    QCOMPARE(f->lOpisy->text(), QString::number(entries));
    Type(f->Memo2, u"nowy"_s);
    Click(f->BitBtn1);
    QCOMPARE(f->lOpisy->text(), shown);
    // Checks the row from left to right: Edit2, then Label19, then the count, none overlapping and
    // the count inside the tab. The last check makes sure that room for the digits was not gained
    // by squeezing Label19 below its natural width.
    const QRect label = f->lOpisy->geometry();
    QVERIFY2(label.width() >= f->lOpisy->fontMetrics().horizontalAdvance(shown),
             qPrintable(QString::number(label.width())));
    QVERIFY(f->TabSheet2->rect().contains(label));
    QVERIFY(label.left() > f->Label19->geometry().right());
    QVERIFY(f->Label19->geometry().left() > f->Edit2->geometry().right());
    QCOMPARE(f->Label19->width(), f->Label19->sizeHint().width());

    // Deleting them all narrows it again.
    ClickRow(f, 0);
    Press(f, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f->lOpisy->text(), u"0"_s);
    QCOMPARE(f->lOpisy->width(), f->lOpisy->sizeHint().width());
}

// The editor box holds CRLF and the base LF, so text is compared after conversion: "raz\r\ndwa"
// counts as the stored "raz\ndwa" and is not added. The comparison is exact as to case. A box with
// just a line break gives an empty entry, subject to the same check for duplicates, while a box
// with nothing in it gives none.
void TestBaseTab::add_data()
{
    QTest::addColumn<QByteArray>("memo2");
    QTest::addColumn<QList<QByteArray>>("base");
    QTest::addColumn<QList<QByteArray>>("after");

    const QList<QByteArray> base{"stary", "raz\ndwa"};
    QTest::newRow("new text goes to the top")
        << QByteArray("nowy\r\nopis") << base << QList<QByteArray>{"nowy\nopis", "stary", "raz\ndwa"};
    QTest::newRow("text already in the base") << QByteArray("raz\r\ndwa") << base << base;
    QTest::newRow("differs in case only")
        << QByteArray("Stary") << base << QList<QByteArray>{"Stary", "stary", "raz\ndwa"};
    QTest::newRow("a line break alone adds an empty entry")
        << QByteArray("\r\n") << base << QList<QByteArray>{"", "stary", "raz\ndwa"};
    QTest::newRow("unless there is one") << QByteArray("\r\n") << QList<QByteArray>{"a", ""}
                                         << QList<QByteArray>{"a", ""};
    QTest::newRow("empty box adds nothing") << QByteArray() << base << base;
}

void TestBaseTab::add()
{
    QFETCH(QByteArray, memo2);
    QFETCH(QList<QByteArray>, base);
    QFETCH(QList<QByteArray>, after);

    Window w;
    TForm1 *f = StartOnBase(w, base);
    f->cbNotAdd->setChecked(false); // the editor box never adds a duplicate, whatever this says
    f->Memo2->SetText(memo2);
    // Taken after the text is set, since setting it updates the pasteable text and the counters.
    // What is compared later is their state just before the button is clicked.
    const QByteArray pasteable = f->Edit1->Text();
    const QString panel0 = f->PanelText(0);

    Click(f->BitBtn1);
    QCOMPARE(BaseEntriesOf(f), after);
    QCOMPARE(f->lOpisy->text(), QString::number(after.size()));
    QCOMPARE(f->Memo2->Text(), QByteArray());
    QVERIFY(f->Memo2->hasFocus());
    // Clearing the box raises no change: the pasteable text and the counters stay.
    QCOMPARE(f->Edit1->Text(), pasteable);
    QCOMPARE(f->PanelText(0), panel0);
    QCOMPARE(f->ListView1->SelCount(), 0);
}

// Editing a caption may produce a duplicate, which adding from the editor box refuses. While the
// editor is open the shortcuts of Usu1 and Zmie1 are removed, since shortcuts are tried before the
// focused widget and would take Del and Enter away from the editor; accepting the edit puts them
// back.
void TestBaseTab::edit_duplicateAcceptedAndShortcutsBack()
{
    Window w;
    TForm1 *f = StartOnBase(w, {"a", "b"});
    ClickRow(f, 1);
    Press(f, Qt::Key_Return);
    QVERIFY(Editing(f->ListView1));
    QLineEdit *editor = Editor(f->ListView1);
    QTRY_VERIFY(editor->hasFocus());
    QVERIFY(f->Usu1->shortcut().isEmpty());
    QVERIFY(f->Zmie1->shortcut().isEmpty());

    // Del and Enter belong to the editor now.
    QCOMPARE(editor->selectedText(), u"b"_s);
    Press(f, Qt::Key_Delete);
    QCOMPARE(editor->text(), QString());
    Type(editor, u"a"_s);
    Press(f, Qt::Key_Return);
    QVERIFY(!Editing(f->ListView1));
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"a", "a"}));
    QCOMPARE(SelectedRows(f), QList<int>{1});
    QCOMPARE(f->Usu1->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(f->Zmie1->shortcut(), QKeySequence(Qt::Key_Enter));
    QTRY_VERIFY(f->ListView1->hasFocus());

    // Del works on the list again.
    Press(f, Qt::Key_Delete);
    QCOMPARE(BaseEntriesOf(f), QList<QByteArray>{"a"});
}

// Cancelling with Esc leaves the caption alone but, unlike accepting, does not restore Del and
// Enter on the list. Ctrl+Down keeps working meanwhile, and the next accepted edit brings the two
// keys back.
void TestBaseTab::edit_escLeavesDelAndEnterInactive()
{
    Window w;
    TForm1 *f = StartOnBase(w, {"a", "b", "c"});
    ClickRow(f, 0);
    Press(f, Qt::Key_Return);
    QVERIFY(Editing(f->ListView1));
    Type(Editor(f->ListView1), u"zmiana"_s);
    Press(f, Qt::Key_Escape);
    QVERIFY(!Editing(f->ListView1));
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"a", "b", "c"}));
    QTRY_VERIFY(f->ListView1->hasFocus());

    Press(f, Qt::Key_Delete);
    Press(f, Qt::Key_Return);
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"a", "b", "c"}));
    QVERIFY(!Editing(f->ListView1));
    // The other keys still work.
    Press(f, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"b", "a", "c"}));

    // The list's own gesture edits; accepting gives Del and Enter back.
    ClickRow(f, 2);
    Press(f, Qt::Key_F2);
    QVERIFY(Editing(f->ListView1));
    Press(f, Qt::Key_Return);
    QCOMPARE(f->Usu1->shortcut(), QKeySequence(Qt::Key_Delete));
    Press(f, Qt::Key_Delete);
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"b", "a"}));
}

void TestBaseTab::edit_eitherEnterKey_menuSaysEnter_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << Qt::KeyboardModifiers(Qt::NoModifier) << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << Qt::KeyboardModifiers(Qt::KeypadModifier) << int(Qt::Key_Enter);
}

// The menu item has one shortcut, the keypad's Enter, because Qt names that key "Enter" and the
// main one "Return". The main key must still open and accept the editor, so both keys go through
// the same steps, and the name must be unchanged after an edit.
void TestBaseTab::edit_eitherEnterKey_menuSaysEnter()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, key);

    Window w;
    TForm1 *f = StartOnBase(w, {"a", "b"});
    // The menu shows the key as the program's help names it.
    QCOMPARE(f->Zmie1->shortcut().toString(QKeySequence::NativeText), u"Enter"_s);
    ClickRow(f, 1);
    Press(f, Qt::Key(key), modifiers);
    QVERIFY(Editing(f->ListView1));
    QCOMPARE(Editor(f->ListView1)->text(), u"b"_s);
    Type(Editor(f->ListView1), u"c"_s);
    Press(f, Qt::Key(key), modifiers);
    QVERIFY(!Editing(f->ListView1));
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"a", "c"}));
    QCOMPARE(f->Zmie1->shortcut().toString(QKeySequence::NativeText), u"Enter"_s);

    // And edits again.
    Press(f, Qt::Key(key), modifiers);
    QVERIFY(Editing(f->ListView1));
}

void TestBaseTab::edit_notSelectedEntryShownWithOldCaption()
{
    Window w;
    TForm1 *f = StartOnBase(w, {"a", "stary"});
    ClickRow(f, 1);
    ClickRow(f, 1, Qt::ControlModifier); // deselected, still holding the list's cursor
    QCOMPARE(f->ListView1->SelCount(), 0);
    // Puts other text into both boxes, so that "stary" found there at the end can only come from
    // the entry being selected, not from an earlier pick.
    f->Memo2->SetText("inny");
    QCOMPARE(f->Edit1->Text(), QByteArray("inny"));

    // The entry has the cursor but is not selected, so the Enter command would do nothing; F2 goes
    // by the cursor.
    Press(f, Qt::Key_F2);
    QLineEdit *editor = Editor(f->ListView1);
    QVERIFY(editor);
    editor->selectAll();
    Type(editor, u"nowy"_s);
    Press(f, Qt::Key_Return);
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"a", "nowy"}));
    QCOMPARE(SelectedRows(f), QList<int>{1});
    // Selecting it showed the caption from before the edit.
    QCOMPARE(f->Edit1->Text(), QByteArray("stary"));
    QCOMPARE(f->Memo2->Text(), QByteArray("stary"));
}

void TestBaseTab::edit_pastedLineBreaksBecomeLf()
{
    Window w;
    TForm1 *f = StartOnBase(w, {"a"});
    ClickRow(f, 0);
    Press(f, Qt::Key_Return);
    QLineEdit *editor = Editor(f->ListView1);
    QVERIFY(editor);
    // Holds CRLF, a lone CR, a no-break space and a closing NUL. The first three each become one
    // LF in the stored entry, CRLF not two, and the NUL leaves no trace.
    SetClipboard(u"raz\r\ndwa\rtrzy\u00A0cztery\u0000"_s);
    Press(f, Qt::Key_V, Qt::ControlModifier);
    Press(f, Qt::Key_Return);
    QCOMPARE(BaseEntriesOf(f), QList<QByteArray>{"raz\ndwa\ntrzy\ncztery"});

    // What is saved reads back as the same entry.
    w.Close();
    QCOMPARE(w.data.readFile(u"opisy.txt"_s), BaseFile({"raz\ndwa\ntrzy\ncztery"}));
}

// Ctrl+C and Ctrl+A stay the list's commands while a caption is edited. Copy takes the stored "b",
// neither the typed "xy" nor the marked "x"; select all marks the three rows and leaves the editor
// open with its text and marking untouched. With several entries selected, copy takes the first,
// "a".
void TestBaseTab::edit_ctrlAAndCtrlCActOnTheList()
{
    Window w;
    TForm1 *f = StartOnBase(w, {"a", "b", "c"});
    ClickRow(f, 1);
    Press(f, Qt::Key_Return);
    QLineEdit *editor = Editor(f->ListView1);
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    Type(editor, u"xy"_s);
    editor->setSelection(0, 1);
    SetClipboard(u"przedtem"_s);

    Press(f, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), u"b"_s);
    Press(f, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(SelectedRows(f), (QList<int>{0, 1, 2}));
    QVERIFY(Editing(f->ListView1));
    QCOMPARE(editor->text(), u"xy"_s);
    QCOMPARE(editor->selectedText(), u"x"_s);
    Press(f, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), u"a"_s);
}

// A pasted file of 200,000 characters in lines (Qt's line box holds 32,767 unless told otherwise): F2
// opens the editor on all of it, Enter stores it unchanged, and the close saves every byte.
void TestBaseTab::edit_longEntry_editorHoldsItWhole()
{
    QByteArray entry;
    // The loop is bounded by the size, so the entry ends at the first whole line that reaches
    // 200,000 bytes. Numbered lines make a lost or repeated part show up as a difference.
    for (int i = 0; entry.size() < 200000; ++i)
        entry += "wiersz " + QByteArray::number(i) + " pliku: za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\n";
    Window w;
    TForm1 *f = StartOnBase(w, {"pierwszy", entry, "ostatni"});
    ClickRow(f, 1);
    QCOMPARE(f->Edit1->Text(), entry);
    Press(f, Qt::Key_F2);
    // Waits for the editor to exist and then to have the focus, in that order, since the first
    // half guards the second against a null pointer. The Enter that follows must reach the editor.
    QTRY_VERIFY(Editor(f->ListView1) && Editor(f->ListView1)->hasFocus());
    QCOMPARE(Editor(f->ListView1)->text(), DecodeText(entry));
    Press(f, Qt::Key_Return);
    QVERIFY(!Editing(f->ListView1));
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"pierwszy", entry, "ostatni"}));
    w.Close();
    QCOMPARE(w.data.readFile(u"opisy.txt"_s), BaseFile({"pierwszy", entry, "ostatni"}));
}

// Starts the window without going to the base tab, because the way in is what is tested.
void TestBaseTab::tabEnter_focusesList()
{
    Window w;
    TForm1 *f = w.Start();
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
    ClickTab(f, f->TabSheet2);
    QTRY_COMPARE(QApplication::focusWidget(), f->ListView1);

    // Moving inside the tab keeps where the focus goes.
    f->Edit2->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), f->Edit2);

    // Entering from the pasteable-text box below the tabs gives the list the focus.
    f->Edit1->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), f->Edit1);
    f->Memo2->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), f->ListView1);
}

void TestBaseTab::manyEntries_onePassAsPerEntry_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("autoCopy");
    // Up to 16 entries a screen reader hears of one by one, past that of the selection as a whole.
    QTest::newRow("12 entries") << 12 << true;
    QTest::newRow("40 entries") << 40 << true;
    QTest::newRow("40 entries, no auto copy") << 40 << false;
}

// The gestures that change many entries at once (select all, search keystrokes, emptying the search,
// a pick and a Shift+click that deselect the rest, a click below the entries, deleting the selection,
// delete all) leave everything a user and a screen reader find as the per-entry events do: the same
// gestures run over the same base with the list raising every entry's events, and in one pass.
void TestBaseTab::manyEntries_onePassAsPerEntry()
{
    QFETCH(int, entries);
    QFETCH(bool, autoCopy);
    QList<QByteArray> base;
    // The three kinds take turns: "Opis 0", "opis\nnumer 1", "tekst 2". Typing "op" therefore
    // matches two kinds in three, in either case, and "tekst" the remaining one: of 12 entries 8
    // and 4, of 40 entries 27 and 13.
    for (int i = 0; i < entries; ++i)
        base << (i % 3 == 0 ? "Opis " : i % 3 == 1 ? "opis\nnumer " : "tekst ") + QByteArray::number(i);

    // Plays the whole script on a fresh window and returns one snapshot per look. As it returns a
    // value it cannot use QCOMPARE, which leaves with a bare return, so the comparing is done once
    // both runs are over.
    const auto run = [&](bool onePass) {
        QStringList told;
        g_told = &told;
        QAccessible::installUpdateHandler(RecordTold);
        Window w;
        TForm1 *f = StartOnBase(w, base);
        // Switched on after the base is loaded and off again at the end, so both runs begin with
        // accessibility inactive and load their entries the same way.
        QAccessible::setActive(true); // a screen reader starts
        f->ListView1->SetOnePass(onePass);
        f->cbAutoCopy->setChecked(autoCopy);
        SetClipboard(u"before"_s);
        int writes = 0;
        // The window is the connection's context, so the connection ends with it and the next
        // run's clipboard writes do not touch this run's counter.
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, f, [&writes] { ++writes; });
        QList<QStringList> seen;
        const auto look = [&] { seen << Seen(f, told, writes); };
        const auto inList = [f] { f->ListView1->setFocus(Qt::OtherFocusReason); };
        look();
        ClickRow(f, 2);
        look();
        Press(f, Qt::Key_A, Qt::ControlModifier);
        look();
        ClickRow(f, 4);
        look();
        Press(f, Qt::Key_A, Qt::ControlModifier);
        look();
        ClickRow(f, 1, Qt::ShiftModifier);
        look();
        Press(f, Qt::Key_End, Qt::ShiftModifier);
        look();
        Type(f->Edit2, u"op"_s); // two keystrokes: the second deselects the first's matches
        look();
        Type(f->Edit2, u"x"_s); // nothing matches
        look();
        QTest::keyClick(f->Edit2, Qt::Key_Backspace);
        look();
        QTest::keyClick(f->Edit2, Qt::Key_Backspace);
        QTest::keyClick(f->Edit2, Qt::Key_Backspace); // the box emptied: everything deselected
        look();
        Type(f->Edit2, u"tekst"_s);
        // Typing left the focus in the search box, where Del would edit the box's text; the list
        // needs the focus for Del to remove the entries that were found.
        inList();
        Press(f, Qt::Key_Delete); // the search's entries deleted
        look();
        const QPoint below(5, f->ListView1->viewport()->height() - 2);
        Press(f, Qt::Key_A, Qt::ControlModifier);
        // The point is 2 pixels above the bottom of the view, which is free only if the remaining
        // entries do not fill it. Otherwise the step is left out, in both runs alike, as they have
        // the same entries. The click on free space clears the selection, so row 0 is picked again
        // for delete all to work.
        if (!f->ListView1->indexAt(below).isValid()) {
            QTest::mouseClick(f->ListView1->viewport(), Qt::LeftButton, {}, below);
            look();
            ClickRow(f, 0);
        }
        Press(f, Qt::Key_Delete, Qt::ControlModifier); // delete all
        look();
        w.Close();
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        g_told = nullptr;
        return seen;
    };
    const QList<QStringList> perEntry = run(false);
    const QList<QStringList> onePass = run(true);
    QCOMPARE(onePass.size(), perEntry.size());
    for (qsizetype i = 0; i < perEntry.size(); ++i) {
        // Indexing with value gives an empty string past the end, so a shorter snapshot fails as a
        // plain difference and not as an access out of range. A longer one is caught by comparing
        // the sizes afterwards. The number in front of the text tells which gesture a failure
        // belongs to.
        for (qsizetype j = 0; j < perEntry[i].size(); ++j) // after gesture i, what is seen differs
            QCOMPARE(u"%1: "_s.arg(i) + onePass[i].value(j), u"%1: "_s.arg(i) + perEntry[i][j]);
        QCOMPARE(onePass[i].size(), perEntry[i].size());
    }
    // The gestures did what they are for.
    QVERIFY(perEntry[2].contains(u"selected "_s + QString(entries, u'1')));
    QVERIFY(perEntry.last().contains(u"lOpisy 0"_s));
}

// Supplies main with an application object and runs the class. The moc output is included after it
// because a class with Q_OBJECT that is declared in a source file needs its generated code in the
// same file.
QTEST_MAIN(TestBaseTab)
#include "tst_base_tab.moc"
