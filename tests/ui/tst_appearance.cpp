// The window as the user sees it under the desktop's look: whatever platform theme, style, colour scheme
// and screen scale the test runs under (CTest runs it under several), every caption is drawn whole in
// the room it gets and every text stands out from its background by at least 4.5:1. Colours and text are
// read from the pixels the window paints, so the test holds for any style on any system.
#include "window_driver.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <memory>

namespace {

constexpr double kReadable = 4.5;

// WCAG 2's contrast of two colours, written out here once more so that the program's own is checked.
double Contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
    };
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A caption as the user reads it: "&" marks the accelerator and is not shown, "&&" shows one.
QString Shown(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

// One text of the window: the control that draws it, the area it is painted in (control coordinates),
// and the width it needs against the width the style lays it out in.
struct Text
{
    QString name;
    QWidget *widget = nullptr;
    QRect area;
    QString shown;
    int needed = 0;
    int given = 0;
};

// A box's or a list line's text, whatever it is: only its colours are read.
Text Area(const QString &name, QWidget *widget, const QRect &area)
{
    Text text;
    text.name = name;
    text.widget = widget;
    text.area = area;
    return text;
}

// What the window paints of a text: where its glyphs are, and their colour against the background.
struct Ink
{
    QRectF box;   // the glyphs' bounding box, in control coordinates
    QRect pixels; // the same in the screen's pixels
    QColor text;
    QColor background;
    double contrast = 0;
};

// The widget's text in black, then in white: the pixels that change are the glyphs, and how much they
// change is how much of the pixel the glyph covers. From that and the pixel as normally painted follows
// the colour the text is drawn in, even where every pixel of a thin glyph is partly covered.
Ink PaintedInk(TForm1 *form, QWidget *widget, const QRect &area)
{
    const QRect inForm = QRect(widget->mapTo(form, area.topLeft()), area.size()).intersected(form->rect());
    auto grab = [&] { return form->grab(inForm).toImage().convertToFormat(QImage::Format_RGB32); };
    const bool ownPalette = widget->testAttribute(Qt::WA_SetPalette);
    const QPalette original = widget->palette();
    auto recoloured = [&](const QColor &colour) {
        QPalette palette = original;
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::HighlightedText})
            palette.setColor(role, colour);
        widget->setPalette(palette);
        return grab();
    };
    const QImage normal = grab();
    const QImage black = recoloured(Qt::black);
    const QImage white = recoloured(Qt::white);
    widget->setPalette(ownPalette ? original : QPalette());

    Ink ink;
    const qreal scale = normal.devicePixelRatio();
    QRect box;
    double bestCover = 0;
    QPoint best;
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
            const QRgb b = black.pixel(x, y);
            const QRgb w = white.pixel(x, y);
            const int least = std::min({qRed(w) - qRed(b), qGreen(w) - qGreen(b), qBlue(w) - qBlue(b)});
            if (least <= 16)
                continue;
            box |= QRect(x, y, 1, 1);
            if (least > bestCover) {
                bestCover = least;
                best = QPoint(x, y);
            }
        }
    if (box.isEmpty())
        return ink;
    ink.pixels = box;
    ink.box = QRectF(QPointF(box.topLeft()) / scale, QSizeF(box.size()) / scale).translated(area.topLeft());

    // painted = background + cover * (text - background), and the black render is background * (1 - cover).
    const QRgb p = normal.pixel(best), b = black.pixel(best), w = white.pixel(best);
    auto channel = [](int painted, int onBlack, int onWhite) {
        const double cover = (onWhite - onBlack) / 255.0;
        return std::clamp(int(std::lround((painted - onBlack) / cover)), 0, 255);
    };
    ink.text = QColor(channel(qRed(p), qRed(b), qRed(w)), channel(qGreen(p), qGreen(b), qGreen(w)),
                      channel(qBlue(p), qBlue(b), qBlue(w)));

    // The background is the colour met most often around the glyphs, where no glyph is.
    QHash<QRgb, int> seen;
    const QRect around = box.adjusted(-2, -2, 2, 2).intersected(normal.rect());
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (black.pixel(x, y) == white.pixel(x, y))
                ++seen[normal.pixel(x, y)];
    QRgb background = normal.pixel(around.topLeft());
    int most = 0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    ink.background = QColor(background);
    ink.contrast = Contrast(ink.text, ink.background);
    return ink;
}

