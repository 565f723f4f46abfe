/*
 * Drives a TListView inside a real, active window and checks what it reports against what it
 * holds. A ListFixture builds the list, turns its signals into short log words and offers helpers
 * for clicks and actions; the tests then act through the list's own methods or through simulated
 * input, and compare the joined log, the selected rows, the focus and the captions. Many cases
 * first bring the list to a known state and clear the log, so that it holds just the events of the
 * step under test. The list keeps selection and focus apart and tracks both by row, which is why
 * inserts, deletes and moves are checked for shifting them. The data-driven tests have a twin
 * ending in _data that supplies their rows, and QTEST_MAIN runs the slots in turn, initTestCase
 * first.
 */
#include "list_editor.h"
#include "ui/controls/list_view.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The list in a shown, active window, with every signal written to a log as "C2" (change 2),
// "S2+" / "S2-" (selectItem), "E2" (editing), "D2:text" (edited, text in UTF-8), so that a test
// compares the whole order of events at once.
class ListFixture
{
public:
    // Fills the list before any signal is connected, so a test starts with an empty log however
    // many entries it asks for. With the default of 5 the captions are "entry 0" to "entry 4",
    // each matching its row.
    explicit ListFixture(int entries = 5)
    {
        auto *layout = new QVBoxLayout(&window);
        list = new TListView(&window);
        other = new QLineEdit(&window);
        layout->addWidget(list);
        layout->addWidget(other);
        window.resize(320, 160);
        for (int i = 0; i < entries; ++i)
            list->Insert(i, "entry " + QByteArray::number(i));
        // The log words are written inside the handlers, so their order is the order in which the
        // list emits.
        QObject::connect(list, &TListView::change, list, [this](int i) { log << u"C%1"_s.arg(i); });
        QObject::connect(list, &TListView::selectItem, list, [this](int i, bool s) {
            log << u"S%1%2"_s.arg(i).arg(QChar(s ? u'+' : u'-'));
            // SelCount is sampled while the signal is being delivered, which shows whether the
            // list updates its count before it tells anyone. The samples pair up with the S words
            // in the log.
            selCountSeen << list->SelCount();
        });
        QObject::connect(list, &TListView::editing, list, [this](int i) { log << u"E%1"_s.arg(i); });
        // Counted and not logged, so that key presses do not disturb the event strings the tests
        // compare.
        QObject::connect(list, &TListView::shortcutKeyPressed, list, [this] { ++keysPressed; });
        // The text arrives by reference and a handler may change it. This one only records it,
        // together with the caption the list still reports at that moment.
        QObject::connect(list, &TListView::edited, list, [this](int i, QByteArray &s) {
            log << u"D%1:%2"_s.arg(i).arg(QString::fromLatin1(s));
            captionDuringEdited = list->Caption(i);
        });
        window.show();
        window.activateWindow();
        // Keyboard focus and shortcuts work only in an active window, so activation must be
        // complete before the list asks for the focus and before any test sends a key.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
    }

    // An action of the list, as the window's context menu gives it: its key acts while the list or its
    // editor has the focus.
    QAction *AddAction(const QKeySequence &key, std::function<void()> run)
    {
        // The list is the parent, so the action lives until the window deletes the list.
        auto *action = new QAction(list);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(action, &QAction::triggered, list, std::move(run));
        list->addAction(action);
        return action;
    }

    QString Log() const { return log.join(u' '); }
    // Asks the list row by row instead of reading Qt's selection model, so the result is the
    // list's own flags in ascending order.
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Selected(i))
                rows << i;
        return rows;
    }
    // The point is in viewport coordinates, which is why the clicks are sent to the viewport and
    // not to the list. The row has to be scrolled into view for a click there to reach it.
    QPoint Centre(int row) const { return list->visualRect(list->model()->index(row, 0)).center(); }
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, Centre(row));
    }

    // The handlers append to this for as long as the list lives. Tests clear it after their setup.
    QStringList log;
    QList<int> selCountSeen;
    // Stays empty until an edit is accepted, so it means something only in cases that expect a D
    // word.
    QByteArray captionDuringEdited;
    int keysPressed = 0; // shortcutKeyPressed
    QWidget window;      // after what the handlers write to, so that it goes first
    TListView *list = nullptr;
    QLineEdit *other = nullptr;
};

class tst_list_view : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setSelected_raisesChangeThenSelectOnlyOnFlip();
    void focus_isSeparateFromSelection();
    void insert_raisesChangeAndShiftsState();
    void delete_adjustsCountsAndFocusWithoutEvents_data();
    void delete_adjustsCountsAndFocusWithoutEvents();
    void deleteSelectedFromLast_keepsViewInStep_data();
    void deleteSelectedFromLast_keepsViewInStep();
    void firstSelected_followsSelectAndDeselect();
    void click_data();
    void click();
    void shiftClick_selectsRangeFromAnchor();
    void click_handlerEmptyingTheListIsSafe();
    void keys_data();
    void keys();
    void keys_withNoEntryFocused_data();
    void keys_withNoEntryFocused();
    void edit_enterAcceptsEscAbandons_data();
    void edit_enterAcceptsEscAbandons();
    void edit_focusLeavingAccepts();
    void edit_clickOnAnotherEntryAcceptsFirst();
    void edit_closingTheWindowDropsTheEdit();
    void edit_storesWhatTheHandlerLeaves();
    void edit_typedPolishLettersAreEncoded();
    void edit_f2AndSlowClickOpenTheEditor();
    void edit_removingTheEntryClosesTheEditorSilently();
    void menuKeys_inEditor_data();
    void menuKeys_inEditor();
    void menuKeys_onList();
    void menuKey_overrideSentTwice_runsOnce();
    void selection_redrawsTheRowsInView();
    void captionWithLineBreaks_keptExactly();
    void longCaption_rowShowsItsBeginning_data();
    void longCaption_rowShowsItsBeginning();
    void scrolling_topItemAndItemTop();
    void moveEntry_asInsertAndDelete_data();
    void moveEntry_asInsertAndDelete();
};

void tst_list_view::initTestCase()
{
#ifdef Q_OS_WIN
    // Qt 6.8's windowsvista style makes a hidden helper window for the item views' theme when it first paints
    // a selected entry, and Wine (not Windows) hands that window the activation, which the test window would
    // lose in the middle of a case. One selected entry painted before any test window shows makes it first.
    QListView view;
    QStyleOptionViewItem option;
    option.initFrom(&view);
    // The selected state makes the style take the path that draws a selection. Painting goes to a
    // pixmap, so the view itself is never shown.
    option.state |= QStyle::State_Selected | QStyle::State_Active;
    option.rect = QRect(0, 0, 16, 16);
    QPixmap pixmap(option.rect.size());
    QPainter painter(&pixmap);
    view.style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, &view);
