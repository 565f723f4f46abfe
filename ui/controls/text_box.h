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

    QByteArray Text() const;             // whole text, lines separated by CR LF
    void SetText(const QByteArray &text); // CR LF kept, lone CR / lone LF become CR LF; no-op when equal
    int Length() const;                   // Text().size()

    QList<QByteArray> Lines() const; // displayed lines (wrapped pieces), no final empty line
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
    // the caret ends after the inserted text.
    void SetSelText(const QByteArray &text);
    void ScrollToCaret();

    void Clear(); // raises no change event

    std::function<void()> OnChange;
    std::function<void()> OnEnter;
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
};
