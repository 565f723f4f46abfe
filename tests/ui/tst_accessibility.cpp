// What a screen reader finds in the window: a name on every control the keyboard reaches, on every
// tab, the labels beside the boxes and lists, the hints as descriptions, and sbZnak's name following
// the character it inserts.
#include "window_driver.h"

#include <QAccessible>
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

void ClickTab(TForm1 *form, int index)
{
    QTabBar *bar = form->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QTRY_COMPARE(form->PageControl1->currentIndex(), index);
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
};

void TestAccessibility::everyFocusableControlNamed_onEveryTab()
{
    Window w;
    TForm1 *f = w.Start();
    // A base entry, so that the list has a row to walk.
    Type(f->Memo1, u"raz\ndwa"_s);
    Click(f->Button6);
    for (int tab = 0; tab < f->PageControl1->count(); ++tab) {
        ClickTab(f, tab);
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

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