// The size of the glyphs, in the screen's pixels, of the text drawn whole in the font at that scale.
QSize WholeText(const QFont &font, const QString &text, qreal scale)
{
    const QFontMetrics metrics(font);
    const QSize room(metrics.horizontalAdvance(text) + 4 * metrics.height(), 3 * metrics.height());
    QImage image(room * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(2 * metrics.height(), 2 * metrics.height()), text);
    painter.end();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) < 240)
                box |= QRect(x, y, 1, 1);
    return box.size();
}

// Reaches the style options that Qt's widgets fill in for their own drawing.
struct TabBarAccess : QTabBar
{
    using QTabBar::initStyleOption;
};
struct CheckBoxAccess : QCheckBox
{
    using QCheckBox::initStyleOption;
};
struct RadioButtonAccess : QRadioButton
{
    using QRadioButton::initStyleOption;
};
struct PushButtonAccess : QPushButton
{
    using QPushButton::initStyleOption;
};

// Every caption shown on the page (or, for the window itself, on the tab bar and the status bar), with
// the room the style lays it out in.
QList<Text> Captions(TForm1 *form, QWidget *page)
{
    QList<Text> texts;
    auto advance = [](QWidget *widget, const QString &text) { return widget->fontMetrics().horizontalAdvance(text); };
    if (page == form) {
        QTabBar *bar = form->PageControl1->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            QStyleOptionTab option;
            (bar->*(&TabBarAccess::initStyleOption))(&option, i);
            const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            const QString shown = Shown(bar->tabText(i));
            // A tab beyond the bar's end is cut as a whole.
            const int past = std::max(0, bar->tabRect(i).right() - bar->rect().right());
            texts.append({QStringLiteral("tab %1").arg(i), bar, bar->tabRect(i), shown, advance(bar, shown),
                          room.width() - past});
        }
        for (QLabel *panel : form->StatusPanels)
            if (!panel->text().isEmpty())
                texts.append({panel->objectName(), panel, panel->rect(), panel->text(), panel->sizeHint().width(),
                              panel->width()});
        return texts;
    }
    const QList<QWidget *> widgets = page->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(page))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty()) {
            texts.append(
                {label->objectName(), label, label->rect(), label->text(), label->sizeHint().width(), label->width()});
        } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
            QStyleOptionButton option;
            (box->*(&CheckBoxAccess::initStyleOption))(&option);
            const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            const QString shown = Shown(box->text());
            texts.append({box->objectName(), box, room, shown, advance(box, shown), room.width()});
        } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
            QStyleOptionButton option;
            (radio->*(&RadioButtonAccess::initStyleOption))(&option);
            const QRect room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            const QString shown = Shown(radio->text());
            texts.append({radio->objectName(), radio, room, shown, advance(radio, shown), room.width()});
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            QStyleOptionButton option;
            (button->*(&PushButtonAccess::initStyleOption))(&option);
            const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QString shown = Shown(button->text());
            // The picture stands before the caption, 4 pixels apart, as Qt's styles lay them out.
            const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            texts.append(
                {button->objectName(), button, button->rect(), shown, advance(button, shown) + picture, room.width()});
        } else if (auto *tool = qobject_cast<QToolButton *>(widget); tool && !tool->text().isEmpty()) {
            texts.append(
                {tool->objectName(), tool, tool->rect(), tool->text(), advance(tool, tool->text()), tool->width()});
        }
    }
    return texts;
}

