#pragma once

#include "base/description_base.h"

#include <QByteArray>
#include <QListView>

#include <functional>

class QKeyEvent;

// The base list: entries in base order, each with a caption (Windows-1250, lines separated by LF,
// drawn on one line after the list's image 0), a selected flag and at most one focused entry.
// Events are raised synchronously: a change of an entry's caption or state raises OnChange, and
// when the selected flag flipped OnSelectItem follows. Inserting and removing raise no event of
// their own beyond the caption given to a new entry (OnChange). SelCount() and FirstSelected() are
// cheap enough to call from every event of a 100,000-entry list.
class TListView : public QListView, public BaseEntries
{
    Q_OBJECT
public:
    explicit TListView(QWidget *parent = nullptr);
    ~TListView() override;

    int Count() const;
    QByteArray Caption(int index) const;
    void SetCaption(int index, const QByteArray &caption);
    void Insert(int index, const QByteArray &caption); // index == Count() appends
    void Delete(int index);
    void ClearAll();

    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    int FirstSelected() const; // -1 when none
    int ItemFocused() const;   // -1 when none
    void SetItemFocused(int index);

    int TopItem() const;          // -1 when empty
    int ItemTop(int index) const; // vertical position of the entry's line in the client area
    void ScrollBy(int dy);

    void EditCaption(int index); // opens the in-place editor
    bool IsEditing() const;

    void BeginUpdate(); // suspends redrawing
    void EndUpdate();

    // BaseEntries
    int EntryCount() const override { return Count(); }
    QByteArray Entry(int index) const override { return Caption(index); }
    void InsertEntry(int index, const QByteArray &text) override { Insert(index, text); }

    std::function<void(int index)> OnChange;
    std::function<void(int index, bool selected)> OnSelectItem;
    std::function<void(int index)> OnEditing;                 // the in-place editor is about to open
    std::function<void(int index, QByteArray &s)> OnEdited;   // the user accepted an edit
    // A key pressed while the list or its in-place editor has the focus is offered here first;
    // returning true uses it up.
    std::function<bool(QKeyEvent *event)> OnShortcutKey;

private:
    class Model;
    class Delegate;
    Model *m_model;
    Delegate *m_delegate;
};
