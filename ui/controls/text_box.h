#pragma once

#include <QByteArray>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>

#include <functional>

// The text-box model the window is written against. Text is Windows-1250 bytes; positions and
// lengths count bytes of the whole text, where a line break is CR LF (two characters).
// OnChange runs synchronously after every change of the text by the user or the program (never
// for Clear() and never when a setter leaves the text as it was); OnEnter when the box gets the
// keyboard focus from another control.

// Multi-line box over QPlainTextEdit: word wrap, vertical scroll bar always on.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);
    ~TMemo() override;

    QByteArray Text() const;             // whole text, lines separated by CR LF
    void SetText(const QByteArray &text); // CR LF kept, lone CR / lone LF become CR LF; no-op when equal
    int Length() const;                   // Text().size()

    // Displayed lines (wrapped pieces), no final empty line; the spaces at a wrap point end the
    // piece before it, so the pieces of a line joined together give the line back.
    QList<QByteArray> Lines() const;
    int LineCount() const;

    int MaxLength() const; // 0: none
    void SetMaxLength(int n);

    void AddLine(const QByteArray &line);

    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int pos);    // collapses the selection to a caret at pos
    void SetSelLength(int length); // selects length characters from SelStart (fewer at the end)
    QByteArray SelText() const;
    // Replaces the selection (or inserts at the caret) obeying the maximum length as typing does;
    // the caret ends after the inserted text. Line breaks are normalised as by SetText; an LF given
    // right after a text that ended with a lone CR completes that break, so inserting a text one
    // character at a time gives what inserting it in one piece does.
    void SetSelText(const QByteArray &text);
    void ScrollToCaret();

    void Clear(); // raises no change event

    std::function<void()> OnChange;
    std::function<void()> OnEnter;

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
    // Replaces the selection by as much of the normalised text as the maximum length lets in;
    // false when nothing changed (nothing selected and nothing fitted).
    bool InsertAtSelection(const QByteArray &normalised);
    void InsertUserText(const QString &text);
    void EnsureWrapWidth() const;
    int ToBytePosition(int documentPosition) const;
    int ToDocumentPosition(int bytePosition, bool afterBreak) const;

    QByteArray m_text; // the text OnChange last reported
    int m_maxLength = 0;
    bool m_quiet = false; // the program is changing the text and raises OnChange itself
    // Where the break of a lone CR that SetSelText ended with stands, and the text then.
    int m_openBreakEnd = -1;
    QByteArray m_openBreakText;
    int m_wrapWidth = -1; // the viewport width the document was last laid out for
};

// Single-line box over QLineEdit. Keeps LF characters in its text as given.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    QByteArray Text() const;
    void SetText(const QByteArray &text); // no-op when equal
    int Length() const;
    int MaxLength() const; // 0: none
    void SetMaxLength(int n);
    void SelectAllText();

    std::function<void()> OnChange;
    std::function<void()> OnEnter;
    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    void TextChanged();
    void InsertUserText(const QString &text);
    bool CopySelection();
    void CopyFromMenu();
    void CutSelection();
    void PasteClipboard();

    QByteArray m_text; // the text OnChange last reported
    int m_maxLength = 0;
    bool m_clickPending = false;
};
