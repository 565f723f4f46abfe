// Start and close: what comes back from the data folder and what goes into it.
#include "window_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

class TestStartClose : public QObject
{
    Q_OBJECT

private slots:
    void firstStart_noFolder();
    void limitSettings_data();
    void limitSettings();
    void savedDescription_comesBack();
    void lastStatus_isAppliedBeforeRows();
    void closeThenStart_roundTrip();
    void okWithClose_savesEverything();
    void cbNotAdd_isCheckedAgainAtStart();
};

void TestStartClose::firstStart_noFolder()
{
    Window w;
    QVERIFY(!QFileInfo::exists(w.data.dataFolder()));
    TForm1 *f = w.Start();
    QVERIFY(!QFileInfo::exists(w.data.dataFolder())); // nothing is written at start
    QCOMPARE(f->ListView1->Count(), 0);
    QCOMPARE(f->PageControl1->currentWidget(), f->TabSheet1);
    QVERIFY(f->cbAutoCopy->isChecked());
    QVERIFY(f->cbAutoAdd->isChecked());
    QVERIFY(!f->cbClose->isChecked());
    QVERIFY(!f->cbClean->isChecked());
    QVERIFY(f->cbNotAdd->isChecked());
    QVERIFY(f->cbLimit->isChecked());
    QVERIFY(f->rbGG->isChecked());
    QCOMPARE(f->pos(), QPoint(200, 200));
    // Two empty rows by default: the pasteable text is one LF.
    QCOMPARE(f->Memo1->Text(), QByteArray("\r\n\r\n"));
    QCOMPARE(f->Edit1->Text(), QByteArray("\n"));
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: 2"));
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 4/70"));
    QCOMPARE(f->ComboBox1->currentIndex(), -1);
    QCOMPARE(f->ComboBox2->currentIndex(), -1);
    QCOMPARE(f->sbZnak->text(), QString());
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
}

void TestStartClose::limitSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("radiosEnabled");
    QTest::addColumn<bool>("ggChecked");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("panel0");

    QTest::newRow("GG") << QByteArray("[Settings]\r\nCharsLimit=1\r\nLimit=1\r\n") << true << true << 70
                        << QStringLiteral("Znaków: 4/70");
    QTest::newRow("Tlen") << QByteArray("[Settings]\r\nCharsLimit=1\r\nLimit=0\r\n") << true << false << 100
                          << QStringLiteral("Znaków: 4/100");
    QTest::newRow("off, Tlen chosen") << QByteArray("[Settings]\r\nCharsLimit=0\r\nLimit=0\r\n") << false << false << 0
                                      << QStringLiteral("Znaków: 4");
    QTest::newRow("off, GG chosen") << QByteArray("[settings]\r\ncharslimit=0\r\n") << false << true << 0
                                    << QStringLiteral("Znaków: 4");
}

void TestStartClose::limitSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, radiosEnabled);
    QFETCH(bool, ggChecked);
    QFETCH(int, maxLength);
    QFETCH(QString, panel0);

    Window w;
    w.data.writeFile(QStringLiteral("conf.ini"), ini);
    TForm1 *f = w.Start();
    QCOMPARE(f->rbGG->isEnabled(), radiosEnabled);
    QCOMPARE(f->rbTlen->isEnabled(), radiosEnabled);
    QCOMPARE(f->rbGG->isChecked(), ggChecked);
    QCOMPARE(f->rbTlen->isChecked(), !ggChecked);
    QCOMPARE(f->Memo1->MaxLength(), maxLength);
    QCOMPARE(f->Memo2->MaxLength(), maxLength);
    QCOMPARE(f->Edit1->MaxLength(), maxLength);
    QCOMPARE(f->PanelText(0), panel0);
    if (maxLength)
        QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: %1").arg(maxLength - 4));
    else
        QCOMPARE(f->PanelText(2), QString());
}

