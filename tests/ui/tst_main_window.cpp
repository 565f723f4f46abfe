// The window's controls: places, sizes, captions, hints and tab order as the user sees them.
#include "window_driver.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

// Starts the real form and compares what its widgets report with fixed expected values: geometry,
// captions, tooltips, list contents, menu entries and the path of the Tab key. Every test function
// creates its own Window and takes the form from Start(), so each check begins with a freshly
// started form. The two data-driven tests get their rows from the function with the same name plus
// _data, which Qt Test runs first; the test body then runs once per row. Widgets in those rows are
// looked up by object name, so renaming a control breaks its row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void controls_data();
    void controls();
    void tabs();
    void statusPanels();
    void lists();
    void contextMenu();
    void tabOrder_data();
    void tabOrder();
};

void TestMainWindow::window()
{
    Window w;
    TForm1 *f = w.Start();
    QCOMPARE(f->windowTitle(), QStringLiteral("Tolvan"));
    QCOMPARE(f->size(), QSize(344, 338));
    QCOMPARE(f->minimumSize(), f->maximumSize()); // not resizable
    QVERIFY(!(f->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Retries while events are processed, because a plain check right after Start() could come
    // before the icon is set.
    QTRY_VERIFY(!f->windowIcon().isNull()); // set once the window has been drawn
    // QFont gives -1 here when the size was set in points, so this also requires a size set in
    // pixels.
    QCOMPARE(f->font().pixelSize(), 11);
    // The pictures and the buttons' icons are read from the program's own images.
    for (QLabel *picture : {f->Image1, f->Image2, f->Image3})
        QCOMPARE(picture->pixmap().deviceIndependentSize(), QSizeF(32, 32));
    for (QPushButton *button : {f->BitBtn1, f->BitBtn2})
        QVERIFY(!button->icon().isNull());
    QVERIFY(!f->windowIcon().availableSizes().isEmpty());
}

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    // Position is relative to the parent widget, which is why Label1 and Label4 can both sit at
    // 16,8. For labels, check boxes and radio buttons the width is a minimum: with 79 expected, a
    // size hint of 90 requires 90, while a hint of 70 still requires 79.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");

    // The name serves both as the row's tag in the test output and as the object name to look up.
    // Leaving out the hint does not skip the tooltip check; it requires an empty tooltip.
    auto row = [](const char *name, QRect geometry, const QString &text, const QString &hint = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << geometry << text << hint;
    };
    row("Edit1", {4, 292, 335, 21}, {}, QStringLiteral("Ten tekst wklej do komunikatora, aby mieć pionowy opis"));
    // An empty text means that no caption is compared, as needed for controls that are neither
    // buttons nor labels.
    row("PageControl1", {4, 4, 336, 282}, {});
    row("StatusBar1", {0, 317, 344, 21}, {});
    row("Label1", {16, 8, 79, 13}, QStringLiteral("Wpisz swój opis:"));
    row("Memo1", {8, 24, 313, 162}, {});
    row("Label20", {16, 198, 55, 13}, QStringLiteral("Styl tekstu:"));
    row("ComboBox2", {77, 194, 106, 21}, {});
    row("Label6", {192, 198, 57, 13}, QStringLiteral("Dodaj znak:"));
    row("ComboBox1", {255, 194, 40, 21}, {});
    row("sbZnak", {300, 194, 21, 21}, {}, QStringLiteral("Naciśnij, aby dodać znak"));
    row("Button1", {8, 222, 75, 25}, QStringLiteral("&OK"), QStringLiteral("Przerób opis na gotowy do wklejenia"));
    row("Button3", {87, 222, 75, 25}, QStringLiteral("&Kopiuj"), QStringLiteral("Kopiuj tekst do schowka"));
    row("Button5", {167, 222, 75, 25}, QStringLiteral("&Wyczyść"), QStringLiteral("Wyczyść pole opisu"));
    row("Button6", {246, 222, 75, 25}, QStringLiteral("&Dodaj"), QStringLiteral("Dodaj opis do bazy opisów"));
    row("Label4", {16, 8, 62, 13}, QStringLiteral("Lista opisów:"));
    row("ListView1", {8, 24, 312, 106}, {});
    row("Label7", {15, 143, 35, 13}, QStringLiteral("Szukaj:"));
    row("Edit2", {56, 140, 161, 21}, {});
    row("Label19", {232, 143, 62, 13}, QStringLiteral("Ilośc opisów:"));
    row("Memo2", {8, 170, 230, 72}, {});
    row("BitBtn1", {248, 170, 72, 32}, QStringLiteral("&Dodaj"), QStringLiteral("Dodaj opis do bazy"));
    row("BitBtn2", {248, 210, 72, 32}, QStringLiteral("&Usuń"), QStringLiteral("Usuń opis z bazy"));
    row("cbAutoCopy", {82, 35, 129, 17}, QStringLiteral("&Kopiuj opis do schowka"));
    row("cbAutoAdd", {82, 58, 113, 17}, QStringLiteral("&Dodaj opis do bazy"));
    row("cbClose", {82, 80, 97, 17}, QStringLiteral("Z&amknij program"));
    row("cbClean", {82, 104, 97, 17}, QStringLiteral("&Czyść pole opisu"));
    row("cbNotAdd", {82, 127, 193, 17}, QStringLiteral("&Nie dodawaj opisu, gdy już istnieje"));
    row("Panel2", {64, 156, 233, 76}, {});
    row("rbGG", {16, 24, 153, 17}, QStringLiteral("Limit do 70 znaków (sieć &GG)"));
    row("rbTlen", {16, 47, 177, 17}, QStringLiteral("Limit do 100 znaków (sieć &Tlen)"));
    row("cbLimit", {82, 150, 79, 17}, QStringLiteral("Limit znaków"));
    row("lTolvan2", {83, 25, 232, 59}, QStringLiteral("Tolvan"));
    row("Label17", {80, 90, 232, 13}, QStringLiteral("Wersja 1.4"));
    row("lTolvan1", {80, 22, 232, 59}, QStringLiteral("Tolvan"));
    row("Panel1", {16, 136, 296, 101}, {});
    row("Label9", {64, 16, 36, 13}, QStringLiteral("Autor:"));
    row("Label2", {64, 32, 36, 13}, QStringLiteral("E-Mail:"));
}

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, hint);

    Window w;
    TForm1 *f = w.Start();
    // The search goes through all descendants, so controls on tab pages that are not current are
    // found too.
    auto *widget = f->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->pos(), geometry.topLeft());
    QCOMPARE(widget->height(), geometry.height());
    // Captions are never cut: a control only grows where its text needs more room.
    if (qobject_cast<QLabel *>(widget) || qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget))
        QCOMPARE(widget->width(), qMax(geometry.width(), widget->sizeHint().width()));
    else
        QCOMPARE(widget->width(), geometry.width());
    // Only buttons and labels have a text() that is read here. A row with a caption for another
    // kind of widget would end in a null QLabel pointer below.
    if (!text.isEmpty()) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            QCOMPARE(button->text(), text);
        else
            QCOMPARE(qobject_cast<QLabel *>(widget)->text(), text);
    }
    QCOMPARE(widget->toolTip(), hint);
}

