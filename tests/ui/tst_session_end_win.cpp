// The end of the Windows session: Windows sends WM_QUERYENDSESSION and then WM_ENDSESSION to every top-level
// window of the program; the close sequence runs once and saves what the user did.
#include "ui/platform/close_signals.h"
#include "window_driver.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

QList<HWND> TopLevelWindowsOfThisThread()
{
    QList<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<QList<HWND> *>(list)->append(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

} // namespace

class TestSessionEndWin : public QObject
{
    Q_OBJECT

private slots:
    void sessionEnd_closesOnce();
};

void TestSessionEndWin::sessionEnd_closesOnce()
{
    Window w;
    TForm1 *f = w.Start();
    CloseSignals stops;
    QObject::connect(&stops, &CloseSignals::closeRequested, f, &TForm1::CloseFromOutside);
    f->Memo1->SetText({});
    Type(f->Memo1, QStringLiteral("do jutra"));
    Click(f->Button1); // adds the description to the base
    QCOMPARE(f->ListView1->Count(), 1);
    f->Memo1->SetText({});
    Type(f->Memo1, QStringLiteral("pojutrze\nwracam"));

    const QList<HWND> windows = TopLevelWindowsOfThisThread();
    QVERIFY(!windows.isEmpty());

    // Once the close sequence has saved, the files are replaced by markers that a second run would overwrite.
    const QByteArray baseMarker("marker\r\n");
    const QByteArray settingsMarker("[marker]\r\n");
    bool saved = false;
    const auto markOnceSaved = [&] {
        if (saved || !w.data.exists(QStringLiteral("conf.ini")))
            return;
        saved = true;
        QCOMPARE(w.data.readFile(QStringLiteral("opisy.txt")), QByteArray("do jutra\r\n"));
        const QByteArray settings = w.data.readFile(QStringLiteral("conf.ini"));
        QVERIFY2(settings.contains("=pojutrze\r\n") && settings.contains("=wracam\r\n"), settings.constData());
        w.data.writeFile(QStringLiteral("opisy.txt"), baseMarker);
        w.data.writeFile(QStringLiteral("conf.ini"), settingsMarker);
    };

    for (HWND hwnd : windows) {
        SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        markOnceSaved();
    }
    QVERIFY2(saved, "the query for the session's end did not save");
    QVERIFY(!f->isVisible());
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd))
            SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    }

    QCOMPARE(w.data.readFile(QStringLiteral("opisy.txt")), baseMarker);
    QCOMPARE(w.data.readFile(QStringLiteral("conf.ini")), settingsMarker);
}

QTEST_MAIN(TestSessionEndWin)
#include "tst_session_end_win.moc"
