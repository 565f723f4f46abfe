#pragma once

#include <QByteArray>
#include <QLineEdit>

// The single-line box of the text-box model (see memo.h) over QLineEdit: its text is Windows-1250 bytes.
// Every way text comes in (keys, the input method, pasting, the middle click, the context menu) goes
// through QLineEdit's validator, which holds the text to the code page; QLineEdit's textChanged is the
// change event (it fires only on a real change). LF characters stay in the text as given.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    QByteArray Text() const;
    void SetText(const QByteArray &text); // no change event when equal

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    bool CopySelection();
    void CutSelection();
};
