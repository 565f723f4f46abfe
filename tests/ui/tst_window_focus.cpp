// Where the keyboard focus goes when the user switches tabs or leaves the window for another one and
// comes back. Runs under a real X server: that is where window activation and the focus on a page
// switch behave as on the user's desktop. Every step is the user's gesture: mouse clicks and key
// presses delivered to the window, and a second top-level window taking the activation.
#include "window_driver.h"

#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Starts the window over a base file and waits until it is the active window.
TForm1 *StartActive(Window &w, const QList<QByteArray> &entries)
{
    w.data.writeFile(u"opisy.txt"_s, BaseFile(entries));
    TForm1 *f = w.Start();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f))
        qWarning("the window did not become active");
    return f;
}

// A click as the platform delivers it: to the window, at the point over the widget.
void ClickAt(QWidget *widget, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers, widget->mapTo(window, pos));
}
void Click(QWidget *widget)
{
    ClickAt(widget, widget->rect().center());
}

void ClickRow(TForm1 *f, int row)
{
    ClickAt(f->ListView1->viewport(), f->ListView1->visualRect(f->ListView1->model()->index(row, 0)).center());
}

// A key pressed as the platform delivers it: to the widget with the focus, shortcuts first.
void Press(TForm1 *f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(f->windowHandle(), key, modifiers);
}

void TypeKeys(TForm1 *f, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, f->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The tab's accelerator: Alt with the underlined letter of its caption.
Qt::Key Accelerator(TForm1 *f, QWidget *page)
{
    const QString caption = f->PageControl1->tabText(f->PageControl1->indexOf(page));
    return Qt::Key(QKeySequence::mnemonic(caption)[0].key());
}

void SwitchTab(TForm1 *f, QWidget *page, bool byKey)
{
    if (byKey)
        Press(f, Accelerator(f, page), Qt::AltModifier);
    else
        ClickTab(f, page);
    QCOMPARE(f->PageControl1->currentWidget(), page);
}

// The messenger: another program's window takes the activation, then the user comes back.
void LeaveAndComeBack(TForm1 *f)
{
    QWidget messenger;
    messenger.setWindowTitle(u"Komunikator"_s);
    auto *layout = new QVBoxLayout(&messenger);
    layout->addWidget(new QLineEdit(&messenger));
    messenger.setGeometry(500, 400, 200, 80);
    messenger.show();
    messenger.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&messenger));
    QVERIFY(!f->isActiveWindow());
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
}

} // namespace

class TestWindowFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void comingBack_keepsFocusInTheBox_data();
    void comingBack_keepsFocusInTheBox();
    void comingBack_pasteableTextKeepsItsSelection();
    void pasteableText_enteringSelectsAll_data();
    void pasteableText_enteringSelectsAll();
    void tabSwitch_keepsPickedEntry_data();
    void tabSwitch_keepsPickedEntry();
    void tabSwitch_toBase_focusesList_data();
    void tabSwitch_toBase_focusesList();
};

void TestWindowFocus::initTestCase()
{
    // The focus moves only while the window is active; offscreen the platform fakes that.
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
}

void TestWindowFocus::comingBack_keepsFocusInTheBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");

    // The box holds "opis" with the cursor at its start when the user leaves.
    QTest::newRow("Szukaj, Delete") << u"Edit2"_s << int(Qt::Key_Delete) << u"pis"_s << 0;
    QTest::newRow("Szukaj, End") << u"Edit2"_s << int(Qt::Key_End) << u"opis"_s << 4;
    QTest::newRow("editor box, Delete") << u"Memo2"_s << int(Qt::Key_Delete) << u"pis"_s << 0;
    QTest::newRow("editor box, End") << u"Memo2"_s << int(Qt::Key_End) << u"opis"_s << 4;
}

void TestWindowFocus::comingBack_keepsFocusInTheBox()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, cursor);

    Window w;
    const QList<QByteArray> entries{"pierwszy opis", "drugi opis", "trzeci"};
    TForm1 *f = StartActive(w, entries);
    ClickTab(f, f->TabSheet2);
    auto *target = f->findChild<QWidget *>(box);
    Click(target);
    QCOMPARE(QApplication::focusWidget(), target);
    TypeKeys(f, u"opis"_s);
    Press(f, Qt::Key_Home);
    const QByteArray shown = f->Edit1->Text();

    LeaveAndComeBack(f);
    QCOMPARE(QApplication::focusWidget(), target);
    Press(f, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), target);
    if (auto *edit = qobject_cast<TEdit *>(target)) {
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->cursorPosition(), cursor);
    } else {
        auto *memo = qobject_cast<TMemo *>(target);
        QCOMPARE(DecodeText(memo->Text()), text);
        QCOMPARE(memo->SelStart(), cursor);
    }
    QCOMPARE(BaseEntriesOf(f), entries);
    if (box == u"Edit2"_s && key == Qt::Key_End)
        QCOMPARE(f->Edit1->Text(), shown); // the list's End would have picked the last entry
}