// A window with a base, a description and a last special character, so that every control shows text.
TForm1 *StartFilled(Window &w)
{
    w.data.writeFile(QStringLiteral("opisy.txt"), BaseFile({bytes("Dzi\xB9 jest pi\xEAknie\ni s\xB3onecznie"),
                                                            bytes("Kto rano wstaje"), bytes("Cisza przed burz\xB9")}));
    w.data.writeFile(QStringLiteral("conf.ini"), bytes("[Char]\r\nLastString=\x99\r\nLastIndex=2\r\n"
                                                       "[Status]\r\nRowsCount=2\r\n0=M\xF3j opis\r\n1=w kilku\r\n"));
    return w.Start();
}

QString Describe(const Text &text, const Ink &ink)
{
    return QStringLiteral("%1 \"%2\": needs %3, laid out in %4; glyphs drawn %5 x %6 pixels, text %7 on %8 (%9:1)")
        .arg(text.name, text.shown)
        .arg(text.needed)
        .arg(text.given)
        .arg(ink.pixels.width())
        .arg(ink.pixels.height())
        .arg(ink.text.name(), ink.background.name())
        .arg(ink.contrast, 0, 'f', 2);
}

QWidget *Page(TForm1 *form, const QString &name)
{
    return name == QLatin1String("window") ? static_cast<QWidget *>(form) : form->findChild<QWidget *>(name);
}

// The tab that holds the page is shown (by a click on its tab, as the user does).
void ShowPage(TForm1 *form, QWidget *page)
{
    if (page == form)
        return;
    ClickTab(form, page);
    QCOMPARE(form->PageControl1->currentWidget(), page);
    // No control's focus frame over a caption.
    form->setFocus(Qt::OtherFocusReason);
}

} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fonts();
    void captionsWhole_data();
    void captionsWhole();
    void textContrast_data();
    void textContrast();
    void aboutName();
    void searchFindingNothing();
    void schemeChangedWhileRunning();
    void sharpPictures();
    void firstStartFits();
};

void TestAppearance::initTestCase()
{
    // The theme asked for is the one in force (Qt goes on without a theme it cannot load).
    if (qgetenv("QT_QPA_PLATFORMTHEME") == "qt6ct")
        QCOMPARE(QApplication::style()->name(), QStringLiteral("qt6ct-style"));
    if (const QString scheme = qEnvironmentVariable("TOLVAN_TEST_QT6CT_COLORS"); !scheme.isEmpty()) {
        QFile file(scheme);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(scheme));
        // The scheme's colours in QPalette's order of roles; the window's is the eleventh.
        const QByteArray all = file.readAll();
        const int from = all.indexOf("active_colors=") + 14;
        const QList<QByteArray> colours = all.mid(from, all.indexOf('\n', from) - from).split(',');
        QVERIFY(colours.size() > QPalette::Window);
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 QColor(QString::fromLatin1(colours[QPalette::Window].trimmed())));
    }
    // What the run is about, for the log: the desktop's style, theme, scheme and scale.
    const QPalette palette = QApplication::palette();
    qInfo("platform %s, theme %s, style %s, scale %.2f, window %s, text %s", qPrintable(QApplication::platformName()),
          qgetenv("QT_QPA_PLATFORMTHEME").constData(), qPrintable(QApplication::style()->name()),
          QGuiApplication::primaryScreen()->devicePixelRatio(), qPrintable(palette.color(QPalette::Window).name()),
          qPrintable(palette.color(QPalette::WindowText).name()));
}