#endif
}

// Selecting 2 twice gives one pair of events, and so does each real flip after it. Deselecting row
// 3, which was not selected, and selecting row 7, which is beyond the last row 4, give none. The
// counts seen inside the events are 1, 2 and 1, so the count has already changed when selectItem
// is raised.
void tst_list_view::setSelected_raisesChangeThenSelectOnlyOnFlip()
{
    ListFixture f;
    f.list->SetSelected(2, true);
    f.list->SetSelected(2, true);
    f.list->SetSelected(4, true);
    f.list->SetSelected(2, false);
    f.list->SetSelected(3, false);
    f.list->SetSelected(7, true); // out of range
    QCOMPARE(f.Log(), u"C2 S2+ C4 S4+ C2 S2-"_s);
    QCOMPARE(f.selCountSeen, (QList<int>{1, 2, 1}));
    QCOMPARE(f.list->SelCount(), 1);
    QCOMPARE(f.list->FirstSelected(), 4);
    // Selecting from the program does not move the focus, so it is still on no entry.
    QCOMPARE(f.list->ItemFocused(), -1);
}

// Moving the focus raises a change for the row that loses it and then for the row that gains it.
// From -1 to 1 gives C1, from 1 to 3 gives C1 C3, and repeating 3 gives nothing. No S word appears
// until a row is really selected.
void tst_list_view::focus_isSeparateFromSelection()
{
    ListFixture f;
    f.list->SetItemFocused(1);
    f.list->SetItemFocused(3);
    f.list->SetItemFocused(3);
    f.list->SetSelected(0, true);
    QCOMPARE(f.Log(), u"C1 C1 C3 C0 S0+"_s);
    QCOMPARE(f.list->ItemFocused(), 3);
    QVERIFY(!f.list->Selected(3));
    f.log.clear();
    // With -1 no row gains the focus, so only the old one is reported.
    f.list->SetItemFocused(-1);
    QCOMPARE(f.Log(), u"C3"_s);
    QCOMPARE(f.list->ItemFocused(), -1);
}

void tst_list_view::insert_raisesChangeAndShiftsState()
{
    ListFixture f(3);
    f.list->SetSelected(1, true);
    f.list->SetItemFocused(2);
    f.log.clear();
    int countSeen = -1;
    // The handler overwrites countSeen on every change, so after both inserts it holds the count
    // seen by the last one. A value of 5 shows that the new entry was already counted when the
    // signal came.
    QObject::connect(f.list, &TListView::change, f.list, [&] { countSeen = f.list->Count(); });
    f.list->Insert(0, "top");
    // An index equal to Count appends. The list has 4 entries by now, so the new row is 4 and the
    // log says C4.
    f.list->Insert(f.list->Count(), "bottom");
    QCOMPARE(f.Log(), u"C0 C4"_s);
    QCOMPARE(countSeen, 5);
    QCOMPARE(f.list->Caption(0), "top");
    QCOMPARE(f.list->Caption(4), "bottom");
    QCOMPARE(f.list->Caption(2), "entry 1");
    // Row 1 was selected and row 2 focused. The insert at 0 pushes both down by one, to 2 and 3,
    // and the append below them moves neither.
    QCOMPARE(f.SelectedRows(), (QList<int>{2}));
    QCOMPARE(f.list->FirstSelected(), 2);
    QCOMPARE(f.list->ItemFocused(), 3);
    QCOMPARE(f.list->model()->rowCount(), 5);
}

void tst_list_view::delete_adjustsCountsAndFocusWithoutEvents_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<int>("firstSelectedAfter");
    QTest::addColumn<int>("focusedAfter");
    // Before: entries 0..5, selected {1, 3, 4}, focus on 3.
    QTest::newRow("above everything") << 0 << QList<int>{0, 2, 3} << 0 << 2;
    // Removing row 1 takes it out of {1, 3, 4}, and the other two move up to {2, 3}. The first
    // selected is therefore 2, and the focus goes from 3 to 2.
    QTest::newRow("first selected") << 1 << QList<int>{2, 3} << 2 << 2;
    // The focus is not handed to a neighbour when its entry goes: it becomes -1. Of the selection,
    // 1 stays and 4 moves up to 3.
    QTest::newRow("focused and selected") << 3 << QList<int>{1, 3} << 1 << -1;
    QTest::newRow("below everything") << 5 << QList<int>{1, 3, 4} << 1 << 3;
    // Row 6 is one past the last of six entries, so nothing changes.
    QTest::newRow("out of range") << 6 << QList<int>{1, 3, 4} << 1 << 3;
}

void tst_list_view::delete_adjustsCountsAndFocusWithoutEvents()
{
    QFETCH(int, removed);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(int, firstSelectedAfter);
    QFETCH(int, focusedAfter);
    ListFixture f(6);
    for (int i : {1, 3, 4})
        f.list->SetSelected(i, true);
    f.list->SetItemFocused(3);
    QCOMPARE(f.list->FirstSelected(), 1);
    f.log.clear();

    f.list->Delete(removed);
    // Deleting is silent even when a selected or focused entry goes, so a caller that depends on
    // the selection has to read the state again itself.
    QCOMPARE(f.Log(), QString());
    QCOMPARE(f.SelectedRows(), selectedAfter);
    QCOMPARE(f.list->SelCount(), selectedAfter.size());
    QCOMPARE(f.list->FirstSelected(), firstSelectedAfter);
    QCOMPARE(f.list->ItemFocused(), focusedAfter);
    // The Qt model and the list have to agree on the number of rows at once, not after a later
    // pass of the event loop.
    QCOMPARE(f.list->model()->rowCount(), f.list->Count());
}

// The two ways of deleting, with redrawing on or suspended, must end in the same state. The sizes
// differ so that both a handful of rows and a number far beyond one screen are covered.
void tst_list_view::deleteSelectedFromLast_keepsViewInStep_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("insideUpdate"); // with the list's redrawing suspended
    QTest::addColumn<bool>("onePass");      // DeleteSelected() instead of Delete() from the last
    QTest::newRow("few, plain") << 10 << false << false;
    QTest::newRow("few, inside update") << 10 << true << false;
    QTest::newRow("many, inside update") << 500 << true << false;
    QTest::newRow("few, one pass") << 10 << false << true;
    QTest::newRow("many, one pass inside update") << 500 << true << true;
}

