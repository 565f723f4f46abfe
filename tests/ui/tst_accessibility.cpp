// What a screen reader finds in the window: a name on every control the keyboard reaches, on every
// tab, the labels beside the boxes and lists, the hints as descriptions, sbZnak's name following
// the character it inserts, and the base list telling which entry the keys or the mouse landed on.
#include "list_editor.h"
#include "window_driver.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *Accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

QString Describe(QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    QString path = object ? object->objectName() : QString();
    for (QAccessibleInterface *p = iface->parent(); p && path.isEmpty(); p = p->parent())
        if (p->object())
            path = p->object()->objectName() + u" > child"_s;
    return u"%1 (role %2)"_s.arg(path).arg(int(iface->role()));
}

// Every control below iface that is shown and takes the keyboard focus, without a name.
void CollectUnnamed(QAccessibleInterface *iface, QStringList &unnamed)
{
    const QAccessible::State state = iface->state();
    if (state.invisible)
        return;
    if (state.focusable && iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << Describe(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface *child = iface->child(i))
            CollectUnnamed(child, unnamed);
}

// A screen reader starts (Qt's accessibility is told that one listens) and stops at the end.
class Listening
{
public:
    Listening() { QAccessible::setActive(true); }
    ~Listening() { QAccessible::setActive(false); }
};

TForm1 *StartOnBase(Window &w, int entries)
{
    QList<QByteArray> base;
    for (int i = 0; i < entries; ++i)
        base << "opis " + QByteArray::number(i);
    return StartOnBase(w, base);
}

void ClickRow(TForm1 *f, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint at = f->ListView1->visualRect(f->ListView1->model()->index(row, 0)).center();
    QTest::mouseClick(f->ListView1->viewport(), Qt::LeftButton, modifiers, at);
}

void Press(TForm1 *f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(f->windowHandle(), key, modifiers);
}

// The list as a screen reader finds it when it reads the tree afresh. (On the offscreen platform Qt
// has no bridge to tell of the list's resets, so the interfaces it keeps for the rows would go on
// naming rows that a reset took away.)
QAccessibleInterface *FreshList(TForm1 *f)
{
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Accessible(f->ListView1)));
    return Accessible(f->ListView1);
}

// Every entry's focused and selected states as accessibility reads them, against the base's.
QString StatesDiffer(TForm1 *f)
{
    QAccessibleInterface *list = FreshList(f);
    QStringList differ;
    for (int i = 0; i < f->Base->Count(); ++i) {
        QAccessibleInterface *entry = list->child(i);
        if (!entry)
            return u"no entry %1"_s.arg(i);
        const QAccessible::State state = entry->state();
        if (bool(state.selected) != f->Base->Selected(i) || bool(state.focused) != (i == f->Base->Focused()))
            differ << u"%1 (selected %2, focused %3)"_s.arg(i).arg(state.selected).arg(state.focused);
    }
    return differ.join(u", "_s);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyFocusableControlNamed_onEveryTab();
    void names_data();
    void names();
    void hintsAreDescriptions();
    void statusPanels_readAsShown();
    void characterButton_namedAfterWhatItInserts();
    void pasteableText_readsTextAndSelection();
    void baseList_announcesWhereTheUserLands_data();
    void baseList_announcesWhereTheUserLands();
};

void TestAccessibility::everyFocusableControlNamed_onEveryTab()
{
    Window w;
    TForm1 *f = w.Start();
    // A base entry, so that the list has a row to walk.
    Type(f->Memo1, u"raz\ndwa"_s);
    Click(f->Button6);
    for (int tab = 0; tab < f->PageControl1->count(); ++tab) {
        ClickTab(f, f->PageControl1->widget(tab));
        QWidget *page = f->PageControl1->widget(tab);
        QStringList unnamed;
        if (Accessible(page)->text(QAccessible::Name).isEmpty())
            unnamed << page->objectName();
        CollectUnnamed(Accessible(f), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(u"tab %1: %2"_s.arg(tab).arg(unnamed.join(u", "_s))));
    }
}

void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label"); // the label a screen reader finds beside it, if any

    auto row = [](const char *control, const QString &name, const QString &label = {}) {
        QTest::newRow(control) << QString::fromLatin1(control) << name << label;
    };
    row("Edit1", u"Tekst do wklejenia"_s);
    row("Memo1", u"Wpisz swój opis:"_s, u"Label1"_s);
    row("ComboBox2", u"Styl tekstu:"_s, u"Label20"_s);
    row("ComboBox1", u"Dodaj znak:"_s, u"Label6"_s);
    row("Button1", u"OK"_s);
    row("ListView1", u"Lista opisów:"_s, u"Label4"_s);
    row("Edit2", u"Szukaj:"_s, u"Label7"_s);
    row("Memo2", u"Edytowany opis"_s);
    row("BitBtn2", u"Usuń"_s);
    row("cbClose", u"Zamknij program"_s);
    row("rbTlen", u"Limit do 100 znaków (sieć Tlen)"_s);
    row("cbLimit", u"Limit znaków"_s);
    row("TabSheet1", u"Opis"_s);
    row("TabSheet2", u"Baza opisów"_s);
    row("TabSheet3", u"Ustawienia"_s);
    row("TabSheet4", u"O Programie"_s);
}

void TestAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, label);
    Window w;
    TForm1 *f = w.Start();
    auto *widget = f->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = Accessible(widget);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (label.isEmpty())
        return;
    auto *labelWidget = f->findChild<QLabel *>(label);
    QCOMPARE(labelWidget->buddy(), widget);
    // Qt's item views report no label relation (their name carries the caption); other boxes do.
    if (iface->role() == QAccessible::List || iface->role() == QAccessible::Table)
        return;
    bool labelled = false;
    for (const auto &[other, relation] : iface->relations(QAccessible::Label))
        labelled = labelled || other->object() == labelWidget;
    QVERIFY2(labelled, "the label is not the box's label for a screen reader");
}

void TestAccessibility::hintsAreDescriptions()
{
    Window w;
    TForm1 *f = w.Start();
    int hints = 0;
    for (QWidget *widget : f->findChildren<QWidget *>()) {
        if (widget->toolTip().isEmpty())
            continue;
        ++hints;
        QCOMPARE(Accessible(widget)->text(QAccessible::Description), widget->toolTip());
    }
    QCOMPARE(hints, 9);
}

void TestAccessibility::statusPanels_readAsShown()
{
    Window w;
    TForm1 *f = w.Start();
    Type(f->Memo1, u"ab\ncd"_s);
    const QStringList shown = {u"Znaków: "_s, u"Wierszy: "_s, u"Zostało: "_s};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(f->PanelText(i).startsWith(shown[i]));
        QVERIFY(f->PanelText(i).size() > shown[i].size());
        QCOMPARE(Accessible(f->StatusPanels[i])->text(QAccessible::Name), f->PanelText(i));
    }
}

void TestAccessibility::characterButton_namedAfterWhatItInserts()
{
    Window w;
    TForm1 *f = w.Start();
    QCOMPARE(Accessible(f->sbZnak)->text(QAccessible::Name), u"Wstaw znak"_s);
    // The user picks ™ in the palette: the button now inserts ™, and says so.
    f->ComboBox1->setFocus(Qt::MouseFocusReason);
    f->ComboBox1->showPopup();
    QAbstractItemView *view = f->ComboBox1->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(f->sbZnak->text(), u"™"_s);
    QCOMPARE(Accessible(f->sbZnak)->text(QAccessible::Name), u"Wstaw znak ™"_s);

    // The next run restores the character, and the name with it.
    w.Close();
    f = w.Start();
    QCOMPARE(f->sbZnak->text(), u"™"_s);
    QCOMPARE(Accessible(f->sbZnak)->text(QAccessible::Name), u"Wstaw znak ™"_s);
}

// The pasteable-text box reads as a read-only text with its LF characters, its caret and selection; a
// selection the reader sets shows in the box.
void TestAccessibility::pasteableText_readsTextAndSelection()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText("pierwszy\r\ndrugi \xB3");
    QAccessibleInterface *iface = Accessible(f->Edit1);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), u"Tekst do wklejenia"_s);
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
    f->Edit1->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->Edit1, Qt::Key_End);
    QTest::keyClick(f->Edit1, Qt::Key_Left, Qt::ShiftModifier);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(start, 15);
    QCOMPARE(end, 16);
    text->setSelection(0, 0, 8);
    QCOMPARE(f->Edit1->selectedText(), u"pierwszy"_s);
    text->setCursorPosition(3);
    QVERIFY(!f->Edit1->hasSelectedText());
    QCOMPARE(f->Edit1->cursorPosition(), 3);

    // A point on a character, as the box shows it, is that character.
    QVERIFY(text->characterRect(2).isValid());
    const auto caretX = [f](int position) {
        f->Edit1->setCursorPosition(position);
        return f->Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int left = caretX(2);
    const int right = caretX(3);
    const QPoint onThird(left + (right - left) / 4, f->Edit1->height() / 2);
    QCOMPARE(text->offsetAtPoint(f->Edit1->mapToGlobal(onThird)), 2);
}