void TestAppearance::fonts()
{
    // The platform theme may give the application a font of its own; the window keeps 11-pixel Tahoma.
    Window w;
    TForm1 *f = StartFilled(w);
    const bool tahoma = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    QStringList wrong;
    for (const QString &page : {QStringLiteral("window"), QStringLiteral("TabSheet1"), QStringLiteral("TabSheet2"),
                                QStringLiteral("TabSheet3"), QStringLiteral("TabSheet4")})
        for (const Text &text : Captions(f, Page(f, page))) {
            if (text.widget == f->lTolvan1 || text.widget == f->lTolvan2)
                continue; // the name has a font of its own
            const QFontInfo font(text.widget->font());
            if (font.pixelSize() != 11 || (tahoma && font.family() != QLatin1String("Tahoma")))
                wrong << QStringLiteral("%1: %2 %3 px").arg(text.name, font.family()).arg(font.pixelSize());
        }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestAppearance::captionsWhole_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("tabs and status bar") << QStringLiteral("window");
    QTest::newRow("description") << QStringLiteral("TabSheet1");
    QTest::newRow("base") << QStringLiteral("TabSheet2");
    QTest::newRow("settings") << QStringLiteral("TabSheet3");
    QTest::newRow("about") << QStringLiteral("TabSheet4");
}

void TestAppearance::captionsWhole()
{
    QFETCH(QString, page);
    Window w;
    TForm1 *f = StartFilled(w);
    QWidget *shown = Page(f, page);
    ShowPage(f, shown);
    const QList<Text> texts = Captions(f, shown);
    QVERIFY(!texts.isEmpty());
    QStringList cut;
    for (const Text &text : texts) {
        // The name on the About tab is two labels, one over the other; the one on top is read here.
        if (text.widget == f->lTolvan2)
            continue;
        const Ink ink = PaintedInk(f, text.widget, text.area);
        // As laid out by the style, and as painted: glyphs clipped off leave the drawn text smaller than the
        // font draws it whole (two pixels allowed for where the glyphs' smoothed edges fall).
        const QSize whole = WholeText(text.widget->font(), text.shown, f->devicePixelRatioF());
        const bool painted =
            !ink.box.isEmpty() && ink.pixels.width() >= whole.width() - 2 && ink.pixels.height() >= whole.height() - 2;
        if (text.needed > text.given || !painted)
            cut << Describe(text, ink) + QStringLiteral(", whole %1 x %2").arg(whole.width()).arg(whole.height());
    }
    qInfo("%lld of %lld captions cut", qint64(cut.size()), qint64(texts.size()));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

void TestAppearance::textContrast_data()
{
    captionsWhole_data();
    QTest::newRow("description's boxes") << QStringLiteral("description boxes");
    QTest::newRow("base's boxes and list") << QStringLiteral("base boxes");
}

void TestAppearance::textContrast()
{
    QFETCH(QString, page);
    Window w;
    TForm1 *f = StartFilled(w);
    QList<Text> texts;
    if (page == QLatin1String("description boxes")) {
        ShowPage(f, f->TabSheet1);
        Click(f->Button1); // the pasteable text into Edit1
        f->setFocus(Qt::OtherFocusReason);
        for (QWidget *box : std::initializer_list<QWidget *>{f->Memo1, f->ComboBox1, f->Edit1})
            texts.append(Area(box->objectName(), box, box->rect()));
    } else if (page == QLatin1String("base boxes")) {
        // The list with an entry picked (found by a search) and another not, and the boxes that show it.
        ShowPage(f, f->TabSheet2);
        Type(f->Edit2, QStringLiteral("Kto"));
        QVERIFY(f->Base->Selected(1));
        f->setFocus(Qt::OtherFocusReason);
        QWidget *viewport = f->ListView1->viewport();
        for (int row : {0, 1}) {
            const QRect line = f->ListView1->visualRect(f->ListView1->model()->index(row, 0));
            texts.append(Area(QStringLiteral("ListView1 row %1").arg(row), f->ListView1,
                              QRect(viewport->mapTo(f->ListView1, line.topLeft()), line.size())));
        }
        for (QWidget *box : std::initializer_list<QWidget *>{f->Edit2, f->Memo2, f->Edit1})
            texts.append(Area(box->objectName(), box, box->rect()));
    } else {
        ShowPage(f, Page(f, page));
        texts = Captions(f, Page(f, page));
    }
    double lowest = 21;
    QStringList faint;
    for (const Text &text : texts) {
        if (text.widget == f->lTolvan1 || text.widget == f->lTolvan2)
            continue; // the name in its fixed colours: aboutName
        const Ink ink = PaintedInk(f, text.widget, text.area);
        QVERIFY2(!ink.box.isEmpty(), qPrintable(text.name + QStringLiteral(": no text painted")));
        lowest = std::min(lowest, ink.contrast);
        if (ink.contrast < kReadable)
            faint << Describe(text, ink);
    }
    qInfo("lowest contrast %.2f:1", lowest);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("\n"))));
}

