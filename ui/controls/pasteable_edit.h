#pragma once

#include "ui/controls/edit.h"

// The pasteable-text box: a read-only single-line box that tells of a click and of being entered from
// another control, which QLineEdit has no signals for; the window then selects the whole text.
class TPasteableEdit : public TEdit
{
    Q_OBJECT
public:
    explicit TPasteableEdit(QWidget *parent = nullptr);

signals:
    void clicked();
    void entered();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    // A left press whose release inside the box is a click. The second press of a double click comes
    // as a double-click event, so its release leaves the word QLineEdit selected.
    bool m_clickPending = false;
};
