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
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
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
    if (OnChange)
        OnChange();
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
    if (e->matches(QKeySequence::Copy)) {
        CopySelection();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        CutSelection();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        PasteClipboard();
        e->accept();
        return;
    }
    if (!isReadOnly() && IsTypedText(e, false)) {
        InsertUserText(e->text());
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TEdit::inputMethodEvent(QInputMethodEvent *e)
{
    if (isReadOnly() || e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    const QByteArray commit = UserTextToBytes(e->commitString());
    QInputMethodEvent limited(e->preeditString(), e->attributes());
    limited.setCommitString(DecodeText(commit), e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&limited);
    e->setAccepted(limited.isAccepted());
}

void TEdit::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    HideUnicodeControlMenu(menu);
    // The standard actions are known by their shortcut, shown after a tab in their text.
    const auto routeTo = [this, menu](QKeySequence::StandardKey key, void (TEdit::*slot)()) {
        const QString suffix = u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (!action->text().endsWith(suffix))
                continue;
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, slot);
        }
    };
    routeTo(QKeySequence::Copy, &TEdit::CopyFromMenu);
    routeTo(QKeySequence::Cut, &TEdit::CutSelection);
    routeTo(QKeySequence::Paste, &TEdit::PasteClipboard);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TEdit::CopyFromMenu()
{
    CopySelection();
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
