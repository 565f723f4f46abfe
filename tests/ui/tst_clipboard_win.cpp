// OK and Kopiuj on Windows: the messenger reads the clipboard as Unicode text (CF_UNICODETEXT), and there the
// lines of the pasteable text must be separated by a single LF, never CR LF, whatever Qt's own clipboard does.
#include "system_clipboard.h"
#include "window_driver.h"

class TestClipboardWin : public QObject
{
    Q_OBJECT

private slots:
    void button_putsSingleLfs_data();
    void button_putsSingleLfs();
};

void TestClipboardWin::button_putsSingleLfs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    for (const char *button : {"Button1", "Button3"}) {
        const QString name = QString::fromLatin1(button);
        QTest::addRow("%s two lines", button)
            << name << QStringLiteral("Ala ma\nkota") << QStringLiteral("Ala ma\nkota");
        QTest::addRow("%s Polish letters", button)
            << name << QStringLiteral("Zażółć\ngęślą\njaźń") << QStringLiteral("Zażółć\ngęślą\njaźń");
        QTest::addRow("%s empty line kept", button) << name << QStringLiteral("a\n\nb") << QStringLiteral("a\n\nb");
    }
}

void TestClipboardWin::button_putsSingleLfs()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText({});
    Type(f->Memo1, typed);
    if (button == QStringLiteral("Button3")) // Kopiuj copies the pasteable text as it stands
        QCOMPARE(f->Edit1->Text(), EncodeText(expected));
    SetSystemClipboardText(QStringLiteral("before"));

    Click(f->findChild<QPushButton *>(button));

    const QString text = SystemClipboardText();
    QCOMPARE(text, expected);
    QVERIFY(!text.contains(u'\r'));
}

QTEST_MAIN(TestClipboardWin)
#include "tst_clipboard_win.moc"
