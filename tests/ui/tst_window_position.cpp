// The window's place at start: a saved position that a screen shows is kept, any other gives way.
#include "ui/window_position.h"
#include "window_driver.h"

#include <QScreen>
#include <QTest>

#include <climits>

// Checks where the window opens for a given saved position, at two levels. The first test passes
// made-up screen rectangles to PositionOnScreens and compares the point it returns, so layouts
// with several or tiny screens need no such hardware. The second writes a conf.ini, starts the
// real form on the current desktop and looks at its position, then at the file left after closing.
// In both, a _data slot fills the rows that Qt Test hands one at a time to the slot of the same
// name.
class TestWindowPosition : public QObject
{
    Q_OBJECT

private slots:
    void positionOnScreens_data();
    void positionOnScreens();
    void savedAtIntegerEnds_opensAtDefault_data();
    void savedAtIntegerEnds_opensAtDefault();
};

void TestWindowPosition::positionOnScreens_data()
{
    // QFETCH looks a column up by name and type, so a change here has to be repeated in the test
    // body.
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("primaryAvailable");
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QPoint>("expected");

    // The window is 344 x 338; its title bar is taken as 24 high, and a grip is 32 x 8.
    const QRect full(0, 0, 1920, 1080);
    const QRect panel(0, 0, 1920, 1040);
    const QList<QRect> one{full};
    const QList<QRect> two{full, QRect(1920, 0, 1280, 1024)};

    QTest::newRow("inside") << one << panel << QPoint(321, 123) << QPoint(321, 123);
    QTest::newRow("top left corner") << one << panel << QPoint(0, 0) << QPoint(0, 0);
    // The available area ends at 1040, but the screen itself ends at 1080, so 20 px of the title
    // bar still show. A saved position is judged by the full screens, not by the area left free by
    // panels.
    QTest::newRow("under the panel, still on the screen") << one << panel << QPoint(100, 1060) << QPoint(100, 1060);
    QTest::newRow("Left 5000") << one << panel << QPoint(5000, 200) << QPoint(200, 200);
    QTest::newRow("far up") << one << panel << QPoint(100, -3000) << QPoint(200, 200);
    QTest::newRow("far down and left") << one << panel << QPoint(-5000, 9000) << QPoint(200, 200);
    // The window spans -300 to 44, so 44 px of its title bar show, more than the 32 a grip needs;
    // at -330 just 14 would.
    QTest::newRow("left edge, 44 px shown") << one << panel << QPoint(-300, 100) << QPoint(-300, 100);
    QTest::newRow("left edge, 14 px shown") << one << panel << QPoint(-330, 100) << QPoint(200, 200);
    QTest::newRow("right edge, 32 px shown") << one << panel << QPoint(1888, 500) << QPoint(1888, 500);
    QTest::newRow("right edge, 20 px shown") << one << panel << QPoint(1900, 500) << QPoint(200, 200);
    // The saved top is that of the title bar: at -10, 14 of its 24 px remain, at -20 only 4, fewer
    // than the 8 of a grip.
    QTest::newRow("top edge, 14 px shown") << one << panel << QPoint(100, -10) << QPoint(100, -10);
    QTest::newRow("top edge, 4 px shown") << one << panel << QPoint(100, -20) << QPoint(200, 200);
    QTest::newRow("bottom edge, 8 px shown") << one << panel << QPoint(100, 1072) << QPoint(100, 1072);
    QTest::newRow("bottom edge, 5 px shown") << one << panel << QPoint(100, 1075) << QPoint(200, 200);
    QTest::newRow("second screen") << two << panel << QPoint(2500, 300) << QPoint(2500, 300);
    QTest::newRow("across two screens") << two << panel << QPoint(1800, 300) << QPoint(1800, 300);
    QTest::newRow("second screen unplugged") << one << panel << QPoint(2500, 300) << QPoint(200, 200);
    // x = 2500 lies on the second screen, which ends at y = 1024. A test against the bounding box
    // of both screens, 1080 high, would wrongly accept this point.
    QTest::newRow("below the shorter second screen") << two << panel << QPoint(2500, 1050) << QPoint(200, 200);
    QTest::newRow("screen left of the primary")
        << QList<QRect>{QRect(-1280, 0, 1280, 1024), full} << panel << QPoint(-1000, 500) << QPoint(-1000, 500);
    // The default top of 200 moves up until title bar and window fit: 450 - 24 - 338 = 88. The
    // left stays, as 200 + 344 is within 640.
    QTest::newRow("primary smaller than the window at 200, 200")
        << QList<QRect>{QRect(0, 0, 640, 480)} << QRect(0, 0, 640, 450) << QPoint(5000, 0) << QPoint(200, 88);
    // Neither dimension fits, so the top left corner of the available area wins and the title bar
    // stays reachable below the panel.
    QTest::newRow("primary smaller than the window")
        << QList<QRect>{QRect(0, 0, 300, 300)} << QRect(0, 20, 300, 280) << QPoint(5000, 0) << QPoint(0, 20);
    QTest::newRow("primary right of a screen that shows 200, 200")
        << two << QRect(1920, 0, 1280, 1024) << QPoint(-5000, 0) << QPoint(1920, 200);
    QTest::newRow("panel above") << one << QRect(0, 300, 1920, 780) << QPoint(5000, 0) << QPoint(200, 300);
    // None saved (the default 200, 200): there only where the whole window fits.
    QTest::newRow("first start") << one << panel << QPoint(200, 200) << QPoint(200, 200);
    QTest::newRow("first start, 1366 x 768 at 150 %")
        << QList<QRect>{QRect(0, 0, 911, 512)} << QRect(0, 0, 911, 480) << QPoint(200, 200) << QPoint(200, 118);
    // Here 336 - 24 - 338 = -26, so the top stops at the area's edge, 0, instead of going above
    // it.
    QTest::newRow("first start, 1280 x 720 at 200 %")
        << QList<QRect>{QRect(0, 0, 640, 360)} << QRect(0, 0, 640, 336) << QPoint(200, 200) << QPoint(200, 0);
    QTest::newRow("first start, panel above")
        << one << QRect(0, 300, 1920, 780) << QPoint(200, 200) << QPoint(200, 300);
    // The first screen would show 200, 200 in full, yet the default belongs on the primary one, so
    // the left moves to 1920.
    QTest::newRow("first start, primary right of another screen")
        << two << QRect(1920, 0, 1280, 1024) << QPoint(200, 200) << QPoint(1920, 200);
    // The ends of the integer range: no screen shows them, and the window's edges there lie beyond it.
    // A screen as far out as such a position would be, to tell a missed range check from a true miss.
    const QList<QRect> farRight{full, QRect(INT_MAX - 2000, 0, 2000, 1080)};
    const QList<QRect> farLeft{full, QRect(INT_MIN, INT_MIN, 2000, 2000)};
    QTest::newRow("INT_MIN, INT_MIN") << one << panel << QPoint(INT_MIN, INT_MIN) << QPoint(200, 200);
    QTest::newRow("INT_MAX, INT_MAX") << one << panel << QPoint(INT_MAX, INT_MAX) << QPoint(200, 200);
    QTest::newRow("INT_MIN, INT_MAX") << one << panel << QPoint(INT_MIN, INT_MAX) << QPoint(200, 200);
    QTest::newRow("INT_MAX - 100, 100") << one << panel << QPoint(INT_MAX - 100, 100) << QPoint(200, 200);
    // The first left at which adding the width of 344 goes past INT_MAX; the row below does the
    // same for the top with the title bar's 24.
    QTest::newRow("INT_MAX - 343, 100") << one << panel << QPoint(INT_MAX - 343, 100) << QPoint(200, 200);
    QTest::newRow("100, INT_MAX - 23") << one << panel << QPoint(100, INT_MAX - 23) << QPoint(200, 200);
    QTest::newRow("INT_MIN + 1, 100") << one << panel << QPoint(INT_MIN + 1, 100) << QPoint(200, 200);
    QTest::newRow("100, INT_MIN + 10") << one << panel << QPoint(100, INT_MIN + 10) << QPoint(200, 200);
    // The screen reaches this point and would show the whole window, so the row passes only if the
    // distance itself rules the position out.
    QTest::newRow("INT_MAX - 1000 over a screen there")
        << farRight << panel << QPoint(INT_MAX - 1000, 100) << QPoint(200, 200);
    QTest::newRow("INT_MIN + 10 over a screen there")
        << farLeft << panel << QPoint(INT_MIN + 10, INT_MIN + 10) << QPoint(200, 200);
    // Far out, but within the reach of Qt's widgets: still judged by the screens.
    QTest::newRow("16777215, 100, no screen there") << one << panel << QPoint(16777215, 100) << QPoint(200, 200);
    // One past 16777215, Qt's largest widget size. The position gives way although a screen covers
    // it, while 16777000 in the next row is kept.
    QTest::newRow("16777216, 100, a screen there")
        << QList<QRect>{full, QRect(16777000, 0, 2000, 1080)} << panel << QPoint(16777216, 100) << QPoint(200, 200);
    QTest::newRow("16777000, 100, a screen there")
        << QList<QRect>{full, QRect(16777000, 0, 200, 1080)} << panel << QPoint(16777000, 100) << QPoint(16777000, 100);
}

