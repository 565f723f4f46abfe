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
    // Every change below is a change of the box; the box collects their events and runs the refresh
    // once, after the last change, for the final text. Nothing is painted in between.
    Memo1->BeginUpdate();
    Memo1->SetSelText({});

    // Nothing here can fail: the styles only map characters, and the box takes a text of any length.
    const int index = ComboBox2->currentIndex();
    const QByteArray styled = StyleText(index, selected, StyleRandom());
    switch (index) {
    case 2:
    case 3:
        // Character by character: each insertion obeys the maximum length on its own.
        Memo1->TypeText(styled);
        break;
    case ReverseStyleIndex: {
        // Appended at the end as if each character set the whole text to itself followed by that
        // character: a lone CR or LF comes back as a CR LF of its own, and the maximum length does
        // not apply.
        QByteArray tail;
        for (const char c : styled)
            tail += c == '\r' || c == '\n' ? QByteArrayLiteral("\r\n") : QByteArray(1, c);
        Memo1->AppendText(tail);
        break;
    }
    default:
        Memo1->SetSelText(styled);
        break;
    }
    Memo1->EndUpdate();

    Memo1->SetSelStart(start);
    Memo1->SetSelLength(length);
    Memo1->ScrollToCaret();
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