void TestMainWindow::tabs()
{
    Window w;
    TForm1 *f = w.Start();
    const QStringList captions{QStringLiteral("O&pis"), QStringLiteral("&Baza opisów"), QStringLiteral("U&stawienia"),
                               QStringLiteral("O P&rogramie")};
    QCOMPARE(f->PageControl1->count(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f->PageControl1->tabText(i), captions[i]);
        QVERIFY(!f->PageControl1->tabIcon(i).isNull());
    }
    QCOMPARE(f->PageControl1->currentIndex(), 0);
    // The accelerator letter switches the tab.
    QTest::keyClick(f, Qt::Key_S, Qt::AltModifier);
    // The S comes from "U&stawienia", the third caption, so page index 2 has to become current.
    QCOMPARE(f->PageControl1->currentWidget(), f->TabSheet3);
}

void TestMainWindow::statusPanels()
{
    Window w;
    TForm1 *f = w.Start();
    const int widths[4] = {90, 80, 70, 50};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f->StatusPanels[i]->width(), widths[i]);
    QCOMPARE(f->PanelText(3), QString());
    // Tested as a bit, since the alignment value can also carry a vertical flag.
    QVERIFY(f->StatusPanels[3]->alignment() & Qt::AlignRight);
}

void TestMainWindow::lists()
{
    Window w;
    TForm1 *f = w.Start();
    QCOMPARE(f->ComboBox2->count(), 8);
    QCOMPARE(f->ComboBox2->itemText(0), QStringLiteral("DUŻE LITERY"));
    QCOMPARE(f->ComboBox2->itemText(7), QStringLiteral("Ďâšžkî"));
    // As many visible rows as there are items, so the open list needs no scrolling. Qt's default
    // is 10, so the 29 rows of ComboBox1 below must be set explicitly.
    QCOMPARE(f->ComboBox2->maxVisibleItems(), 8);
    QVERIFY(!f->ComboBox2->isEditable());
    QCOMPARE(f->ComboBox1->count(), 29);
    QCOMPARE(f->ComboBox1->itemText(2), QStringLiteral("™"));
    QCOMPARE(f->ComboBox1->maxVisibleItems(), 29);
    QVERIFY(!f->ComboBox1->isEditable());
    // Without a focus policy the button leaves the focus where it was when pressed, and Tab skips
    // it, in line with the "description" chain in tabOrder_data().
    QCOMPARE(f->sbZnak->focusPolicy(), Qt::NoFocus);
}