void TestAppearance::aboutName()
{
    // The name keeps its two fixed blues: the light one over the dark one, three pixels up and left. It reads
    // where one of them stands out from the page: the dark one on a light page, the light one on a dark one.
    Window w;
    TForm1 *f = StartFilled(w);
    ShowPage(f, f->TabSheet4);
    const Ink front = PaintedInk(f, f->lTolvan1, f->lTolvan1->rect());
    const Ink shadow = PaintedInk(f, f->lTolvan2, f->lTolvan2->rect());
    QVERIFY(!front.box.isEmpty());
    QVERIFY(!shadow.box.isEmpty());
    const double best = std::max(front.contrast, Contrast(shadow.text, front.background));
    qInfo("name: %s and %s on %s, %.2f:1", qPrintable(front.text.name()), qPrintable(shadow.text.name()),
          qPrintable(front.background.name()), best);
    QVERIFY2(best >= kReadable, qPrintable(QString::number(best)));
}

void TestAppearance::searchFindingNothing()
{
    // The search box turns light red when the search finds nothing; its text stays readable on it.
    Window w;
    TForm1 *f = StartFilled(w);
    ShowPage(f, f->TabSheet2);
    const QPalette before = f->Edit2->palette();
    Type(f->Edit2, QStringLiteral("nic takiego"));
    f->setFocus(Qt::OtherFocusReason);
    const Ink ink = PaintedInk(f, f->Edit2, f->Edit2->rect());
    qInfo("search box finding nothing: %s on %s, %.2f:1", qPrintable(ink.text.name()),
          qPrintable(ink.background.name()), ink.contrast);
    QCOMPARE(ink.background, QColor(255, 125, 125));
    QVERIFY2(ink.contrast >= kReadable, qPrintable(QString::number(ink.contrast)));
    // Emptied, the box has the scheme's colours again.
    f->Edit2->selectAll();
    QTest::keyClick(f->Edit2, Qt::Key_Backspace);
    QCOMPARE(f->Edit2->text(), QString());
    QCOMPARE(f->Edit2->palette().color(QPalette::Base), before.color(QPalette::Base));
    QCOMPARE(f->Edit2->palette().color(QPalette::Text), before.color(QPalette::Text));
}

void TestAppearance::schemeChangedWhileRunning()
{
    // The desktop switches to a dark scheme while the program runs (qt6ct and KDE apply it at once): the
    // link and the red search box's text read in the new colours.
    Window w;
    TForm1 *f = StartFilled(w);
    ShowPage(f, f->TabSheet2);
    Type(f->Edit2, QStringLiteral("nic takiego"));
    f->setFocus(Qt::OtherFocusReason);
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(0x2a, 0x2a, 0x2e));
        dark.setColor(group, QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
        dark.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x20));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(group, role, QColor(0xf0, 0xf0, 0xf0));
        dark.setColor(group, QPalette::Link, QColor(0x10, 0x50, 0xa0));
    }
    QApplication::setPalette(dark);
    const Ink search = PaintedInk(f, f->Edit2, f->Edit2->rect());
    ShowPage(f, f->TabSheet4);
    const Ink link = PaintedInk(f, f->Label12, f->Label12->rect());
    QApplication::setPalette(light);
    QCOMPARE(search.background, QColor(255, 125, 125));
    QVERIFY2(search.contrast >= kReadable, qPrintable(QString::number(search.contrast)));
    QVERIFY2(link.contrast >= kReadable, qPrintable(QString::number(link.contrast)));
}