void TestStartClose::savedDescription_comesBack()
{
    Window w;
    w.data.writeFile(QStringLiteral("conf.ini"),
                     "[Status]\r\nRowsCount=2\r\n0=pierwszy\r\n1=\r\n2=trzeci \xB9\xE6\r\n");
    TForm1 *f = w.Start();
    QCOMPARE(f->Memo1->Text(), QByteArray("pierwszy\r\n\r\ntrzeci \xB9\xE6\r\n"));
    QCOMPARE(f->Edit1->Text(), QByteArray("pierwszy\n\ntrzeci \xB9\xE6"));
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: 3"));
}

void TestStartClose::lastStatus_isAppliedBeforeRows()
{
    Window w;
    w.data.writeFile(QStringLiteral("conf.ini"), "[Status]\r\nLastStatus=stary\r\nRowsCount=0\r\n0=nowy\r\n");
    TForm1 *f = w.Start();
    QCOMPARE(f->Memo1->Text(), QByteArray("stary\r\nnowy"));
    w.Close();
    // LastStatus is read, never written.
    QVERIFY(!w.data.readFile(QStringLiteral("conf.ini")).contains("LastStatus"));
}

void TestStartClose::closeThenStart_roundTrip()
{
    Window w;
    w.data.writeFile(QStringLiteral("opisy.txt"), "drugi\r\npierwszy\r\n");
    TForm1 *f = w.Start();
    f->cbAutoCopy->setChecked(false);
    f->cbClose->setChecked(true);
    f->cbClean->setChecked(true);
    f->rbTlen->click();
    f->ComboBox1->setCurrentIndex(2);
    f->ComboBox1->activated(2);
    f->move(321, 123);
    f->Memo1->SetText("linia jeden\r\nlinia dwa");
    f->Button6->click(); // adds at the top
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"linia jeden\nlinia dwa", "drugi", "pierwszy"}));
    const QPoint pos = f->pos();
    w.Close();

    QCOMPARE(w.data.readFile(QStringLiteral("opisy.txt")),
             QByteArray("linia jeden\xA0linia dwa\r\ndrugi\r\npierwszy\r\n"));

    TForm1 *g = w.Start();
    QVERIFY(!g->cbAutoCopy->isChecked());
    QVERIFY(g->cbClose->isChecked());
    QVERIFY(g->cbClean->isChecked());
    QVERIFY(g->rbTlen->isChecked());
    QCOMPARE(g->Memo1->MaxLength(), 100);
    QCOMPARE(g->ComboBox1->currentIndex(), 2);
    QCOMPARE(g->sbZnak->text(), QStringLiteral("™"));
    QCOMPARE(g->pos(), pos);
    QCOMPARE(BaseEntriesOf(g), (QList<QByteArray>{"linia jeden\nlinia dwa", "drugi", "pierwszy"}));
    QCOMPARE(g->Memo1->Text(), QByteArray("linia jeden\r\nlinia dwa\r\n"));
    QCOMPARE(g->Edit1->Text(), QByteArray("linia jeden\nlinia dwa"));
}

void TestStartClose::okWithClose_savesEverything()
{
    Window w;
    TForm1 *f = w.Start();
    f->cbClose->setChecked(true);
    f->Memo1->SetText("koniec");
    Click(f->Button1);
    QTRY_VERIFY(!f->isVisible());
    w.form.reset();
    QCOMPARE(w.data.readFile(QStringLiteral("opisy.txt")), QByteArray("koniec\r\n"));
    const QByteArray ini = w.data.readFile(QStringLiteral("conf.ini"));
    QVERIFY(ini.contains("CloseAfterOK=1\r\n"));
    QVERIFY(ini.contains("[Status]\r\nRowsCount=0\r\n0=koniec\r\n"));
}

void TestStartClose::cbNotAdd_isCheckedAgainAtStart()
{
    Window w;
    w.Start()->cbNotAdd->setChecked(false);
    w.Close();
    QVERIFY(w.Start()->cbNotAdd->isChecked());
}

QTEST_MAIN(TestStartClose)
#include "tst_start_close.moc"