void tst_list_view::deleteSelectedFromLast_keepsViewInStep()
{
    QFETCH(int, entries);
    QFETCH(bool, insideUpdate);
    QFETCH(bool, onePass);
    ListFixture f(entries);
    f.list->ScrollBy(f.list->ItemTop(entries / 2)); // the reset must not leave a stale scroll position
    // Every entry but the first and the last two is selected.
    for (int i = 1; i < entries - 2; ++i)
        f.list->SetSelected(i, true);
    // With 10 entries rows 1 to 7 are selected and go, leaving the old 0, 8 and 9. The focus on
    // row 9 must then come out as row 2, having moved up seven times.
    f.list->SetItemFocused(entries - 1);
    f.log.clear();
    if (insideUpdate)
        f.list->setUpdatesEnabled(false);
    if (onePass) {
        f.list->DeleteSelected();
    } else {
        // Going from the last row down keeps the indexes still to be visited valid, because a
        // delete moves only the rows below it.
        for (int i = f.list->Count() - 1; i >= 0; --i) {
            if (f.list->Selected(i))
                f.list->Delete(i);
        }
    }
    // These checks run before updates are switched on again: the list's own counts have to be
    // right while its drawing is suspended.
    QCOMPARE(f.Log(), QString());
    QCOMPARE(f.list->ItemFocused(), 2);
    QCOMPARE(f.list->Count(), 3);
    QCOMPARE(f.list->SelCount(), 0);
    QCOMPARE(f.list->FirstSelected(), -1);
    if (insideUpdate)
        f.list->setUpdatesEnabled(true);
    // Checked after updates resume, when the view must have caught up. Three rows need no
    // scrolling, so the top item is 0 again although the list had been scrolled to its middle.
    QCOMPARE(f.list->model()->rowCount(), 3);
    QCOMPARE(f.list->Caption(0), "entry 0");
    QCOMPARE(f.list->Caption(2), "entry " + QByteArray::number(entries - 1));
    QCOMPARE(f.list->TopItem(), 0);
    QCOMPARE(f.list->ItemTop(0), 0);
    // The view draws the rows that remain, at the places it reports.
    const QModelIndex last = f.list->model()->index(2, 0);
    QCOMPARE(f.list->indexAt(f.list->visualRect(last).center()), last);
    QCOMPARE(f.list->model()->data(last).toString(), u"entry %1"_s.arg(entries - 1));
}

// The first selected row has to be right after each kind of change. A selection above it lowers it
// (5 to 2), and losing the lowest makes it search on past rows that were deselected meanwhile (2
// to 6).
void tst_list_view::firstSelected_followsSelectAndDeselect()
{
    ListFixture f(8);
    QCOMPARE(f.list->FirstSelected(), -1);
    f.list->SetSelected(5, true);
    f.list->SetSelected(6, true);
    QCOMPARE(f.list->FirstSelected(), 5);
    f.list->SetSelected(2, true);
    QCOMPARE(f.list->FirstSelected(), 2);
    f.list->SetSelected(2, false);
    f.list->SetSelected(5, false);
    QCOMPARE(f.list->FirstSelected(), 6);
    // An insert above moves the selected row 6 to 7. Deselecting 7 must then leave nothing, which
    // a stale 6 would get wrong.
    f.list->Insert(0, "new");
    QCOMPARE(f.list->FirstSelected(), 7);
    f.list->SetSelected(7, false);
    QCOMPARE(f.list->FirstSelected(), -1);
    f.list->SetSelected(0, true);
    QCOMPARE(f.list->FirstSelected(), 0);
    // The entry that goes last is the selected one, so this also checks that the remembered row is
    // dropped together with the list's last entry.
    for (int i = f.list->Count() - 1; i >= 0; --i)
        f.list->Delete(i);
    QCOMPARE(f.list->Count(), 0);
    QCOMPARE(f.list->SelCount(), 0);
    QCOMPARE(f.list->FirstSelected(), -1);
    QCOMPARE(f.list->ItemFocused(), -1);
}

// The expected strings fix the order of a click: the other rows are deselected from the top down,
// then the focus leaves its old row, then the clicked row changes. One C word covers both its new
// focus and its new selection.
void tst_list_view::click_data()
{
    QTest::addColumn<QList<int>>("selectedBefore");
    QTest::addColumn<int>("focusedBefore");
    QTest::addColumn<int>("row");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<Qt::MouseButton>("button");

    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    // Rows 0 and 4 are deselected first (C0 S0- C4 S4-). The next C4 is the focus leaving row 4,
    // and C2 S2+ is the clicked row. Row 4 is thus reported twice, for two different reasons.
    QTest::newRow("plain: others deselected first, then the clicked one")
        << QList<int>{0, 4} << 4 << 2 << none << u"C0 S0- C4 S4- C4 C2 S2+"_s << QList<int>{2} << Qt::LeftButton;
    // The clicked row already has both the focus and the selection, so only the other selected row
    // is reported.
    QTest::newRow("plain on the focused, already selected one")
        << QList<int>{1, 3} << 3 << 3 << none << u"C1 S1-"_s << QList<int>{3} << Qt::LeftButton;
    QTest::newRow("plain on the only selected, not focused")
        << QList<int>{1} << -1 << 1 << none << u"C1"_s << QList<int>{1} << Qt::LeftButton;
    QTest::newRow("ctrl adds") << QList<int>{0} << 0 << 3 << ctrl << u"C0 C3 S3+"_s << QList<int>{0, 3}
                               << Qt::LeftButton;
    QTest::newRow("ctrl removes") << QList<int>{0, 3} << 0 << 3 << ctrl << u"C0 C3 S3-"_s << QList<int>{0}
                                  << Qt::LeftButton;
    // Ctrl can leave a row focused without being selected: the focus stays on 1 while the
    // selection becomes empty.
    QTest::newRow("ctrl on the focused one")
        << QList<int>{1} << 1 << 1 << ctrl << u"C1 S1-"_s << QList<int>{} << Qt::LeftButton;
    // A row of -1 stands for a click in the empty space below the entries. It deselects but leaves
    // the focus where it was.
    QTest::newRow("below the last entry deselects all")
        << QList<int>{1, 2} << 2 << -1 << none << u"C1 S1- C2 S2-"_s << QList<int>{} << Qt::LeftButton;
    // A menu opened by the right button should act on the whole selection, so a click inside it
    // moves the focus only. Outside it, as in the next case, a right click acts like a plain left
    // one.
    QTest::newRow("right on a selected one keeps the selection")
        << QList<int>{1, 3} << 1 << 3 << none << u"C1 C3"_s << QList<int>{1, 3} << Qt::RightButton;
    QTest::newRow("right on another selects only it")
        << QList<int>{1, 3} << 1 << 2 << none << u"C1 S1- C3 S3- C1 C2 S2+"_s << QList<int>{2} << Qt::RightButton;
}

