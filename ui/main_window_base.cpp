// The base tab: picking, searching, adding, editing, moving, copying and deleting entries of the
// base list, and the list's context menu with its keys. The list raises its events synchronously,
// so ListView1Change and ListView1SelectItem run in the middle of the loops below; both are cheap
// enough to run once for every entry of a large base.
#include "ui/main_window.h"

#include "base/base_model.h"
#include "text/pasteable.h"
#include "ui/appearance.h"
#include "ui/controls/edit.h"
#include "ui/controls/list_view.h"
#include "ui/controls/memo.h"
#include "ui/controls/pasteable_edit.h"
#include "ui/platform/clipboard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// The search box's background while a search finds nothing.
const QColor kNoMatchColour(255, 125, 125);

int DigitCount(int count)
{
    int digits = 1;
    for (; count >= 10; count /= 10)
        ++digits;
    return digits;
}

// Where the form places "Ilośc opisów:" and the count after it.
constexpr int kCountCaptionLeft = 232;
constexpr int kCountLeft = 300;

// Resumes the list's redrawing however the block that suspended it ends.
class UpdateGuard
{
public:
    explicit UpdateGuard(TListView *list) : m_list(list) { m_list->setUpdatesEnabled(false); }
    ~UpdateGuard() { m_list->setUpdatesEnabled(true); }
    UpdateGuard(const UpdateGuard &) = delete;
    UpdateGuard &operator=(const UpdateGuard &) = delete;

private:
    TListView *m_list;
};

// Moves the focused entry to `to` (counted before the insertion) by inserting its copy there and
// removing it. Without a focused entry the first selected entry moves: copying nothing would leave
// an empty entry in the base.
void MoveEntry(TListView *list, int firstSelected, int to)
{
    const UpdateGuard update(list);
    int from = list->ItemFocused();
    if (from < 0)
        from = firstSelected;
    list->MoveEntry(from, to);
}

} // namespace

void TForm1::ListView1Change(int)
{
    const int count = Base->Count();
    ShowCount(count);
    BitBtn2->setEnabled(count >= 1);
}

void TForm1::ShowCount(int count)
{
    // Runs on every change event of the list, which may be one per entry of a large base, so it does no
    // layout: the label's text changes when the count moved, its width only when the number of digits did.
    if (count == m_shownCount)
        return;
    const bool widthChanges = DigitCount(count) != DigitCount(m_shownCount);
    m_shownCount = count;
    lOpisy->setText(QString::number(count));
    if (widthChanges)
        PlaceCount();
}

void TForm1::PlaceCount()
{
    // The count label is as wide as its text, taken with the font's widest digit so that every count
    // of that many digits fits. A count too long for the rest of the page moves it left together with
    // its caption, so that the whole number stays in view.
    const QFontMetrics metrics = lOpisy->fontMetrics();
    int digitWidth = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        digitWidth = std::max(digitWidth, metrics.horizontalAdvance(QChar(digit)));
    const QString text = lOpisy->text();
    const int width = lOpisy->sizeHint().width() - metrics.horizontalAdvance(text) + text.size() * digitWidth;
    const int shift = std::max(0, kCountLeft + width - TabSheet2->width());
    Label19->move(kCountCaptionLeft - shift, Label19->y());
    lOpisy->setGeometry(kCountLeft - shift, lOpisy->y(), width, lOpisy->height());
}

void TForm1::ListView1SelectItem(int item, bool selected)
{
    if (!selected || Base->SelCount() > 1)
        return;
    ShowEntry(item);
}

// The list changed many entries' selected flags in one pass, in index order, and raised this in place of
// each entry's ListView1Change and ListView1SelectItem; it has their effect. ListView1Change reads only
// the entry count, which no selection changes, and writes only lOpisy and BitBtn2, so running it once is
// running it count times. ListView1SelectItem shows an entry only when it became selected as the only
// selected one: in a pass that selects, the first flipped entry when none was selected before (every
// later one joins it), and in a pass that deselects, none. A show reads only that entry's caption and
// cbAutoCopy, which no pass changes, and writes what ListView1Change does not (Memo2, Edit1, the
// clipboard, the panels), so showing it after the pass leaves what showing it in the middle left.
void TForm1::ListView1SelectMany(int first, int count, bool selected, int before)
{
    if (count <= 0)
        return;
    ListView1Change(first);
    if (selected && before == 0)
        ShowEntry(first);
}

void TForm1::ShowEntry(int item)
{
    const QByteArray entry = Base->Entry(item);
    Memo2->Clear();
    Memo2->SetText(entry); // runs Memo1Change, whose counters and Edit1 are replaced below
    Edit1->SetText(entry);
    // A clipboard that cannot be written is the one failure here, and it ends the handler.
    if (cbAutoCopy->isChecked() && !SetClipboardText(Edit1->Text()))
        return;
    SetPanels(EntryCounters(entry));
}

