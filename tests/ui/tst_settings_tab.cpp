// The limit handlers and their cascades, the options, and the About tab.
#include "window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

// Drives the real form through its limit controls and checks the description box, the status
// panels and Edit1 after each change. Each test makes its own Window, so no state passes from one
// to the next, and most set up the text before they click on the settings tab. The cases split on
// whether the new limit cuts the text: a cut also empties Edit1 and resets the line panel, while
// without one both stay as they were.
class TestSettingsTab : public QObject
{
    Q_OBJECT

private slots:
    void switchToGG_cutsOnSettingsTab();
    void switchToGG_shortTextUnchanged();
    void clickOnCheckedRadio_runsNothing();
    void uncheckLimit_removesMaximum();
    void recheckLimit_cutsAt70();
    void cutInsideLineBreak_gives71();
    void memo2_keepsLongerText();
    void emptyDescription_showsFullRemainder();
    void aboutTab_texts();
};

namespace {

// Tlen in force with the given description, then the settings tab shown.
TForm1 *StartWithTlen(Window &w, const QByteArray &description)
{
    TForm1 *f = w.Start();
    // Tlen has to be chosen first: a click on an already checked button runs no handler, so a
    // later click on rbGG would otherwise change nothing.
    f->rbTlen->click();
    f->Memo1->SetText(description);
    ClickTab(f, f->TabSheet3);
    return f;
}

} // namespace

void TestSettingsTab::switchToGG_cutsOnSettingsTab()
{
    Window w;
    TForm1 *f = StartWithTlen(w, QByteArray(90, 'a'));
    QCOMPARE(f->Memo1->Length(), 90);
    f->Edit1->SetText("stale");

    Click(f->rbGG);

    QVERIFY(f->rbGG->isChecked());
    QVERIFY(!f->rbTlen->isChecked());
    QCOMPARE(f->Memo1->Text(), QByteArray(70, 'a'));
    QCOMPARE(f->Edit1->Text(), QByteArray()); // no active box on this tab
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 70/70"));
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: 0"));
    QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: 0"));
    QCOMPARE(f->Memo1->MaxLength(), 70);
    QCOMPARE(f->Memo2->MaxLength(), 70);
}

void TestSettingsTab::switchToGG_shortTextUnchanged()
{
    Window w;
    TForm1 *f = StartWithTlen(w, QByteArray(50, 'b'));
    f->Edit1->SetText("kept");
    // Taken just before the click, since the test asks only that this panel stays the same,
    // whatever it shows.
    const QString panel1 = f->PanelText(1);

    Click(f->rbGG);

    QCOMPARE(f->Memo1->Text(), QByteArray(50, 'b'));
    QCOMPARE(f->Edit1->Text(), QByteArray("kept"));
    QCOMPARE(f->PanelText(1), panel1);
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 50/70"));
    QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: 20"));
}

void TestSettingsTab::clickOnCheckedRadio_runsNothing()
{
    Window w;
    TForm1 *f = StartWithTlen(w, "abc");
    // Any run of the limit handler would rewrite this panel, so a surviving marker proves that
    // none ran.
    f->StatusPanels[0]->setText(QStringLiteral("marker"));
    Click(f->rbTlen);
    QVERIFY(f->rbTlen->isChecked());
    QCOMPARE(f->PanelText(0), QStringLiteral("marker"));
}