void tst_list_view::click()
{
    QFETCH(QList<int>, selectedBefore);
    QFETCH(int, focusedBefore);
    QFETCH(int, row);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, events);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(Qt::MouseButton, button);

    ListFixture f(5);
    // Selection comes before focus here, but the order does not matter, since neither changes the
    // other. Both logs are cleared afterwards.
    for (int i : selectedBefore)
        f.list->SetSelected(i, true);
    f.list->SetItemFocused(focusedBefore);
    f.log.clear();
    f.selCountSeen.clear();

    if (row >= 0) {
        QTest::mouseClick(f.list->viewport(), button, modifiers, f.Centre(row));
    } else {
        // One row height below the middle of the last row of five. The check on the next line
        // makes sure that no entry lies there, since otherwise the case would test an ordinary
        // click.
        const QPoint below = f.Centre(4) + QPoint(0, f.list->visualRect(f.list->model()->index(0, 0)).height());
        QVERIFY(!f.list->indexAt(below).isValid());
        QTest::mouseClick(f.list->viewport(), Qt::LeftButton, modifiers, below);
    }
    QCOMPARE(f.Log(), events);
    QCOMPARE(f.SelectedRows(), selectedAfter);
    QCOMPARE(f.list->SelCount(), selectedAfter.size());
    QCOMPARE(f.list->ItemFocused(), row >= 0 ? row : focusedBefore);
    // A plain click's own selection event sees only itself selected.
    if (modifiers == Qt::NoModifier && events.endsWith(u'+'))
        QCOMPARE(f.selCountSeen.last(), 1);
}

// A plain click on 5 sets the anchor. Shift+click on 2 selects 2 to 5, and row 5 has no event
// because it was selected already. Here the focus moves first (C5 C2) and row 2 is then reported
// again as it is selected, unlike in a plain click.
void tst_list_view::shiftClick_selectsRangeFromAnchor()
{
    ListFixture f(8);
    f.Click(5);
    f.log.clear();
    f.Click(2, Qt::ShiftModifier);
    QCOMPARE(f.SelectedRows(), (QList<int>{2, 3, 4, 5}));
    QCOMPARE(f.list->ItemFocused(), 2);
    QCOMPARE(f.Log(), u"C5 C2 C2 S2+ C3 S3+ C4 S4+"_s);

    // The anchor stays where the plain click put it.
    f.log.clear();
    f.Click(7, Qt::ShiftModifier);
    QCOMPARE(f.SelectedRows(), (QList<int>{5, 6, 7}));
    // Rows 2 to 4 fall outside the new range 5 to 7 and are deselected before the focus moves. Row
    // 5 belongs to both ranges and stays silent, so only 6 and 7 are reported as selected.
    QCOMPARE(f.Log(), u"C2 S2- C3 S3- C4 S4- C2 C7 C6 S6+ C7 S7+"_s);

    // Ctrl+Shift adds a range to what is selected.
    f.Click(0, Qt::ControlModifier);
    f.Click(1, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.SelectedRows(), (QList<int>{0, 1, 5, 6, 7}));
}

void tst_list_view::click_handlerEmptyingTheListIsSafe()
{
    // The click on 5 starts by deselecting row 0, and the handler of that very event deletes
    // everything. The rest of the click then has neither further rows to deselect nor a row 5 to
    // focus or select, and must notice that after the signal returns.
    ListFixture f(6);
    for (int i : {0, 2, 4})
        f.list->SetSelected(i, true);
    QObject::connect(f.list, &TListView::selectItem, f.list, [&](int, bool selected) {
        if (!selected)
            for (int i = f.list->Count() - 1; i >= 0; --i)
                f.list->Delete(i);
    });
    f.Click(5);
    QCOMPARE(f.list->Count(), 0);
    QCOMPARE(f.list->SelCount(), 0);
    QCOMPARE(f.list->ItemFocused(), -1);
    QCOMPARE(f.list->FirstSelected(), -1);
}

void tst_list_view::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<int>("focusedAfter");

    // Before: a click on entry 3 of 0..9, entry 6 selected by the program.
    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("down") << int(Qt::Key_Down) << none << QList<int>{4} << 4;
    QTest::newRow("up") << int(Qt::Key_Up) << none << QList<int>{2} << 2;
    QTest::newRow("home") << int(Qt::Key_Home) << none << QList<int>{0} << 0;
    QTest::newRow("end") << int(Qt::Key_End) << none << QList<int>{9} << 9;
    // The range runs from the anchor 3, set by the click, to the new focus 2. Row 6 was selected
    // outside the range and is dropped, as with Shift+click.
    QTest::newRow("shift+up extends") << int(Qt::Key_Up) << shift << QList<int>{2, 3} << 2;
    QTest::newRow("shift+home extends") << int(Qt::Key_Home) << shift << QList<int>{0, 1, 2, 3} << 0;
    // Ctrl with an arrow leaves both selected rows alone, so the focus can rest on an unselected
    // row 4.
    QTest::newRow("ctrl+down moves the focus only") << int(Qt::Key_Down) << ctrl << QList<int>{3, 6} << 4;
    QTest::newRow("ctrl+space toggles") << int(Qt::Key_Space) << ctrl << QList<int>{6} << 3;
    // How far a page goes depends on the height of a row, so -2 tells the test to check only that
    // the focus went below row 3 and that it alone is selected.
    QTest::newRow("page down") << int(Qt::Key_PageDown) << none << QList<int>{} << -2; // somewhere below
    // A letter neither searches for an entry nor opens the editor.
    QTest::newRow("letters do nothing") << int(Qt::Key_X) << none << QList<int>{3, 6} << 3;
}

void tst_list_view::keys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(int, focusedAfter);

    ListFixture f(10);
    f.Click(3);
    f.list->SetSelected(6, true);
    QTest::keyClick(f.list, Qt::Key(key), modifiers);
    if (focusedAfter == -2) {
        QVERIFY(f.list->ItemFocused() > 3);
        QCOMPARE(f.SelectedRows(), QList<int>{f.list->ItemFocused()});
    } else {
        QCOMPARE(f.SelectedRows(), selectedAfter);
        QCOMPARE(f.list->ItemFocused(), focusedAfter);
    }
    QVERIFY(!Editing(f.list));
}

// With no focused entry the arrows have nothing to count from: Down and Up both land on the first
// row, End on the last, and Space has no row to act on. Where a key lands, that row is also
// selected.
void tst_list_view::keys_withNoEntryFocused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("landsOn");
    QTest::newRow("down") << int(Qt::Key_Down) << 0;
    QTest::newRow("up") << int(Qt::Key_Up) << 0;
    QTest::newRow("home") << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 9;
    QTest::newRow("space") << int(Qt::Key_Space) << -1;
}

