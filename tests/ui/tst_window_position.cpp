// The window's place at start: a saved position that a screen shows is kept, any other gives way.
#include "ui/window_position.h"

#include <QTest>

// Runs PositionOnScreens over a table of made-up screen layouts, comparing the point it returns
// with the expected one. The data method fills one row per case, and Qt Test calls the test method
// once for each row. Screens are passed in as plain rectangles, so results don't depend on the
// machine's monitors. Rows cover saved positions kept unchanged, ones replaced by a place on the
// primary screen, and the 200, 200 default.
class TestWindowPosition : public QObject
{
    Q_OBJECT

private slots:
    void positionOnScreens_data();
    void positionOnScreens();
};

void TestWindowPosition::positionOnScreens_data()
{
    // Each row streams its values in this column order, and QFETCH looks them up by the same names
    // and types.
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("primaryAvailable");
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QPoint>("expected");

    // The window is 344 x 338; its title bar is taken as 24 high, and a grip is 32 x 8.
    const QRect full(0, 0, 1920, 1080);
    // The lowest 40 pixels are taken by a panel. Saved positions are judged against the full
    // screens; this smaller area only bounds the replacement place.
    const QRect panel(0, 0, 1920, 1040);
    const QList<QRect> one{full};
    const QList<QRect> two{full, QRect(1920, 0, 1280, 1024)};

    QTest::newRow("inside") << one << panel << QPoint(321, 123) << QPoint(321, 123);
    QTest::newRow("top left corner") << one << panel << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("under the panel, still on the screen") << one << panel << QPoint(100, 1060) << QPoint(100, 1060);
    QTest::newRow("Left 5000") << one << panel << QPoint(5000, 200) << QPoint(200, 200);
    QTest::newRow("far up") << one << panel << QPoint(100, -3000) << QPoint(200, 200);
    QTest::newRow("far down and left") << one << panel << QPoint(-5000, 9000) << QPoint(200, 200);
    // The saved point is the title bar's left end: 344 - 300 leaves 44 pixels, enough for the 32
    // wide grip.
    QTest::newRow("left edge, 44 px shown") << one << panel << QPoint(-300, 100) << QPoint(-300, 100);
    QTest::newRow("left edge, 14 px shown") << one << panel << QPoint(-330, 100) << QPoint(200, 200);
    QTest::newRow("right edge, 32 px shown") << one << panel << QPoint(1888, 500) << QPoint(1888, 500);
    QTest::newRow("right edge, 20 px shown") << one << panel << QPoint(1900, 500) << QPoint(200, 200);
    // Only the title bar counts vertically: 24 - 10 leaves 14 pixels, above the grip's 8.
    QTest::newRow("top edge, 14 px shown") << one << panel << QPoint(100, -10) << QPoint(100, -10);
    QTest::newRow("top edge, 4 px shown") << one << panel << QPoint(100, -20) << QPoint(200, 200);
    QTest::newRow("bottom edge, 8 px shown") << one << panel << QPoint(100, 1072) << QPoint(100, 1072);
    QTest::newRow("bottom edge, 5 px shown") << one << panel << QPoint(100, 1075) << QPoint(200, 200);
    QTest::newRow("second screen") << two << panel << QPoint(2500, 300) << QPoint(2500, 300);
    QTest::newRow("across two screens") << two << panel << QPoint(1800, 300) << QPoint(1800, 300);
    QTest::newRow("second screen unplugged") << one << panel << QPoint(2500, 300) << QPoint(200, 200);
    // Each screen counts by itself: y 1050 lies inside the first screen's height but below the
    // second's 1024.
    QTest::newRow("below the shorter second screen") << two << panel << QPoint(2500, 1050) << QPoint(200, 200);
    QTest::newRow("screen left of the primary")
        << QList<QRect>{QRect(-1280, 0, 1280, 1024), full} << panel << QPoint(-1000, 500) << QPoint(-1000, 500);
    // The height to fit includes the title bar: 450 - (338 + 24) = 88. Left stays 200, as 640 -
    // 344 = 296 allows it.
    QTest::newRow("primary smaller than the window at 200, 200")
        << QList<QRect>{QRect(0, 0, 640, 480)} << QRect(0, 0, 640, 450) << QPoint(5000, 0) << QPoint(200, 88);
    // When the window fits neither way, the area's top left corner wins, keeping the title bar
    // visible.
    QTest::newRow("primary smaller than the window")
        << QList<QRect>{QRect(0, 0, 300, 300)} << QRect(0, 20, 300, 280) << QPoint(5000, 0) << QPoint(0, 20);
    QTest::newRow("primary right of a screen that shows 200, 200")
        << two << QRect(1920, 0, 1280, 1024) << QPoint(-5000, 0) << QPoint(1920, 200);
    QTest::newRow("panel above") << one << QRect(0, 300, 1920, 780) << QPoint(5000, 0) << QPoint(200, 300);
    // None saved (the default 200, 200): there only where the whole window fits.
    QTest::newRow("first start") << one << panel << QPoint(200, 200) << QPoint(200, 200);
    // The title bar would show at 200, 200, yet the default still moves up: 480 - 362 = 118.
    QTest::newRow("first start, 1366 x 768 at 150 %")
        << QList<QRect>{QRect(0, 0, 911, 512)} << QRect(0, 0, 911, 480) << QPoint(200, 200) << QPoint(200, 118);
    QTest::newRow("first start, 1280 x 720 at 200 %")
        << QList<QRect>{QRect(0, 0, 640, 360)} << QRect(0, 0, 640, 336) << QPoint(200, 200) << QPoint(200, 0);
    QTest::newRow("first start, panel above")
        << one << QRect(0, 300, 1920, 780) << QPoint(200, 200) << QPoint(200, 300);
    QTest::newRow("first start, primary right of another screen")
        << two << QRect(1920, 0, 1280, 1024) << QPoint(200, 200) << QPoint(1920, 200);
}

void TestWindowPosition::positionOnScreens()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, primaryAvailable);
    QFETCH(QPoint, saved);
    QFETCH(QPoint, expected);
    QCOMPARE(PositionOnScreens(saved, QSize(344, 338), screens, primaryAvailable), expected);
}

QTEST_GUILESS_MAIN(TestWindowPosition)
#include "tst_window_position.moc"