void TestWindowPosition::positionOnScreens()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, primaryAvailable);
    QFETCH(QPoint, saved);
    QFETCH(QPoint, expected);
    // The size leaves out the title bar, which the function has to add itself, as the expected top
    // of 88 shows.
    QCOMPARE(PositionOnScreens(saved, QSize(344, 338), screens, primaryAvailable), expected);
}

// The real window started over a conf.ini holding the position as a user's hand or another program
// wrote it: it opens at the default place, and the close writes that place back.
void TestWindowPosition::savedAtIntegerEnds_opensAtDefault_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("top");
    QTest::newRow("-2147483648, -2147483648") << QByteArray("-2147483648") << QByteArray("-2147483648");
    QTest::newRow("2147483647, 2147483647") << QByteArray("2147483647") << QByteArray("2147483647");
    QTest::newRow("-2147483648, 2147483647") << QByteArray("-2147483648") << QByteArray("2147483647");
    QTest::newRow("2147483600, 100") << QByteArray("2147483600") << QByteArray("100");
    // 17 below INT_MAX, so adding the title bar's 24 to the top would overflow.
    QTest::newRow("100, 2147483630") << QByteArray("100") << QByteArray("2147483630");
    // The same ends in hexadecimal with a $ prefix: as signed 32-bit values they are INT_MIN and
    // INT_MAX.
    QTest::newRow("$80000000, $7FFFFFFF") << QByteArray("$80000000") << QByteArray("$7FFFFFFF");
    QTest::newRow("-2147483647, 100") << QByteArray("-2147483647") << QByteArray("100");
}

void TestWindowPosition::savedAtIntegerEnds_opensAtDefault()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, top);
    // On a smaller primary screen the default itself would be shifted and the comparisons with
    // 200, 200 would fail for another reason. The height of 400 covers the window's 338 plus a
    // title bar, with 38 px to spare at 24.
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(QRect(200, 200, 344, 400)));
    Window w;
    // The file has to be in the folder before Start() creates the form.
    w.data.writeFile(QStringLiteral("conf.ini"), "[Position]\r\nLeft=" + left + "\r\nTop=" + top + "\r\n");
    TForm1 *f = w.Start();
    // For a top-level widget pos() includes the window frame, so this is the title bar's corner,
    // not that of the contents.
    QCOMPARE(f->pos(), QPoint(200, 200));
    // Close() also destroys the form, so f must not be used from here on.
    w.Close();
    const QByteArray ini = w.data.readFile(QStringLiteral("conf.ini"));
    // Looks for the section within the file, so other settings may surround it, but the order of
    // the keys and the CR LF endings must match. On failure the whole file is printed.
    QVERIFY2(ini.contains("[Position]\r\nLeft=200\r\nTop=200\r\n"), ini.constData());
}

QTEST_MAIN(TestWindowPosition)
#include "tst_window_position.moc"