void tst_list_view::keys_withNoEntryFocused()
{
    QFETCH(int, key);
    QFETCH(int, landsOn);
    ListFixture f(10);
    QTest::keyClick(f.list, Qt::Key(key));
    QCOMPARE(f.list->ItemFocused(), landsOn);
    QCOMPARE(f.SelectedRows(), landsOn < 0 ? QList<int>{} : QList<int>{landsOn});
}

// Both Enter keys store the text, and the change of the row comes after the edited event. Esc
// raises no event at all beyond the E1 of opening.
void tst_list_view::edit_enterAcceptsEscAbandons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QByteArray>("captionAfter");
    QTest::newRow("enter") << int(Qt::Key_Return) << u"E1 D1:new C1"_s << QByteArray("new");
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << u"E1 D1:new C1"_s << QByteArray("new");
    QTest::newRow("esc") << int(Qt::Key_Escape) << u"E1"_s << QByteArray("entry 1");
}

void tst_list_view::edit_enterAcceptsEscAbandons()
{
    QFETCH(int, key);
    QFETCH(QString, events);
    QFETCH(QByteArray, captionAfter);
    ListFixture f(3);
    f.list->EditCaption(1);
    QVERIFY(Editing(f.list));
    QLineEdit *editor = Editor(f.list);
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->text(), u"entry 1"_s);
    // The editor opens with its whole text selected, so the letters typed next replace the caption
    // instead of adding to it.
    QCOMPARE(editor->selectedText(), u"entry 1"_s);

    QTest::keyClicks(editor, u"new"_s);
    QTest::keyClick(editor, Qt::Key(key));
    QCOMPARE(f.Log(), events);
    QVERIFY(!Editing(f.list));
    QCOMPARE(f.list->Caption(1), captionAfter);
    if (events.contains(u'D'))
        QCOMPARE(f.captionDuringEdited, "entry 1"); // the caption changes only after the handler
    // Closing the editor by key returns the focus to the list. The program started the edit, and
    // that selects nothing, so the count is still 0.
    QVERIFY(f.list->hasFocus());
    QCOMPARE(f.list->SelCount(), 0);
}

void tst_list_view::edit_focusLeavingAccepts()
{
    ListFixture f(3);
    f.list->EditCaption(2);
    QTRY_VERIFY(Editor(f.list) && Editor(f.list)->hasFocus());
    QTest::keyClicks(Editor(f.list), u"x"_s);
    // The focus change is handled before setFocus returns, so the log can be compared at once,
    // without waiting.
    f.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.Log(), u"E2 D2:x C2"_s);
    QCOMPARE(f.list->Caption(2), "x");
    QVERIFY(f.other->hasFocus()); // the list does not take the focus back
}

// The mouse press must finish the edit before it touches the selection. D0 and the C0 of the new
// caption come first, then the clicked row. No entry had the focus, so no row is reported as
// losing it.
void tst_list_view::edit_clickOnAnotherEntryAcceptsFirst()
{
    ListFixture f(3);
    f.list->EditCaption(0);
    QTRY_VERIFY(Editor(f.list) && Editor(f.list)->hasFocus());
    QTest::keyClicks(Editor(f.list), u"y"_s);
    f.Click(2);
    QCOMPARE(f.Log(), u"E0 D0:y C0 C2 S2+"_s);
    QVERIFY(!Editing(f.list));
    QVERIFY(f.list->hasFocus());
}

// Closing the window also takes the focus from the editor, yet it must not count as accepting:
// there is no D word and the old caption stays.
void tst_list_view::edit_closingTheWindowDropsTheEdit()
{
    ListFixture f(3);
    f.list->EditCaption(1);
    QTRY_VERIFY(Editor(f.list) && Editor(f.list)->hasFocus());
    QTest::keyClicks(Editor(f.list), u"z"_s);
    f.window.close();
    QCOMPARE(f.Log(), u"E1"_s);
    QCOMPARE(f.list->Caption(1), "entry 1");
    QVERIFY(!Editing(f.list));
}

// The handler changes the list under the edit. Entry 1 becomes row 2 through the insert at 0, and
// "a" becomes "a!". The list has to store the handler's text, and at the row where the entry now
// is, not at the index it passed to the signal.
void tst_list_view::edit_storesWhatTheHandlerLeaves()
{
    ListFixture f(3);
    QObject::connect(f.list, &TListView::edited, f.list, [&](int i, QByteArray &s) {
        f.list->SetSelected(i, true); // as the window does: the events run inside the handler
        f.list->Insert(0, "above");
        s += "!";
    });
    f.list->EditCaption(1);
    QTest::keyClicks(Editor(f.list), u"a"_s);
    QTest::keyClick(Editor(f.list), Qt::Key_Return);
    QCOMPARE(f.list->Caption(2), "a!"); // the edited entry moved down by the insert
    QCOMPARE(f.list->Caption(1), "entry 0");
    QCOMPARE(f.SelectedRows(), (QList<int>{2}));
}

