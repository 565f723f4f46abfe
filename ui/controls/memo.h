#pragma once

#include <QByteArray>
#include <QList>
#include <QPlainTextEdit>
#include <QTextCursor>

// The text-box model the window is written against. Text is Windows-1250 bytes; positions and
// lengths count bytes of the whole text, where a line break is CR LF (two characters).
// changed() is emitted synchronously after every change of the text by the user or the program
// (never for Clear() and never when a setter leaves the text as it was); entered() when the box gets
// the keyboard focus from another control.

// Multi-line box over QPlainTextEdit: word wrap, vertical scroll bar always on.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);
    ~TMemo() override;

    QByteArray Text() const;              // whole text, lines separated by CR LF
    void SetText(const QByteArray &text); // CR LF kept, lone CR / lone LF become CR LF; no-op when equal
    // Sets the whole text to itself followed by tail, as SetText(Text() + tail) does, at the cost
    // of the tail only.
    void AppendText(const QByteArray &tail);
    int Length() const; // Text().size()

    // Displayed lines (wrapped pieces), no final empty line; the spaces at a wrap point end the
    // piece before it, so the pieces of a line joined together give the line back.
    QList<QByteArray> Lines() const;
    int LineCount() const;

    int MaxLength() const; // 0: none
    void SetMaxLength(int n);

    // Adds the line after the last one: the text gets a break after the line when it ended with one
    // (or was empty), and before it otherwise. AddLines adds each row so, in one edit. Neither leaves
    // anything to undo, as setting the whole text does not; the caret ends at the end.
    void AddLine(const QByteArray &line);
    void AddLines(const QList<QByteArray> &rows);

    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int pos);     // collapses the selection to a caret at pos
    void SetSelLength(int length); // selects length characters from SelStart (fewer at the end)
    QByteArray SelText() const;
    // Replaces the selection (or inserts at the caret) obeying the maximum length as typing does;
    // the caret ends after the inserted text. Line breaks are normalised as by SetText.
    void SetSelText(const QByteArray &text);

    void Clear(); // emits no change

signals:
    void changed();
    void entered();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void DocumentChanged();
    void RaiseChange();
    // Adds normalised text at the end, leaving the caret, the scroll position and the undo history
    // as setPlainText would.
    void AppendNormalised(const QByteArray &normalised);
    // Adds normalised text at the end, recording nothing to undo.
    void InsertAtEnd(const QByteArray &normalised);
    // Replaces the selection by as much of the normalised text as the maximum length lets in;
    // false when nothing changed (nothing selected and nothing fitted).
    bool InsertAtSelection(const QByteArray &normalised);
    void InsertUserText(const QString &text);
    void EnsureWrapWidth() const;
    int ToBytePosition(int documentPosition) const;
    int ToDocumentPosition(int bytePosition, bool afterBreak) const;

    QByteArray m_text; // the text changed() last reported
    int m_maxLength = 0;
    bool m_quiet = false; // the program is changing the text and emits changed() itself
    // Counts the changes of the document's contents; the whole text is built again only when it moved.
    quint64 m_contentsChanges = 0;
    mutable quint64 m_cachedTextAt = ~quint64(0);
    mutable QByteArray m_cachedText;
    int m_wrapWidth = -1; // the viewport width the document was last laid out for
};
