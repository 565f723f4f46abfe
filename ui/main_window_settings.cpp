// The settings tab's limit handlers and the About tab's mail link.
#include "ui/main_window.h"

#include "text/pasteable.h"
#include "ui/controls/memo.h"
#include "ui/platform/mail_link.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

void TForm1::ApplyNetworkLimit(int n)
{
    Memo1->SetMaxLength(n);
    Memo2->SetMaxLength(n);
    // Setting the text runs Memo1Change at once when the cut changed it.
    Memo1->SetText(CutToLimit(Memo1->Text(), n));
    SetPanels(NetworkLimitCounters(Memo1->Length(), n));
}

void TForm1::rbGGClick()
{
    ApplyNetworkLimit(LimitValue(LimitMode::GG));
}

void TForm1::rbTlenClick()
{
    ApplyNetworkLimit(LimitValue(LimitMode::Tlen));
}

void TForm1::cbLimitClick()
{
    if (cbLimit->isChecked()) {
        rbGG->setEnabled(true);
        rbTlen->setEnabled(true);
        if (rbGG->isChecked())
            rbGGClick();
        else if (rbTlen->isChecked())
            rbTlenClick();
        return;
    }
    rbGG->setEnabled(false);
    rbTlen->setEnabled(false);
    Memo1->SetMaxLength(0);
    Memo2->SetMaxLength(0);
    SetPanels(LimitOffCounters(Memo1->Length()));
}

void TForm1::Label12Click()
{
    OpenMailLink(Label12->text());
}
