// The look Qt takes from the system for the window: the Qt it runs on, the style and the colour scheme.
// Under Wine, scripts/windows.sh says what each prefix must give (TOLVAN_EXPECT_QT, TOLVAN_EXPECT_STYLE,
// TOLVAN_EXPECT_SCHEME: a Windows 10 prefix the windowsvista style and light colours, a Windows 11 one with
// the apps' dark mode the windows11 style and dark colours); without them only what the system gives is
// checked against itself.
#include "window_driver.h"

#include <QOperatingSystemVersion>
#include <QStyle>
#include <QStyleHints>

namespace {

QString Expected(const char *name)
{
    return qEnvironmentVariable(name);
}

QString Described(const QColor &c)
{
    return c.name() + QStringLiteral(" (lightness %1)").arg(c.lightness());
}

// Dark colours: the background darker than the text drawn on it, both for the window and for the boxes.
bool PaintsDark(const QPalette &p)
{
    return p.color(QPalette::Window).lightness() < 128 && p.color(QPalette::Base).lightness() < 128 &&
           p.color(QPalette::WindowText).lightness() > p.color(QPalette::Window).lightness() &&
           p.color(QPalette::Text).lightness() > p.color(QPalette::Base).lightness();
}

bool PaintsLight(const QPalette &p)
{
    return p.color(QPalette::Window).lightness() >= 128 && p.color(QPalette::Base).lightness() >= 128 &&
           p.color(QPalette::WindowText).lightness() < p.color(QPalette::Window).lightness() &&
           p.color(QPalette::Text).lightness() < p.color(QPalette::Base).lightness();
}

QString PaletteText(const QPalette &p)
{
    return QStringLiteral("window %1, text %2, box %3, box text %4")
        .arg(Described(p.color(QPalette::Window)), Described(p.color(QPalette::WindowText)),
             Described(p.color(QPalette::Base)), Described(p.color(QPalette::Text)));
}

} // namespace

class TestSystemLook : public QObject
{
    Q_OBJECT

private slots:
    void qtVersion_isTheOneShipped();
    void style_isTheSystemOne();
    void colourScheme_paintsTheWindow();
};

void TestSystemLook::qtVersion_isTheOneShipped()
{
    const QString loaded = QString::fromLatin1(qVersion());
    qInfo("Qt %s (built with %s) on %s %s", qVersion(), QT_VERSION_STR,
          qPrintable(QOperatingSystemVersion::current().name()),
          qPrintable(QOperatingSystemVersion::current().version().toString()));
    const QString expected = Expected("TOLVAN_EXPECT_QT");
    if (expected.isEmpty())
        QSKIP("no TOLVAN_EXPECT_QT: the Qt to expect comes from scripts/windows.sh");
    QCOMPARE(loaded, expected);
}

void TestSystemLook::style_isTheSystemOne()
{
    Window w;
    TForm1 *f = w.Start();
    const QString style = QApplication::style()->name();
    qInfo("style %s", qPrintable(style));
    // The window takes the application's style (only its tab bar has a proxy of its own over it).
    QCOMPARE(f->style()->name(), style);
    const QString expected = Expected("TOLVAN_EXPECT_STYLE");
    if (expected.isEmpty())
        QSKIP("no TOLVAN_EXPECT_STYLE: the style to expect comes from scripts/windows.sh");
    QVERIFY2(style == expected, qPrintable(QStringLiteral("style %1, expected %2 on %3 %4")
                                               .arg(style, expected, QOperatingSystemVersion::current().name(),
                                                    QOperatingSystemVersion::current().version().toString())));
}

void TestSystemLook::colourScheme_paintsTheWindow()
{
    Window w;
    TForm1 *f = w.Start();
    const QPalette palette = f->palette();
    const QPalette boxPalette = f->Memo1->palette();
    QString scheme; // what the system asks for: "dark", "light", or empty where Qt does not tell
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        scheme = QStringLiteral("dark");
        break;
    case Qt::ColorScheme::Light:
        scheme = QStringLiteral("light");
        break;
    case Qt::ColorScheme::Unknown:
        break;
    }
#endif
    qInfo("colour scheme '%s'; %s; text box: %s", qPrintable(scheme), qPrintable(PaletteText(palette)),
          qPrintable(PaletteText(boxPalette)));
    const QString expected = Expected("TOLVAN_EXPECT_SCHEME");
    if (!expected.isEmpty()) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        QCOMPARE(scheme, expected);
#endif
        scheme = expected; // Qt 6.4 does not tell the scheme: the colours it paints with must still match
    }
    if (scheme.isEmpty())
        QSKIP("the system tells no colour scheme and none is expected");
    // The colours the window and its text box paint with follow the scheme.
    if (scheme == QStringLiteral("dark")) {
        QVERIFY2(PaintsDark(palette), qPrintable(PaletteText(palette)));
        QVERIFY2(PaintsDark(boxPalette), qPrintable(PaletteText(boxPalette)));
    } else {
        QCOMPARE(scheme, QStringLiteral("light"));
        QVERIFY2(PaintsLight(palette), qPrintable(PaletteText(palette)));
        QVERIFY2(PaintsLight(boxPalette), qPrintable(PaletteText(boxPalette)));
    }
}

QTEST_MAIN(TestSystemLook)
#include "tst_system_look.moc"
