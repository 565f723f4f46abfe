#include "edit.h"

#include "text/codec.h"
#include "ui/controls/user_text.h"
#include "ui/platform/clipboard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

// What the user brings in, as the code page holds it (UserTextToBytes): a character it cannot hold
// becomes '?', a zero character goes, the Unicode line separators become LF. QLineEdit runs it on every
// change, the program's setText included, whose text is the code page's already.
class CodePageValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const bool held = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
            return IsEncodable(c) && c != QChar::Null && c != QChar::LineSeparator && c != QChar::ParagraphSeparator;
        });
        if (!held) {
            pos = int(DecodeText(UserTextToBytes(input.left(pos))).size());
            input = DecodeText(UserTextToBytes(input));
        }
        return Acceptable;
    }
};

} // namespace

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    // Qt's default of 32767 characters must not cut a long entry that the program sets.
    setMaxLength(std::numeric_limits<int>::max());
    // A Windows single-line edit control takes no drops; the search box needs none.
    setAcceptDrops(false);
    setValidator(new CodePageValidator(this));
}

QByteArray TEdit::Text() const
{
    return EncodeText(text());
}

void TEdit::SetText(const QByteArray &text)
{
    // QLineEdit keeps LF and CR in text() and shows them as spaces.
    setText(DecodeText(text));
}

bool TEdit::CopySelection()
{
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal)
        return false;
    // Qt's own copy turns LF into CR LF on Windows; the pasteable text must keep single LFs.
    SetClipboardText(EncodeText(selectedText()));
    return true;
}

void TEdit::CutSelection()
{
    if (!isReadOnly() && CopySelection())
        del();
}

void TEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy))
        CopySelection();
    else if (e->matches(QKeySequence::Cut))
        CutSelection();
    else {
        QLineEdit::keyPressEvent(e);
        return;
    }
    e->accept();
}

void TEdit::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    // Qt names the standard actions; only copying (and so cutting) is ours, for the single LFs.
    const auto routeTo = [this, menu](const char *name, auto slot) {
        if (auto *action = menu->findChild<QAction *>(QLatin1String(name))) {
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, slot);
        }
    };
    routeTo("edit-copy", [this] { CopySelection(); });
    routeTo("edit-cut", &TEdit::CutSelection);
    PopUpStandardMenu(menu, e->globalPos());
}