void TestAccessibility::baseList_announcesWhereTheUserLands_data()
{
    QTest::addColumn<QString>("gesture");
    // How a screen reader reads the landing: "focus" (the entry focused and selected), "selection"
    // (the entry selected; the focus stays where it was), "editor" (the in-place editor has the
    // focus, over the focused entry), "none" (no entry focused or selected: a move leaves none).
    // The events that announce them are heard on the real bus (scripts/a11y_check.py); Qt raises
    // none without a platform bridge.
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("entry"); // -2: wherever the list's focus went, away from entry 3

    // Each starts with entry 3 of 12 clicked: focused and the only one selected.
    QTest::newRow("Down") << u"Down"_s << u"focus"_s << 4;
    QTest::newRow("Up") << u"Up"_s << u"focus"_s << 2;
    QTest::newRow("Home") << u"Home"_s << u"focus"_s << 0;
    QTest::newRow("End") << u"End"_s << u"focus"_s << 11;
    QTest::newRow("Page Down") << u"PageDown"_s << u"focus"_s << -2;
    QTest::newRow("Page Up") << u"PageUp"_s << u"focus"_s << 0;
    QTest::newRow("Shift+Down") << u"Shift+Down"_s << u"focus"_s << 4;
    QTest::newRow("click") << u"click"_s << u"focus"_s << 5;
    QTest::newRow("Ctrl+click") << u"Ctrl+click"_s << u"focus"_s << 6;
    QTest::newRow("Shift+click") << u"Shift+click"_s << u"focus"_s << 6;
    QTest::newRow("Ctrl+A") << u"Ctrl+A"_s << u"selection"_s << 3;
    QTest::newRow("search") << u"search"_s << u"selection"_s << 7;
    QTest::newRow("Delete") << u"Delete"_s << u"selection"_s << 0;
    QTest::newRow("move down") << u"Ctrl+Down"_s << u"none"_s << -1;
    QTest::newRow("editor opens") << u"F2"_s << u"editor"_s << 3;
    QTest::newRow("editor closes") << u"F2 Enter"_s << u"focus"_s << 3;
}

void TestAccessibility::baseList_announcesWhereTheUserLands()
{
    QFETCH(QString, gesture);
    QFETCH(QString, told);
    QFETCH(int, entry);
    Window w;
    TForm1 *f = StartOnBase(w, 12);
    const Listening listening; // a screen reader starts
    ClickRow(f, 3);
    QTRY_COMPARE(StatesDiffer(f), QString());

    if (gesture == u"Down")
        Press(f, Qt::Key_Down);
    else if (gesture == u"Up")
        Press(f, Qt::Key_Up);
    else if (gesture == u"Home")
        Press(f, Qt::Key_Home);
    else if (gesture == u"End")
        Press(f, Qt::Key_End);
    else if (gesture == u"PageDown")
        Press(f, Qt::Key_PageDown);
    else if (gesture == u"PageUp")
        Press(f, Qt::Key_PageUp);
    else if (gesture == u"Shift+Down")
        Press(f, Qt::Key_Down, Qt::ShiftModifier);
    else if (gesture == u"click")
        ClickRow(f, 5);
    else if (gesture == u"Ctrl+click")
        ClickRow(f, 6, Qt::ControlModifier);
    else if (gesture == u"Shift+click")
        ClickRow(f, 6, Qt::ShiftModifier);
    else if (gesture == u"Ctrl+A")
        Press(f, Qt::Key_A, Qt::ControlModifier);
    else if (gesture == u"search")
        Type(f->Edit2, u"opis 7"_s);
    else if (gesture == u"Delete")
        Press(f, Qt::Key_Delete);
    else if (gesture == u"Ctrl+Down")
        Press(f, Qt::Key_Down, Qt::ControlModifier);
    else if (gesture.startsWith(u"F2"))
        Press(f, Qt::Key_F2);
    if (gesture == u"F2 Enter") {
        QTRY_VERIFY(Editing(f->ListView1));
        Press(f, Qt::Key_Return);
        QTRY_VERIFY(f->ListView1->hasFocus());
    }

    // Qt's view of every entry's states follows the base's once the gesture is over.
    QTRY_COMPARE(StatesDiffer(f), QString());
    if (told == u"none") {
        QCOMPARE(f->Base->Focused(), -1);
        QCOMPARE(f->Base->SelCount(), 0);
        return;
    }
    if (told == u"editor") {
        QTRY_VERIFY(Editor(f->ListView1) && Editor(f->ListView1)->hasFocus());
        QVERIFY(Accessible(Editor(f->ListView1))->state().focused);
    }
    if (entry == -2) {
        entry = f->Base->Focused();
        QVERIFY(entry > 3);
    }
    // The entry landed on, by its name, focused (the keyboard's cursor is on it) and selected.
    QAccessibleInterface *landed = FreshList(f)->child(entry);
    QVERIFY(landed);
    QCOMPARE(landed->text(QAccessible::Name), DecodeText(f->Base->Entry(entry)));
    QVERIFY(landed->state().selected);
    QCOMPARE(bool(landed->state().focused), told != u"selection" || entry == f->Base->Focused());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