void TestAppearance::sharpPictures()
{
    // On a scaled screen a picture has as many pixels of its own as the screen gives it: nothing drawn
    // from a smaller image stretched.
    Window w;
    TForm1 *f = StartFilled(w);
    const qreal scale = f->windowHandle()->devicePixelRatio();
    QStringList blurred;
    for (QLabel *picture : {f->Image1, f->Image2, f->Image3}) {
        const QPixmap pixmap = picture->pixmap();
        if (pixmap.devicePixelRatio() != scale || pixmap.width() < std::ceil(picture->width() * scale))
            blurred << QStringLiteral("%1: %2 pixels at %3")
                           .arg(picture->objectName())
                           .arg(pixmap.width())
                           .arg(pixmap.devicePixelRatio());
    }
    auto check = [&](const QString &name, const QIcon &icon, const QSize &size) {
        const QSize needed(std::ceil(size.width() * scale), std::ceil(size.height() * scale));
        bool own = false;
        for (const QSize &available : icon.availableSizes())
            own = own || available.width() >= needed.width();
        if (!own)
            blurred << QStringLiteral("%1: no image of %2 pixels").arg(name).arg(needed.width());
    };
    for (int i = 0; i < f->PageControl1->count(); ++i)
        check(QStringLiteral("tab %1").arg(i), f->PageControl1->tabIcon(i), f->PageControl1->iconSize());
    for (QPushButton *button : {f->BitBtn1, f->BitBtn2})
        check(button->objectName(), button->icon(), button->iconSize());
    QVERIFY2(blurred.isEmpty(), qPrintable(blurred.join(QStringLiteral("; "))));
}

void TestAppearance::firstStartFits()
{
    // No position saved: the window goes to 200, 200 where it fits there, otherwise inside the screen's
    // available area (a 1366 x 768 screen at 150 % is 911 x 512).
    Window w;
    TForm1 *f = w.Start();
    const QRect available = f->screen()->availableGeometry();
    const QRect frame = f->frameGeometry();
    const QSize needs(f->width(), f->height() + std::max(24, frame.height() - f->height()));
    if (needs.width() <= available.width() - 200 && needs.height() <= available.height() - 200) {
        QCOMPARE(frame.topLeft(), QPoint(200, 200));
    } else {
        QVERIFY2(available.contains(frame.topLeft()),
                 qPrintable(QStringLiteral("%1, %2").arg(frame.x()).arg(frame.y())));
        if (needs.width() <= available.width())
            QVERIFY(frame.left() + needs.width() <= available.right() + 1);
        if (needs.height() <= available.height())
            QVERIFY(frame.top() + needs.height() <= available.bottom() + 1);
    }
}

int main(int argc, char **argv)
{
    // The desktop's settings are read from XDG_CONFIG_HOME when the application starts: a folder of the
    // test's own, never the user's. TOLVAN_TEST_QT6CT_COLORS names a colour scheme of qt6ct's for it.
    TempDataFolder desktop;
    if (const QString scheme = qEnvironmentVariable("TOLVAN_TEST_QT6CT_COLORS"); !scheme.isEmpty()) {
        QDir().mkpath(desktop.configHome() + QStringLiteral("/qt6ct"));
        QFile conf(desktop.configHome() + QStringLiteral("/qt6ct/qt6ct.conf"));
        if (!conf.open(QIODevice::WriteOnly))
            return 1;
        conf.write("[Appearance]\ncustom_palette=true\ncolor_scheme_path=" + QFile::encodeName(scheme) + '\n');
    }
    QApplication app(argc, argv);
    TestAppearance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appearance.moc"