void TestSettingsTab::uncheckLimit_removesMaximum()
{
    Window w;
    TForm1 *f = w.Start();
    f->Memo1->SetText(QByteArray(50, 'c'));
    f->Edit1->SetText("kept");
    ClickTab(f, f->TabSheet3);
    const QString panel1 = f->PanelText(1);

    Click(f->cbLimit);

    QVERIFY(!f->rbGG->isEnabled());
    QVERIFY(!f->rbTlen->isEnabled());
    // 0 means no maximum, not room for zero characters: the typing below goes past 70.
    QCOMPARE(f->Memo1->MaxLength(), 0);
    QCOMPARE(f->Memo2->MaxLength(), 0);
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 50"));
    QCOMPARE(f->PanelText(2), QString());
    QCOMPARE(f->PanelText(1), panel1);
    QCOMPARE(f->Edit1->Text(), QByteArray("kept"));

    // Longer descriptions can be typed now; the counters drop the maximum.
    ClickTab(f, f->TabSheet1);
    // Drops any selection, so the typed text is added to the 50 characters instead of replacing
    // them: 50 + 70 = 120.
    f->Memo1->moveCursor(QTextCursor::End);
    Type(f->Memo1, QString(70, u'd'));
    QCOMPARE(f->Memo1->Length(), 120);
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 120"));
    QCOMPARE(f->PanelText(2), QString());
}

void TestSettingsTab::recheckLimit_cutsAt70()
{
    Window w;
    TForm1 *f = w.Start();
    // The limit goes off before the long text is set, so the click below is the one that turns it
    // on again and cuts 120 down to 70.
    f->cbLimit->click();
    f->Memo1->SetText(QByteArray(120, 'e'));
    ClickTab(f, f->TabSheet3);

    Click(f->cbLimit);

    QVERIFY(f->rbGG->isEnabled());
    QVERIFY(f->rbTlen->isEnabled());
    QCOMPARE(f->Memo1->Text(), QByteArray(70, 'e'));
    QCOMPARE(f->Edit1->Text(), QByteArray());
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 70/70"));
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: 0"));
    QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: 0"));
}

void TestSettingsTab::cutInsideLineBreak_gives71()
{
    Window w;
    // 69 + 2 + 10 = 81 bytes; a cut at 70 keeps the 69 letters and the CR. With the LF restored
    // the length is 71, so the remainder is 70 - 71 = -1.
    TForm1 *f = StartWithTlen(w, QByteArray(69, 'f') + "\r\n" + QByteArray(10, 'g'));
    Click(f->rbGG);
    // The cut leaves a lone CR, which the box turns back into CR LF.
    QCOMPARE(f->Memo1->Text(), QByteArray(69, 'f') + "\r\n");
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 71/70"));
    QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: -1"));
}

void TestSettingsTab::memo2_keepsLongerText()
{
    Window w;
    TForm1 *f = w.Start();
    f->rbTlen->click();
    f->Memo2->SetText(QByteArray(90, 'h'));
    f->rbGG->click();
    // Only Memo1 is cut on a switch; Memo2 gets the new maximum but keeps the 90 characters it
    // already holds.
    QCOMPARE(f->Memo2->Length(), 90);
    QCOMPARE(f->Memo2->MaxLength(), 70);
}

void TestSettingsTab::emptyDescription_showsFullRemainder()
{
    Window w;
    TForm1 *f = StartWithTlen(w, {});
    Click(f->rbGG);
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 0/70"));
    QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: 70"));
}

void TestSettingsTab::aboutTab_texts()
{
    Window w;
    TForm1 *f = w.Start();
    QCOMPARE(f->lTolvan1->text(), QStringLiteral("Tolvan"));
    QCOMPARE(f->lTolvan2->text(), QStringLiteral("Tolvan"));
    QCOMPARE(f->Label17->text(), QStringLiteral("Wersja 1.4"));
    QVERIFY(f->Label12->text().contains(u'@'));
    QCOMPARE(f->Label12->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(f->Label12->toolTip(), QStringLiteral("Napisz e-mail do autora"));
    // The light name stands over its blue shadow, 3 pixels up and left.
    QCOMPARE(f->lTolvan2->geometry().topLeft() - f->lTolvan1->geometry().topLeft(), QPoint(3, 3));
    // Qt paints sibling widgets in child order, later ones on top, so the shadow must come before
    // the light name.
    QVERIFY(f->TabSheet4->children().indexOf(f->lTolvan2) < f->TabSheet4->children().indexOf(f->lTolvan1));
}

QTEST_MAIN(TestSettingsTab)
#include "tst_settings_tab.moc"
