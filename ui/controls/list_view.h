#pragma once

#include "base/base_model.h"

#include <QByteArray>
#include <QIcon>
#include <QListView>
#include <QPointer>

#include <climits>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QTimer;

// The base list: a view over a BaseModel (the entries in base order, each drawn on one line after
// the list's image, with their selected flags and the focused entry). The view changes the
// selection and the focus by the user's clicks and keys or by its own calls below, and raises the
// events synchronously: a change of an entry's caption or state raises OnChange, and when the
// selected flag flipped OnSelectItem follows. Inserting (here or in the model) raises OnChange for
// the new entry, once for the last of many appended at once; removing raises no event. SelCount()
// and FirstSelected() are cheap enough to call from every event of a 100,000-entry list.
//
// A handler running inside an event already sees the new state: when OnSelectItem(i, true) runs for
// a clicked entry, the entries the click deselects have been deselected before. Removing the focused
// entry leaves no entry focused. Index arguments out of range are ignored (queries answer false or an
// empty caption).
//
// Qt's current index follows the focused entry, and while a screen reader listens Qt's selection
// model follows the selected flags too; both are brought in step once the events of a gesture have
// run, and then the list tells Qt's accessibility which entry got the focus and which entries were
// selected or deselected, so that a screen reader names the entry the keys or the mouse landed on.
class TListView : public QListView
{
    Q_OBJECT
public:
    // Over a base of its own until SetBase gives it another.
    explicit TListView(QWidget *parent = nullptr);
    ~TListView() override;

    // The base shown; the list does not own it, and it must outlive the list.
    void SetBase(BaseModel *base);
    BaseModel *Base() const { return m_base; }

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
    class Delegate;
    BaseModel *m_base = nullptr;
    Delegate *m_delegate = nullptr;
    QIcon m_icon;

    // Sets an entry's selected flag through the model and notes the change for Qt; false when it was
    // already so.
    bool StoreSelected(int index, bool selected);
    void StoreFocus(int index);
    void OnInserted(int first, int last);
    void OnReset();
    bool OfferShortcut(QKeyEvent *event);
    void RaiseChange(int index);
    void RaiseSelect(int index, bool selected);
    void RepaintRow(int index);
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

    // Bringing Qt's current index and selection model in step, and telling its accessibility.
    void ScheduleQtSync();
    void SyncQt();
    void NoteSelectionChange(int index);
    void SyncQtSelection();

    int m_anchor = -1; // where Shift extends the selection from
    int m_updateDepth = 0;
    int m_removalsInUpdate = 0;

    bool m_syncPosted = false;
    bool m_qtSelectionStale = true; // Qt's selection model lags behind the base's flags
    bool m_announceFocus = false;   // the focused entry is told again even if Qt's current index stays
    // Entries whose selected flag flipped since the last sync, told one by one; past a few, or after
    // the rows moved, only that the selection changed.
    QList<int> m_selectionChanges;
    bool m_manySelectionChanges = false;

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
    } m_offered;
};