void TestMainWindow::contextMenu()
{
    Window w;
    TForm1 *f = w.Start();
    const QList<QAction *> actions = f->PopupMenu1->actions();
    // Seven commands and two separators. A mismatch ends the test here, which keeps the indexing
    // in the loop below within range.
    QCOMPARE(actions.size(), 9);
    // This list and the next two are parallel: entry i of each describes action i, so a new menu
    // entry needs a line in all three and a higher count.
    const QStringList names{
        QStringLiteral("Usu1"),  QStringLiteral("Usuwszystkie1"),     QStringLiteral("N1"),
        QStringLiteral("Zmie1"), QStringLiteral("Przeniewgre1"),      QStringLiteral("Przeniewd1"),
        QStringLiteral("N2"),    QStringLiteral("Zaznaczwszystkie1"), QStringLiteral("Kopiujdoschowka1")};
    // An empty caption marks a separator, here at indexes 2 and 6.
    const QStringList captions{QStringLiteral("&Usuń"),
                               QStringLiteral("Usuń &wszystkie"),
                               QString(),
                               QStringLiteral("Z&mień"),
                               QStringLiteral("Przenieś w &góre"),
                               QStringLiteral("Przenieś w &dół"),
                               QString(),
                               QStringLiteral("&Zaznacz wszystkie"),
                               QStringLiteral("&Kopiuj do schowka")};
    // In Qt, Key_Enter is the keypad key and Key_Return the main one, so the two are not
    // interchangeable here. Separators must have an empty shortcut.
    const QList<QKeySequence> keys{Qt::Key_Delete,        Qt::CTRL | Qt::Key_Delete, {}, Qt::Key_Enter,
                                   Qt::CTRL | Qt::Key_Up, Qt::CTRL | Qt::Key_Down,   {}, Qt::CTRL | Qt::Key_A,
                                   Qt::CTRL | Qt::Key_C};
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(actions[i]->objectName(), names[i]);
        QCOMPARE(actions[i]->isSeparator(), captions[i].isEmpty());
        if (!actions[i]->isSeparator())
            QCOMPARE(actions[i]->text(), captions[i]);
        QCOMPARE(actions[i]->shortcut(), keys[i]);
    }
}

void TestMainWindow::tabOrder_data()
{
    QTest::addColumn<QStringList>("chain");
    // The order is not left to right: ComboBox1 at x 255 comes before ComboBox2 at x 77. Memo1 at
    // the head also means that Tab must leave the memo instead of being typed into it.
    QTest::newRow("description") << QStringList{
        QStringLiteral("Memo1"),   QStringLiteral("ComboBox1"), QStringLiteral("ComboBox2"), QStringLiteral("Button1"),
        QStringLiteral("Button3"), QStringLiteral("Button5"),   QStringLiteral("Button6")};
    QTest::newRow("base") << QStringList{QStringLiteral("ListView1"), QStringLiteral("Edit2"), QStringLiteral("Memo2"),
                                         QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2")};
    // Of the two radio buttons only rbGG is a stop; the next Tab must go straight to cbLimit, past
    // rbTlen.
    QTest::newRow("settings") << QStringList{
        QStringLiteral("cbAutoCopy"), QStringLiteral("cbAutoAdd"), QStringLiteral("cbClose"), QStringLiteral("cbClean"),
        QStringLiteral("cbNotAdd"),   QStringLiteral("rbGG"),      QStringLiteral("cbLimit")};
}

void TestMainWindow::tabOrder()
{
    QFETCH(QStringList, chain);
    Window w;
    TForm1 *f = w.Start();
    auto *first = f->findChild<QWidget *>(chain.first());
    // A widget on a hidden page cannot take the focus, so its page is brought up first. This
    // relies on the chain's first widget being a direct child of the page.
    f->PageControl1->setCurrentWidget(first->parentWidget());
    first->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), first);
    // Starts at 1 because the first widget already has the focus; seven names take six key
    // presses. Where Tab goes after the last name is not checked.
    for (int i = 1; i < chain.size(); ++i) {
        // The key goes to whichever widget has the focus now, so each step continues from where
        // the previous one landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), chain[i]);
    }
}

// Supplies main() with the application object. The moc include after it is needed because a
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