void tst_list_view::edit_typedPolishLettersAreEncoded()
{
    ListFixture f(1);
    f.list->EditCaption(0);
    // keyClicks sends Latin-1 only; these go as key events carrying their text.
    for (QChar c : u"zażółć"_s)
        QTest::sendKeyEvent(QTest::Click, Editor(f.list), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(Editor(f.list), Qt::Key_Return);
    // The list stores one byte for each letter, so the six letters typed give six bytes; in UTF-8
    // they would take ten.
    QCOMPARE(f.list->Caption(0), QByteArray("za\xBF\xF3\xB3\xE6"));
}

// Three ways into or past the editor: F2 on the focused entry, a single click on an entry that was
// already focused and selected, and a click on another entry, which must only select.
void tst_list_view::edit_f2AndSlowClickOpenTheEditor()
{
    ListFixture f(3);
    f.Click(1);
    f.log.clear();
    QTest::keyClick(f.list, Qt::Key_F2);
    QCOMPARE(f.Log(), u"E1"_s);
    QVERIFY(Editing(f.list));
    QTest::keyClick(Editor(f.list), Qt::Key_Escape);
    QVERIFY(!Editing(f.list));

    // A click on the focused, selected entry's caption, with no second click following.
    f.log.clear();
    f.Click(1);
    // The editor does not have to open within the click itself, so the check is repeated until it
    // appears.
    QTRY_VERIFY(Editing(f.list));
    QCOMPARE(f.Log(), u"E1"_s);
    QTest::keyClick(Editor(f.list), Qt::Key_Escape);

    // A click on another entry selects it and does not edit.
    f.log.clear();
    f.Click(2);
    // Waits longer than the double-click interval, so an editor opened with a delay would have
    // appeared before the check that there is none.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!Editing(f.list));
    QCOMPARE(f.Log(), u"C1 S1- C1 C2 S2+"_s);
}

void tst_list_view::edit_removingTheEntryClosesTheEditorSilently()
{
    ListFixture f(3);
    f.list->EditCaption(1);
    QTest::keyClicks(Editor(f.list), u"lost"_s);
    f.list->Delete(0);
    QVERIFY(Editing(f.list)); // the editor follows its entry
    // The entry being edited moved to row 0 with the first delete, so this one removes it. Its
    // editor closes without a D word, and the list gets the focus back.
    f.list->Delete(0);
    QVERIFY(!Editing(f.list));
    QCOMPARE(f.Log(), u"E1"_s);
    QCOMPARE(f.list->Count(), 1);
    QCOMPARE(f.list->Caption(0), "entry 2");
    QVERIFY(f.list->hasFocus());

    // So with every selected entry removed in one pass.
    f.list->Insert(1, "entry 3");
    f.list->EditCaption(0);
    QTRY_VERIFY(Editor(f.list) && Editor(f.list)->hasFocus());
    QTest::keyClicks(Editor(f.list), u"lost"_s);
    f.list->SetSelected(0, true);
    f.log.clear();
    f.list->DeleteSelected();
    QVERIFY(!Editing(f.list));
    QCOMPARE(f.Log(), QString());
    QCOMPARE(f.list->Count(), 1);
    QCOMPARE(f.list->Caption(0), "entry 3");
    QVERIFY(f.list->hasFocus());
}

void tst_list_view::menuKeys_inEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("action"); // 1: an enabled action has the key, 0: a disabled one, -1: none
    QTest::addColumn<QString>("textAfter");

    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    // The editor starts with "abc" and the b selected, so any use it makes of the key shows. An
    // unchanged text means that the action had the key, or that the key means nothing to the
    // editor.
    QTest::newRow("ctrl+a to the action") << int(Qt::Key_A) << ctrl << 1 << u"abc"_s;
    QTest::newRow("ctrl+c to the action") << int(Qt::Key_C) << ctrl << 1 << u"abc"_s;
    QTest::newRow("ctrl+delete to the action") << int(Qt::Key_Delete) << ctrl << 1 << u"abc"_s;
    QTest::newRow("delete to the action") << int(Qt::Key_Delete) << none << 1 << u"abc"_s;
    // A disabled action still holds its key. Nothing runs, but the press must not fall through to
    // the editor and delete the b.
    QTest::newRow("delete of a disabled action, used up") << int(Qt::Key_Delete) << none << 0 << u"abc"_s;
    QTest::newRow("ctrl+a of a disabled action, used up") << int(Qt::Key_A) << ctrl << 0 << u"abc"_s;
    // Without an action the key is the editor's own: Delete removes the selected b and leaves
    // "ac", and in the next case the letter replaces it and gives "axc".
    QTest::newRow("delete, no action") << int(Qt::Key_Delete) << none << -1 << u"ac"_s;
    QTest::newRow("letter, no action") << int(Qt::Key_X) << none << -1 << u"axc"_s;
    QTest::newRow("up, passed up by the editor") << int(Qt::Key_Up) << none << -1 << u"abc"_s;
    QTest::newRow("ctrl+down, no action") << int(Qt::Key_Down) << ctrl << -1 << u"abc"_s;
}

// While the in-place editor is open, the list's actions keep their keys: the editor neither acts on
// them nor claims them.
void tst_list_view::menuKeys_inEditor()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, action);
    QFETCH(QString, textAfter);

    ListFixture f(2);
    f.list->SetCaption(0, "abc");
    int runs = 0;
    // With -1 no action is added at all, which is different from adding a disabled one.
    if (action >= 0)
        f.AddAction(QKeyCombination(modifiers, Qt::Key(key)), [&] { ++runs; })->setEnabled(action == 1);
    f.list->EditCaption(0);
    QLineEdit *editor = Editor(f.list);
    QTRY_VERIFY(editor->hasFocus());
    editor->setSelection(1, 1); // "a[b]c"
    // A known clipboard text shows whether the editor copied anything: Ctrl+C handled by it would
    // put "b" there.
    QApplication::clipboard()->setText(u"before"_s);

    QTest::keyClick(editor, Qt::Key(key), modifiers);
    QCOMPARE(runs, action == 1 ? 1 : 0);
    QCOMPARE(f.keysPressed, action >= 0 ? 1 : 0); // told before the action, enabled or not
    QCOMPARE(editor->text(), textAfter);
    QCOMPARE(QApplication::clipboard()->text(), u"before"_s);
    // The selection has to survive too. Ctrl+A handled by the editor would leave the text alone
    // but select all of "abc".
    if (action >= 0)
        QCOMPARE(editor->selectedText(), u"b"_s);
    QVERIFY(Editing(f.list));
    // Keys the editor does not use do not move the list's cursor either.
    QCOMPARE(f.list->ItemFocused(), -1);
    QCOMPARE(f.list->SelCount(), 0);
}

// Covers an action's key while the list has the focus and then while its editor has it. Down
// normally moves the focus, as keys() shows, so a focus that stays on row 1 and an empty log mean
// that the action used the key up.
void tst_list_view::menuKeys_onList()
{
    ListFixture f(4);
    f.Click(1);
    int runs = 0;
    f.AddAction(QKeySequence(Qt::Key_Down), [&] { ++runs; });
    f.log.clear();
    QTest::keyClick(f.list, Qt::Key_Down);
    QCOMPARE(runs, 1);
    QCOMPARE(f.list->ItemFocused(), 1);
    QCOMPARE(f.Log(), QString());

    // An action may open the editor on Enter. Sent through the window as the platform does, the key
    // press must not go on to the editor, which now has the focus, and accept the new edit.
    f.AddAction(QKeySequence(Qt::Key_Return), [&] { f.list->EditCaption(f.list->FirstSelected()); });
    // Sent to the window handle, the press goes to whichever widget has the focus, as real input
    // does. The single E1 below shows that the same press opened the editor and did not also
    // accept it.
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Return);
    QVERIFY(Editing(f.list));
    QVERIFY(Editor(f.list)->hasFocus());
    QCOMPARE(f.Log(), u"E1"_s);

    // A key the editor lets pass to its parents reaches the action once.
    runs = 0;
    f.keysPressed = 0;
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Down);
    QCOMPARE(runs, 1);
    QCOMPARE(f.keysPressed, 1);
    QCOMPARE(f.list->ItemFocused(), 1);
    QVERIFY(Editing(f.list));
}

