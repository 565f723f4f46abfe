// Text styles and special characters on the description tab. Both work on Memo1 through its
// text-box operations only, so every change of the box runs Memo1Change and the counters and the
// pasteable text follow on their own.
#include "ui/main_window.h"

#include "text/codec.h"
#include "text/styles.h"
#include "ui/controls/memo.h"

#include <QComboBox>
#include <QToolButton>

namespace {

// More lines than this and the palette inserts nothing (lines, not characters).
constexpr int kMaxLinesForCharacter = 70;

} // namespace

void TForm1::ComboBox2Change()
{
    if (Memo1->SelLength() == 0) {
        Memo1->SetSelStart(0);
        Memo1->SetSelLength(Memo1->Length());
    }
    const int start = Memo1->SelStart();
    const int length = Memo1->SelLength();
    const QByteArray selected = Memo1->SelText();
    // Each change of the box runs its refresh; the last one shows the final text.
    Memo1->SetSelText({});

    // Nothing here can fail: the styles only map characters, and the box takes a text of any length.
    const int index = ComboBox2->currentIndex();
    const QByteArray styled = StyleText(index, selected, StyleRandom());
    if (index == ReverseStyleIndex) {
        // At the end, through the whole-text setter, which no maximum length binds. The selection holds
        // whole CR LF breaks only, so the reversed text holds lone CRs: each becomes a CR LF of its own,
        // as setting the whole text to itself and one more character at a time would make it.
        Memo1->AppendText(styled);
    } else {
        // In one piece where the selection stood, also for the styles defined one character at a time:
        // the text is the same.
        Memo1->SetSelText(styled);
    }

    Memo1->SetSelStart(start);
    Memo1->SetSelLength(length);
    Memo1->ensureCursorVisible();
}

void TForm1::ComboBox1Change()
{
    const QString character = ComboBox1->currentText();
    if (Memo1->LineCount() <= kMaxLinesForCharacter)
        Memo1->SetSelText(EncodeText(character));
    sbZnak->setText(character);
    NameCharacterButton();
    Memo1->setFocus(Qt::OtherFocusReason);
}
