#include "edit.h"

#include "text/codec.h"
#include "ui/controls/user_text.h"
#include "ui/platform/clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <limits>

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    // Qt's default of 32767 characters must not cut a long entry that the program sets.
    setMaxLength(std::numeric_limits<int>::max());
    // A Windows single-line edit control takes no drops; the search box needs none.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, &TEdit::TextChanged);
}

QByteArray TEdit::Text() const
{
    return EncodeText(text());
}

void TEdit::SetText(const QByteArray &text)
{
    if (text == Text())
        return;
    // QLineEdit keeps LF and CR in text() and shows them as spaces.
    setText(DecodeText(text));
}

void TEdit::TextChanged()
{
    const QByteArray text = Text();
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

void TEdit::InsertUserText(const QString &text)
{
    const QByteArray bytes = UserTextToBytes(text);
    if (bytes.isEmpty() && !hasSelectedText())
        return;
    insert(DecodeText(bytes));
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

void TEdit::PasteClipboard()
{
    if (!isReadOnly())
        InsertUserText(QGuiApplication::clipboard()->text());
}

void TEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy))
        CopySelection();
    else if (e->matches(QKeySequence::Cut))
        CutSelection();
    else if (e->matches(QKeySequence::Paste))
        PasteClipboard();
    else if (!isReadOnly() && IsTypedText(e, false))
        InsertUserText(e->text());
    else {
        QLineEdit::keyPressEvent(e);
        return;
    }
    e->accept();
}

void TEdit::inputMethodEvent(QInputMethodEvent *e)
{
    if (isReadOnly() || e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent limited(e->preeditString(), e->attributes());
    limited.setCommitString(DecodeText(UserTextToBytes(e->commitString())), e->replacementStart(),
                            e->replacementLength());
    QLineEdit::inputMethodEvent(&limited);
    e->setAccepted(limited.isAccepted());
}

void TEdit::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    // Qt's standard actions, known by their text without the shortcut: menus may leave that out.
    const auto routeTo = [this, menu](const char *text, auto slot) {
        const QString caption = QLineEdit::tr(text);
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->text().section(u'\t', 0, 0) != caption)
                continue;
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, slot);
        }
    };
    routeTo("&Copy", [this] { CopySelection(); });
    routeTo("Cu&t", &TEdit::CutSelection);
    routeTo("&Paste", &TEdit::PasteClipboard);
    PopUpStandardMenu(menu, e->globalPos());
}

void TEdit::mouseReleaseEvent(QMouseEvent *e)
{
    // The middle-button paste of the X11 selection would bypass the code page.
    if (e->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        InsertUserText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}