// On X11 a key press's ShortcutOverride could reach the list twice (one Delete took two entries while the
// list ran its own shortcut hook on it); an action's key runs the action once per press, and again for
// the next press. Under X11 the press is a real one, through the X server.
void tst_list_view::menuKey_overrideSentTwice_runsOnce()
{
    ListFixture f(4);
    int runs = 0;
    // Deletes an entry at every run, so a second run for one press shows in the number of entries
    // as well as in the counter.
    f.AddAction(QKeySequence(Qt::Key_Delete), [&] {
        ++runs;
        f.list->Delete(f.list->FirstSelected());
    });
    f.Click(1);
    for (int press = 1; press <= 2; ++press) {
        for (int i = 0; i < 2; ++i) {
            // A ShortcutOverride only asks whether the widget wants the key. Two of them in
            // advance must run nothing, so the counter still stands at the number of earlier
            // presses.
            QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(f.list, &override);
        }
        QCOMPARE(runs, press - 1);
        if (QGuiApplication::platformName() == u"xcb"_s)
            QCOMPARE(QProcess::execute(u"xdotool"_s, {u"key"_s, u"Delete"_s}), 0);
        else
            QTest::keyClick(f.window.windowHandle(), Qt::Key_Delete);
        QTRY_COMPARE(runs, press);
        QCOMPARE(f.list->Count(), 4 - press);
        // The press deleted the only selected entry, so the next one needs a new selection to have
        // something to delete.
        f.list->SetSelected(0, true);
    }
    // Gives a late second delivery of the last press time to arrive before the final counts.
    QTest::qWait(100);
    QCOMPARE(runs, 2);
    QCOMPARE(f.list->Count(), 2);
}

// Collects what a widget paints.
class PaintWatch : public QObject
{
public:
    // The filter sits on the widget handed in, so the collected region is in that widget's
    // coordinates. The test below passes the viewport, whose coordinates visualRect uses as well.
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the paint event go on, so the widget still draws itself.
        return false;
    }
};

// What the user sees: a row whose selected flag flips is drawn again, wherever the list is scrolled to.
void tst_list_view::selection_redrawsTheRowsInView()
{
    ListFixture f(60);
    f.list->ScrollBy(f.list->ItemTop(30));
    QCOMPARE(f.list->TopItem(), 30);
    const int rowHeight = f.list->ItemTop(31) - f.list->ItemTop(30);
    // With rows 18 high and a viewport of 100, 100 / 18 is 5, which gives row 35 with its top at
    // 90. The next line checks that this row really shows, since rows that filled the height
    // exactly would put its top at the lower edge.
    const int lastShown = 30 + f.list->viewport()->height() / rowHeight; // the last one partly
    QVERIFY(f.list->ItemTop(lastShown) < f.list->viewport()->height());
    PaintWatch watch(f.list->viewport());
    // The first row in view, one inside it and the last one, which may be cut off, so that both
    // edges of the redrawn area are covered.
    for (int row : {30, 31, lastShown}) {
        for (bool selected : {true, false}) {
            // Lets painting that is still pending from earlier happen first. The region is emptied
            // only then, so what it collects next belongs to this flip.
            QTest::qWait(20);
            watch.painted = QRegion();
            f.list->SetSelected(row, selected);
            QTRY_VERIFY2(watch.painted.intersects(f.list->visualRect(f.list->model()->index(row, 0))),
                         qPrintable(QString::number(row)));
        }
    }
}

void tst_list_view::captionWithLineBreaks_keptExactly()
{
    ListFixture f(0);
    const QByteArray caption("one\ntwo\n\n\xA0three\n");
    f.list->Insert(0, caption);
    QCOMPARE(f.list->Caption(0), caption);
    // The text the row displays differs from the stored caption: it has no line breaks. The byte
    // A0 becomes a no-break space and stays in front of "three", so it is not trimmed or folded
    // into the spaces around it.
    const QString shown = f.list->model()->data(f.list->model()->index(0, 0)).toString();
    QVERIFY(!shown.contains(u'\n'));
    QVERIFY(shown.startsWith(u"one"_s));
    QVERIFY(shown.contains(u"\u00A0three"_s));

    // Accepting an edit that changed nothing keeps the line breaks.
    f.list->EditCaption(0);
    // The editor is confirmed without typing. The list must recognise the text as unchanged and
    // keep the stored bytes, because storing what a single-line editor shows would lose the
    // breaks.
    QTest::keyClick(Editor(f.list), Qt::Key_Return);
    QCOMPARE(f.list->Caption(0), caption);

    f.list->SetCaption(0, "");
    QCOMPARE(f.list->Caption(0), QByteArray());
}

// A text of the given size: words and Polish letters, a line break after every `line` characters
// (none when 0).
static QByteArray LongText(qsizetype size, int line)
{
    QByteArray text;
    // The loop can run past the size by less than one piece and a line break, so 64 spare bytes
    // avoid a reallocation.
    text.reserve(size + 64);
    for (int i = 0; text.size() < size; ++i) {
        text += "s\xB3owo " + QByteArray::number(i) + " za\xBF\xF3\xB3\xE6 ";
        if (line > 0 && text.size() / line > (text.size() - 20) / line)
            text += '\n';
    }
    // Cuts the last piece so that the size is exact, even if that falls inside a word.
    text.truncate(size);
    return text;
}

void tst_list_view::longCaption_rowShowsItsBeginning_data()
{
    QTest::addColumn<QByteArray>("caption");
    // 4 << 20 is 4194304 bytes, so a row that laid out or measured its whole caption would have a
    // great deal of work to do.
    QTest::newRow("one line of 4 MB") << LongText(4 << 20, 0);
    QTest::newRow("lines of 60 characters, 4 MB") << LongText(4 << 20, 60);
    QTest::newRow("4097 characters") << LongText(4097, 0);
    // The first displayed line would be empty if the row took only the text before the first
    // break.
    QTest::newRow("a line break first") << "\n" + LongText(100000, 30);
}

// However long an entry, its row shows its beginning exactly as a row of its first 300 characters
// (already wider than any row) does, elided the same; the entry itself stays whole.
void tst_list_view::longCaption_rowShowsItsBeginning()
{
    QFETCH(QByteArray, caption);
    ListFixture f(0);
    const QByteArray beginning = caption.first(300);
    f.list->Insert(0, caption);
    f.list->Insert(1, beginning);
    // The control row: the same text moved along by one letter. Without it, rows that drew nothing
    // at all would pass as equal.
    f.list->Insert(2, "X" + beginning);
    // Renders just the rectangle of one row. The three rows have the same size and none is
    // selected or focused, so any difference between two images comes from their text.
    const auto row = [&f](int i) {
        return f.list->viewport()->grab(f.list->visualRect(f.list->model()->index(i, 0))).toImage();
    };
    QCOMPARE(row(0), row(1));
    QVERIFY(row(1) != row(2)); // the rows do show their text
    QCOMPARE(f.list->Caption(0), caption);

    // What the row lays out, and what a screen reader reads: the beginning, bounded, and marked as cut.
    const QModelIndex at = f.list->model()->index(0, 0);
    const QString shown = at.data(Qt::DisplayRole).toString();
    const QString read = at.data(Qt::AccessibleTextRole).toString();
    // The bound applies to what the model hands out, while the caption of up to 4 MB comes back
    // whole from Caption. The shorter row's text must be a prefix of it, so the cut happens at the
    // end.
    QVERIFY(shown.size() < 5000);
    QVERIFY(shown.startsWith(f.list->model()->index(1, 0).data(Qt::DisplayRole).toString()));
    QVERIFY(read.size() < 5000);
    QVERIFY(read.startsWith(f.list->model()->index(1, 0).data(Qt::AccessibleTextRole).toString()));
    QVERIFY(read.endsWith(u'\u2026'));
}

