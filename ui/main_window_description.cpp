// The description tab: the live refresh, OK, Kopiuj, Wyczyść, Dodaj and the pasteable-text box.
#include "ui/main_window.h"

#include "base/base_model.h"
#include "text/pasteable.h"
#include "ui/controls/list_view.h"
#include "ui/controls/memo.h"
#include "ui/controls/pasteable_edit.h"
#include "ui/platform/clipboard.h"

#include <QCheckBox>

// Also runs for edits of Memo2, so Edit1 follows whichever box ActiveBox returns; with none, the
// counters are computed from zeros and Edit1 is emptied.
void TForm1::Memo1Change()
{
    TMemo *box = ActiveBox();
    if (!box) {
        SetPanels(RefreshCounters(0, 0, 0, cbLimit->isChecked()));
        Edit1->SetText({});
        return;
    }
    const QList<QByteArray> lines = box->Lines();
    SetPanels(RefreshCounters(box->Length(), int(lines.size()), box->MaxLength(), cbLimit->isChecked()));
    Edit1->SetText(JoinLines(lines, box->Length() == 0));
}

void TForm1::Button1Click()
{
    // An empty box ends the handler here, so Edit1 and the clipboard keep what they held.
    if (Memo1->Length() == 0)
        return;
    Edit1->SetText(JoinLines(Memo1->Lines(), false));
    if (cbAutoCopy->isChecked())
        SetClipboardText(Edit1->Text());
    if (cbClean->isChecked())
        Memo1->Clear();
    // Both returns from here on also skip the focus change and the close: with cbClose checked,
    // the window still stays open when nothing was added.
    if (!cbAutoAdd->isChecked())
        return;
    if (cbNotAdd->isChecked() && IsInBase(*Base, Edit1->Text()))
        return;
    AddBaseEntry(*Base, Edit1->Text(), false);
    if (cbClean->isChecked())
        Memo1->setFocus(Qt::OtherFocusReason);
    else
        Edit1->setFocus(Qt::OtherFocusReason);
    if (cbClose->isChecked())
        close();
}

void TForm1::Button3Click()
{
    SetClipboardText(Edit1->Text());
}

void TForm1::Button5Click()
{
    // A selection limits the deletion to itself; without one the whole text goes.
    if (Memo1->SelLength() > 0)
        Memo1->SetSelText({});
    else
        Memo1->SetText({});
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TForm1::Button6Click()
{
    // Edit1 has priority, so text edited there is what gets stored; Memo1 is joined only when
    // Edit1 is empty.
    QByteArray candidate = Edit1->Text();
    if (candidate.isEmpty())
        candidate = JoinLines(Memo1->Lines(), Memo1->Length() == 0);
    // Duplicates are refused only while cbNotAdd is checked, whereas BitBtn1Click refuses them
    // regardless.
    if (cbNotAdd->isChecked() && IsInBase(*Base, candidate))
        return;
    AddBaseEntry(*Base, candidate, false);
}

void TForm1::Edit1Click()
{
    Edit1->selectAll();
}

void TForm1::Edit1Enter()
{
    Edit1->selectAll();
}
