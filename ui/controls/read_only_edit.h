#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QStyleOptionFrame;
class QTextLayout;

// Read-only single-line box, for a text the program writes and the user selects and copies (the
// pasteable text, which may be long). It looks and behaves like a read-only QLineEdit, but lays out
// only the characters it shows: setting or painting a text of any length costs what the box's width
// holds, where QLineEdit lays out and shapes the whole text on every change and every repaint.
// Text is Windows-1250 bytes, one character each; positions count bytes. LF and other control
// characters show as spaces and stay in the text.
class TReadOnlyEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TReadOnlyEdit(QWidget *parent = nullptr);

    QByteArray Text() const;
    void SetText(const QByteArray &text); // the caret goes to the end, as in QLineEdit; no-op when equal
    int Length() const;
    int MaxLength() const; // 0: none; the program's texts are never cut by it
    void SetMaxLength(int n);
    void SelectAllText();

    // As QLineEdit names them.
    QString text() const;
    QString selectedText() const;
    bool hasSelectedText() const;
    int cursorPosition() const;
    int selectionStart() const; // -1 without a selection
    int selectionLength() const;
    void setSelection(int start, int length); // the caret ends at start + length, as in QLineEdit
    void setCursorPosition(int position);     // drops the selection
    void deselect();

    // The character under a point of the box and the rectangle of a character, in widget coordinates
    // (for the mouse and for assistive technology).
    int PositionAt(const QPoint &point) const;
    QRect CharacterRect(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    std::function<void()> OnEnter;
    std::function<void()> OnClick;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    struct KeyMove;
    static const KeyMove *FindKeyMove(const QKeyEvent *e);
    void InitFrameOption(QStyleOptionFrame *option) const;
    QRect ContentsRect() const; // inside the frame, as the style gives it
    QRect TextRect() const;     // where the characters are drawn
    int TextTop() const;        // the top of the line, centred as QLineEdit centres it
    int ShownEnd() const;       // one past the last character laid out for the view
    void LayOutShown(QTextLayout &layout) const;
    // Moves the caret; with keepAnchor the selection grows or shrinks, else it goes.
    void MoveCaret(int position, bool keepAnchor);
    void ScrollToCaret();
    int WordBoundary(int position, bool forward) const;
    int WordStartBefore(int position) const;
    int WordStartAfter(int position) const;
    void SelectWordAt(int position);
    void Copy() const;
    void CopyToSelectionClipboard() const;
    void ChangedSelection();

    QByteArray m_text;
    QString m_shown; // m_text as drawn: control characters as spaces
    int m_maxLength = 0;
    int m_caret = 0;
    int m_anchor = 0;     // the selection is between the anchor and the caret
    int m_firstShown = 0; // the first character at the left edge
    bool m_clickPending = false;
    bool m_dragging = false;
    QElapsedTimer m_doubleClickTime; // a third click soon after a double click selects everything
    QPoint m_doubleClickAt;
};