void TForm1::u(int)
{
    // Del and Enter belong to the editor while it is open.
    Usu1->setShortcut(QKeySequence());
    Zmie1->setShortcuts(QList<QKeySequence>());
}

void TForm1::ListView1Edited(int item, QByteArray &s)
{
    Usu1->setShortcut(QKeySequence(Qt::Key_Delete));
    Zmie1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    s = StorableEntry(std::move(s));
    ListView1->SetSelected(item, true);
}

void TForm1::TabSheet2Enter()
{
    ListView1->setFocus(Qt::OtherFocusReason);
}

void TForm1::PopupMenu1Popup()
{
    const bool any = Base->SelCount() > 0;
    for (QAction *action :
         {Usu1, Usuwszystkie1, N1, Zmie1, Przeniewgre1, Przeniewd1, N2, Zaznaczwszystkie1, Kopiujdoschowka1})
        action->setEnabled(any);
}

void TForm1::BitBtn1Click()
{
    if (Memo2->Length() > 0) {
        const QByteArray t = JoinLines(Memo2->Lines(), false);
        if (!IsInBase(*Base, t))
            AddBaseEntry(*Base, t, false);
    }
    Memo2->Clear();
    Memo2->setFocus(Qt::OtherFocusReason);
}

void TForm1::BitBtn2Click()
{
    if (Base->SelCount() == 0)
        return;
    {
        // Removals raise no events, so all selected entries go in one pass, as if one by one from the
        // last to the first.
        const UpdateGuard update(ListView1);
        ListView1->DeleteSelected();
    }
    if (Base->Count() > 0)
        ListView1->SetSelected(ListView1->TopItem(), true);
    ShowCount(Base->Count());
    // No list event follows the last removal; the button follows the count here as it does elsewhere.
    BitBtn2->setEnabled(Base->Count() >= 1);
}

void TForm1::Usuwszystkie1Click()
{
    Zaznaczwszystkie1Click();
    BitBtn2Click();
}

void TForm1::Zaznaczwszystkie1Click()
{
    ListView1->SelectEntries(0, Base->Count() - 1, true);
}

void TForm1::Zmie1Click()
{
    const int first = Base->FirstSelected();
    if (first < 0)
        return;
    ListView1->setFocus(Qt::OtherFocusReason);
    // Taking the focus may have accepted an edit that was open, and its handler may change the selection.
    ListView1->EditCaption(Base->FirstSelected());
}

void TForm1::Kopiujdoschowka1Click()
{
    const int first = Base->FirstSelected();
    if (first < 0)
        return;
    SetClipboardText(Base->Entry(first));
}

void TForm1::Przeniewgre1Click()
{
    const int k = Base->FirstSelected();
    if (k <= 0)
        return;
    MoveEntry(ListView1, k, k - 1);
    // The removal raises no event of the list: without this the label would count the copy as well.
    ListView1Change(k - 1);
}

void TForm1::Przeniewd1Click()
{
    const int k = Base->FirstSelected();
    if (k < 0)
        return;
    const int to = std::min(k + 2, Base->Count());
    MoveEntry(ListView1, k, to);
    ListView1Change(to);
}

void TForm1::Edit2Change()
{
    ListView1->SelectEntries(0, Base->Count() - 1, false);
    const BaseSearch search(Edit2->Text());
    // The first match is then the only selected entry, so selecting it shows it.
    if (!search.IsEmpty())
        ListView1->SelectMatches(search);
    const int first = Base->FirstSelected();
    m_searchFindsNothing = !search.IsEmpty() && first < 0;
    ColourSearchBox();
    if (first >= 0)
        ListView1->ScrollBy(ListView1->ItemTop(first) - 50);
}

void TForm1::ColourSearchBox()
{
    // Light red while the search finds nothing, with text that reads on it: a dark scheme's light text
    // does not, so it becomes dark there. Otherwise the box takes the scheme's colours again.
    if (!m_searchFindsNothing) {
        Edit2->setPalette(QPalette());
        return;
    }
    QPalette palette = Edit2->palette();
    palette.setColor(QPalette::Base, kNoMatchColour);
    const QColor text = Edit2->parentWidget()->palette().color(QPalette::Text);
    const bool reads = ContrastRatio(text, kNoMatchColour) >= kReadableContrast;
    palette.setColor(QPalette::Text, reads ? text : QColor(Qt::black));
    Edit2->setPalette(palette);
}