void TestWindowFocus::comingBack_pasteableTextKeepsItsSelection()
{
    Window w;
    TForm1 *f = StartActive(w, {});
    Click(f->Button5); // Wyczyść: an empty description box with the focus
    TypeKeys(f, u"mój opis"_s);
    Click(f->Edit1);
    QCOMPARE(f->Edit1->selectedText(), u"mój opis"_s); // a click selects the whole text
    Press(f, Qt::Key_End);
    QVERIFY(!f->Edit1->hasSelectedText());

    LeaveAndComeBack(f);
    QCOMPARE(QApplication::focusWidget(), f->Edit1);
    QVERIFY(!f->Edit1->hasSelectedText());
}

void TestWindowFocus::pasteableText_enteringSelectsAll_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click") << u"click"_s;
    QTest::newRow("Shift+Tab twice from the description box") << u"backtab"_s;
    QTest::newRow("OK moves the focus there") << u"ok"_s;
}

// However the pasteable-text box is entered, its whole text is selected, ready to be copied.
void TestWindowFocus::pasteableText_enteringSelectsAll()
{
    QFETCH(QString, how);

    Window w;
    TForm1 *f = StartActive(w, {});
    Click(f->Button5); // Wyczyść: an empty description box with the focus
    TypeKeys(f, u"mój opis"_s);
    if (how == u"click") {
        Click(f->Edit1);
    } else if (how == u"backtab") {
        Press(f, Qt::Key_Backtab, Qt::ShiftModifier); // to the tab bar
        Press(f, Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
        Click(f->Button1);
    }
    QCOMPARE(QApplication::focusWidget(), f->Edit1);
    QCOMPARE(f->Edit1->selectedText(), u"mój opis"_s);
}

void TestWindowFocus::tabSwitch_keepsPickedEntry_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("viaSettings");

    QTest::newRow("click on the tab") << false << false;
    QTest::newRow("Alt+P") << true << false;
    QTest::newRow("clicks through the settings tab") << false << true;
    QTest::newRow("Alt+S, Alt+P") << true << true;
}

void TestWindowFocus::tabSwitch_keepsPickedEntry()
{
    QFETCH(bool, byKey);
    QFETCH(bool, viaSettings);

    Window w;
    TForm1 *f = StartActive(w, {"pierwszy", "drugi\nwiersz"});
    Click(f->Button5); // Wyczyść: an empty description box with the focus
    TypeKeys(f, u"mój opis"_s);
    QCOMPARE(f->Edit1->Text(), EncodeText(u"mój opis"_s));

    SwitchTab(f, f->TabSheet2, byKey);
    ClickRow(f, 1);
    QCOMPARE(f->Edit1->Text(), QByteArray("drugi\nwiersz"));
    const QString counters = f->PanelText(0) + f->PanelText(1) + f->PanelText(2);
    SetClipboard(u"przedtem"_s);

    if (viaSettings)
        SwitchTab(f, f->TabSheet3, byKey);
    SwitchTab(f, f->TabSheet1, byKey);
    // The page holds the focus; no box of it was entered.
    QCOMPARE(QApplication::focusWidget(), f->TabSheet1);
    QCOMPARE(f->Edit1->Text(), QByteArray("drugi\nwiersz"));
    QCOMPARE(f->PanelText(0) + f->PanelText(1) + f->PanelText(2), counters);

    Click(f->Button3); // Kopiuj
    QCOMPARE(Clipboard(), u"drugi\nwiersz"_s);
    Click(f->Button6); // Dodaj: the picked entry is in the base already
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"pierwszy", "drugi\nwiersz"}));

    // Entering the description box is what shows the description again.
    Click(f->Memo1);
    QCOMPARE(f->Edit1->Text(), EncodeText(u"mój opis"_s));
}

void TestWindowFocus::tabSwitch_toBase_focusesList_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click on the tab") << false;
    QTest::newRow("Alt+B") << true;
}

void TestWindowFocus::tabSwitch_toBase_focusesList()
{
    QFETCH(bool, byKey);

    Window w;
    TForm1 *f = StartActive(w, {"pierwszy", "drugi"});
    Click(f->Memo1);
    SwitchTab(f, f->TabSheet2, byKey);
    QCOMPARE(QApplication::focusWidget(), f->ListView1);

    // Back on the base tab after a visit to the first one, the search box had the focus last.
    Click(f->Edit2);
    SwitchTab(f, f->TabSheet1, byKey);
    QCOMPARE(QApplication::focusWidget(), f->TabSheet1);
    SwitchTab(f, f->TabSheet2, byKey);
    QCOMPARE(QApplication::focusWidget(), f->ListView1);

    // From the page itself Tab goes on to the page's first control.
    SwitchTab(f, f->TabSheet1, byKey);
    QCOMPARE(QApplication::focusWidget(), f->TabSheet1);
    Press(f, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
}

QTEST_MAIN(TestWindowFocus)
#include "tst_window_focus.moc"
