/*
 * Turns focus events and left press-release pairs into entered() and clicked(), each emitted after
 * the base class has handled the event.
 */
#include "ui/controls/pasteable_edit.h"

#include "ui/controls/focus_reason.h"

#include <QFocusEvent>
#include <QMouseEvent>

TPasteableEdit::TPasteableEdit(QWidget *parent) : TEdit(parent)
{
    setReadOnly(true);
}

void TPasteableEdit::focusInEvent(QFocusEvent *e)
{
    TEdit::focusInEvent(e);
    if (IsFocusFromAnotherControl(e->reason()))
        emit entered();
}

void TPasteableEdit::mousePressEvent(QMouseEvent *e)
{
    m_clickPending = e->button() == Qt::LeftButton;
    TEdit::mousePressEvent(e);
}

void TPasteableEdit::mouseReleaseEvent(QMouseEvent *e)
{
    // Worked out before the flag is cleared; a press dragged out of the box and released there is
    // no click.
    const bool click = m_clickPending && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton)
        m_clickPending = false;
    TEdit::mouseReleaseEvent(e);
    if (click)
        emit clicked();
}
