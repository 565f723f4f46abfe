#pragma once

#include "base/description_base.h"

#include <QByteArray>
#include <QIcon>
#include <QListView>

#include <climits>
#include <functional>
#include <utility>

class QKeyEvent;
class QLineEdit;
class QTimer;

// The base list: entries in base order, each with a caption (Windows-1250, lines separated by LF,
// drawn on one line after the list's image 0), a selected flag and at most one focused entry.
// Events are raised synchronously: a change of an entry's caption or state raises OnChange, and
// when the selected flag flipped OnSelectItem follows. Inserting and removing raise no event of
// their own beyond the caption given to a new entry (OnChange). SelCount() and FirstSelected() are
// cheap enough to call from every event of a 100,000-entry list.
//
// The list keeps its selection and focus itself (the Qt selection model stays empty), so that a
// handler running inside an event already sees the new state: when OnSelectItem(i, true) runs for a
// clicked entry, the entries the click deselects have been deselected before. Removing the focused
// entry leaves no entry focused; removing an entry raises no event, whatever its state.
// Index arguments out of range are ignored (queries answer false or an empty caption).
class TListView : public QListView, public BaseEntries
{
    Q_OBJECT
public:
    explicit TListView(QWidget *parent = nullptr);
    ~TListView() override;

    int Count() const;
    QByteArray Caption(int index) const;
    void SetCaption(int index, const QByteArray &caption); // raises OnChange, also for an equal caption
    void Insert(int index, QByteArray caption);            // index == Count() appends
    void Delete(int index);
    // Removes every selected entry in one pass (the same outcome as deleting them one by one from the
    // last to the first, which raises no events), so that deleting many entries of a large base
    // costs one move of the rest rather than one per entry.
    void DeleteSelected();
    void ClearAll(); // raises no event

    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    int FirstSelected() const;      // -1 when none
    int ItemFocused() const;        // -1 when none
    void SetItemFocused(int index); // -1 takes the focus away; OnChange for the entries losing and gaining it

    int TopItem() const;          // -1 when empty
    int ItemTop(int index) const; // vertical position of the entry's line in the client area
    void ScrollBy(int dy);        // in pixels, rounded to whole rows

    // Opens the in-place editor: OnEditing runs first. Enter or the editor losing the focus accepts
    // (OnEdited, then the text is stored as the caption through SetCaption); Esc abandons and raises
    // nothing. F2 and a slow second click on the focused, selected entry open it too.
    void EditCaption(int index);
    bool IsEditing() const;
    QLineEdit *InPlaceEditor() const; // nullptr while not editing

    // Suspends redrawing until the matching EndUpdate (nestable). Many removals inside one update
    // (deleting thousands of entries) are cheaper: past the first few, the view is told about them
    // all at once by a reset at the outermost EndUpdate, or earlier when a position on screen
    // (TopItem, ItemTop, ScrollBy) is asked for. Every query stays exact meanwhile.
    void BeginUpdate();
    void EndUpdate();

    void SetItemIcon(const QIcon &icon); // the image drawn before every caption

    // BaseEntries
    int EntryCount() const override { return Count(); }
    QByteArray Entry(int index) const override { return Caption(index); }
    void InsertEntry(int index, QByteArray text) override { Insert(index, std::move(text)); }
    void ReserveEntries(int n) override;

    std::function<void(int index)> OnChange;
    std::function<void(int index, bool selected)> OnSelectItem;
    std::function<void(int index)> OnEditing;               // the in-place editor is about to open
    std::function<void(int index, QByteArray &s)> OnEdited; // the user accepted an edit
    // A key pressed while the list or its in-place editor has the focus is offered here first;
    // returning true uses it up. The hook runs once per key press (the press of a modifier key on its
    // own included); the event it is given is either the ShortcutOverride or the KeyPress of that
    // key, so it should look at key() and modifiers() only.
    std::function<bool(QKeyEvent *event)> OnShortcutKey;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void updateGeometries() override;

private:
    class Model;
    class Delegate;
    Model *m_model = nullptr;
    Delegate *m_delegate = nullptr;

    // Sets an entry's selected flag and the counts that follow it; false when it was already so.
    bool StoreSelected(int index, bool selected);
    bool OfferShortcut(QKeyEvent *event);
    void RaiseChange(int index);
    void RaiseSelect(int index, bool selected);
    void RepaintRow(int index);
    int NextSelected(int from) const;
    void DeselectAllBut(int keep, int lo = INT_MAX, int hi = INT_MIN);
    void SelectOnly(int index);
    void SelectRange(int from, int to, bool clearOthers);
    void FocusAndSelect(int index, bool selected);
    void MoveFocus(int index);
    void ActOnRow(int target, Qt::KeyboardModifiers modifiers);
    void FinishEdit(bool accept);
    void PlaceEditor();
    void FlushRemovals() const; // tells the view about rows changed inside an update
    int RowHeight() const;

    int m_selCount = 0;
    mutable int m_firstSelHint = 0; // no entry below it is selected
    int m_focused = -1;
    int m_anchor = -1; // where Shift extends the selection from
    int m_updateDepth = 0;

    QLineEdit *m_editor = nullptr;
    int m_editIndex = -1;   // the entry under the open editor
    int m_acceptIndex = -1; // the entry whose accepted text waits for OnEdited to return

    QTimer *m_slowClickTimer = nullptr;
    int m_slowClickIndex = -1;
    bool m_focusByThisClick = false;

    // The hook is asked at ShortcutOverride time; the KeyPress that follows reuses the answer.
    struct OfferedKey
    {
        bool valid = false;
        bool usedUp = false;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
    } m_offered;
};