void tst_list_view::scrolling_topItemAndItemTop()
{
    ListFixture f(0);
    // An empty list has no top row, and says so with -1.
    QCOMPARE(f.list->TopItem(), -1);
    for (int i = 0; i < 60; ++i)
        f.list->Insert(i, "entry " + QByteArray::number(i));
    QCOMPARE(f.list->TopItem(), 0);
    QCOMPARE(f.list->ItemTop(0), 0);
    // Row 0 starts at 0, so the top of row 1 is the height of a row. The steps below are expressed
    // in it and do not depend on the font.
    const int rowHeight = f.list->ItemTop(1);
    QVERIFY(rowHeight > 0);
    QCOMPARE(f.list->ItemTop(20), 20 * rowHeight);

    // ItemTop is measured from the top of the viewport. Scrolling by 20 rows less 2 brings row 18
    // to the top and leaves row 20 two rows below it.
    f.list->ScrollBy(f.list->ItemTop(20) - 2 * rowHeight);
    QCOMPARE(f.list->TopItem(), 18);
    QCOMPARE(f.list->ItemTop(20), 2 * rowHeight);
    // The list scrolls by whole rows, to the nearest one: the top row is always shown whole.
    f.list->ScrollBy(-rowHeight / 2 + 1);
    QCOMPARE(f.list->TopItem(), 18);
    QCOMPARE(f.list->ItemTop(18), 0);
    f.list->ScrollBy(-rowHeight / 2 - 1);
    QCOMPARE(f.list->TopItem(), 17);
    QCOMPARE(f.list->ItemTop(17), 0);
    f.list->ScrollBy(3 * rowHeight - rowHeight / 2 + 1);
    QCOMPARE(f.list->TopItem(), 20);
    QCOMPARE(f.list->ItemTop(20), 0);
}

void tst_list_view::moveEntry_asInsertAndDelete_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("focused");
    // The target is an insert position counted before the entry is taken out. Moving 3 to 5
    // therefore ends at row 4, and moving 3 to 2 ends at row 2.
    QTest::newRow("up, the usual") << 3 << 2 << QList<int>{3} << 3;
    QTest::newRow("down, the usual") << 3 << 5 << QList<int>{3} << 3;
    QTest::newRow("down from the top") << 0 << 2 << QList<int>{0} << 0;
    // 8 is the position after the last of eight entries, so entry 7 ends where it began, yet its
    // flags must still change as a delete would change them.
    QTest::newRow("last stays last") << 7 << 8 << QList<int>{7} << 7;
    // The copy goes in at 1 and pushes 2, 4 and 6 to 3, 5 and 7. The original, now at 7, is then
    // deleted. Rows 3 and 5 stay selected, and the focus, which was on the original, is gone.
    QTest::newRow("far up, others selected between") << 6 << 1 << QList<int>{2, 4, 6} << 6;
    QTest::newRow("far down, focus elsewhere in between") << 1 << 6 << QList<int>{1, 3} << 4;
    QTest::newRow("not the focused one") << 5 << 4 << QList<int>{5, 7} << 0;
}

// Moving an entry by changing the rows' contents leaves what inserting its copy and deleting it leaves:
// captions, flags, focus, Qt's current index and selection once told, and where Shift+click extends from.
void tst_list_view::moveEntry_asInsertAndDelete()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, selected);
    QFETCH(int, focused);
    QAccessible::setActive(true); // Qt's selection model follows the flags while a reader listens
    // Runs one scenario on a fresh list and returns all that can be observed as strings. The same
    // clicks come before both ways of moving, so any difference between the two results comes from
    // the move.
    const auto run = [&](bool move) {
        ListFixture f(8);
        // Real clicks are used instead of SetSelected because they also set the anchor for
        // Shift+click, which is compared at the end.
        f.Click(selected.first());
        for (int i : selected.mid(1))
            f.Click(i, Qt::ControlModifier);
        f.list->SetItemFocused(focused);
        QTest::qWait(0);
        f.log.clear();
        if (move) {
            f.list->MoveEntry(from, to);
        } else {
            f.list->Insert(to, f.list->Caption(from));
            // After an insert at or above it, the original has moved down by one. Moving 3 to 2
            // puts the copy at 2 and the original at 4, so 4 is deleted; moving 3 to 5 leaves the
            // original at 3.
            f.list->Delete(from >= to ? from + 1 : from);
        }
        QStringList seen;
        for (int i = 0; i < f.list->Count(); ++i)
            seen << QString::fromLatin1(f.list->Caption(i));
        for (int row : f.SelectedRows())
            seen << u"s%1"_s.arg(row);
        seen << u"focused %1, count %2, first %3"_s.arg(f.list->ItemFocused())
                    .arg(f.list->SelCount())
                    .arg(f.list->FirstSelected());
        // Qt's current index and selection may be brought up to date later than the list's own
        // state, so pending events are processed before they are read.
        QTest::qWait(0);
        seen << u"current %1"_s.arg(f.list->currentIndex().row());
        for (const QModelIndex &index : f.list->selectionModel()->selectedRows())
            seen << u"qt %1"_s.arg(index.row());
        // Only whether any row was reported as changed is compared, since the two ways may report
        // different rows.
        seen << u"changes %1"_s.arg(f.log.filter(u"C"_s).isEmpty() ? 0 : 1);
        f.log.clear();
        // The anchor cannot be read directly. Extending the selection to row 0 shows it: the
        // selected rows run from 0 to the anchor.
        f.Click(0, Qt::ShiftModifier);
        for (int row : f.SelectedRows())
            seen << u"shift %1"_s.arg(row);
        return seen;
    };
    const QStringList moved = run(true);
    const QStringList insertedAndDeleted = run(false);
    // Switched off before the comparison, because QCOMPARE leaves the function when it fails and
    // the setting would stay on for the tests that follow.
    QAccessible::setActive(false);
    QCOMPARE(moved, insertedAndDeleted);
}

QTEST_MAIN(tst_list_view)
#include "tst_list_view.moc"
