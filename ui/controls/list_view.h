#pragma once

#include "base/base_model.h"

#include <QByteArray>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>

#include <climits>
#include <functional>

class ListReaderBridge;

// The base list: a view over a BaseModel (the entries in base order, each drawn on one line after the
// list's image, with their selected flags and the focused entry). The base's flags are the selection:
// the list changes them by the user's clicks and keys or by its calls below, and raises its signals
// synchronously, per entry: a change of an entry's caption or state raises change(), and when the
// selected flag flipped selectItem() follows. Inserting raises change() for the new entry, once for the
// last of many appended at once; removing raises nothing. Connect them directly: a handler running
// inside sees the new state, and edited() hands its handler the text to store.
//
// Editing is Qt's: the edit triggers (a slow second click on a selected entry, F2) or EditCaption open
// the delegate's line editor; Enter or the editor losing the focus accepts (edited(), then the text is
// stored as the caption), Esc abandons and raises nothing.
//
// The actions added to the list (its context menu's) are its keys, also while the editor is open: a
// key that is one of their shortcuts goes to them before the editor or the list sees it, and
// shortcutKeyPressed() comes first, so that a handler can enable or disable them. A key of a disabled
// action is used up all the same.
//
// A gesture that changes many entries' selected flags at once (SelectEntries, a pick or a Shift range that
// deselects the rest) raises those per-entry events by default. With SetOnePass(true), the owner that
// handles selectedMany() takes over: the flags change in one pass, the list repaints once, and
// selectedMany() stands for the change() and selectItem() the entries would have raised.
//
// Qt's current index is the focused entry at once; what a screen reader reads besides (Qt's selection
// model, the accessibility events) follows once a gesture is over (ListReaderBridge).
class TListView : public QListView
{
    Q_OBJECT
public:
    // Over a base of its own until SetBase gives it another.
    explicit TListView(QWidget *parent = nullptr);
    ~TListView() override;

    // The base shown; the list does not own it, and it must outlive the list.
    void SetBase(BaseModel *base);

    int Count() const { return m_base->Count(); }
    QByteArray Caption(int index) const { return m_base->Entry(index); }
    void SetCaption(int index, const QByteArray &caption) { m_base->SetEntry(index, caption); } // change()
    void Insert(int index, QByteArray caption) { m_base->Insert(index, std::move(caption)); }   // change()
    void Delete(int index) { m_base->Remove(index); }
    // As Insert(to, Caption(from)) and then Delete of the entry at from (raising change() once): the rows
    // between change their contents, their count stays, and nothing is laid out again.
    void MoveEntry(int from, int to);
    // Removes every selected entry in one pass (as deleting them one by one from the last to the first,
    // which raises nothing).
    void DeleteSelected() { m_base->RemoveSelected(); }

    bool Selected(int index) const { return m_base->Selected(index); }
    void SetSelected(int index, bool selected);
    // Sets the selected flag of every entry from `from` to `to`, in index order, as SetSelected on each
    // would; in one pass when SetOnePass is on.
    void SelectEntries(int from, int to, bool selected);
    // Selects every entry the search matches, the same way.
    void SelectMatches(const BaseSearch &search);
    void SetOnePass(bool onePass) { m_onePass = onePass; }
    bool OnePass() const { return m_onePass; }
    int SelCount() const { return m_base->SelCount(); }
    int FirstSelected() const { return m_base->FirstSelected(); } // -1 when none
    int ItemFocused() const { return m_base->Focused(); }         // -1 when none
    void SetItemFocused(int index); // -1 takes the focus away; change() for the entries losing and gaining it

    int TopItem() const;                                                            // -1 when empty
    int ItemTop(int index) const { return visualRect(m_base->index(index)).top(); } // in the client area
    void ScrollBy(int dy);                                                          // in pixels, rounded to whole rows

    // Opens the in-place editor on the entry (editing() runs first).
    void EditCaption(int index);

    void SetItemIcon(const QIcon &icon); // the image drawn before every caption

signals:
    void change(int index);
    void selectItem(int index, bool selected);
    // One-pass mode: count entries' selected flags flipped to `selected`, in index order, the first of them
    // at first; before is the selected count before the first flipped. Raised in place of their change()
    // and selectItem(), after the last flag changed.
    void selectedMany(int first, int count, bool selected, int before);
    void editing(int index);               // the in-place editor is about to open
    void edited(int index, QByteArray &s); // the user accepted an edit; s is stored after the handlers
    void shortcutKeyPressed();             // one of the actions' keys, before the action sees it

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void reset() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    class Delegate;
    BaseModel *m_base = nullptr;
    ListReaderBridge *m_bridge = nullptr;
    QIcon m_icon;

    bool IsMenuKey(const QKeyEvent *event) const;
    void RepaintRow(int index);
    void StoreFocus(int index);
    void SyncCurrent();
    void DeselectAllBut(int keep, int lo = INT_MAX, int hi = INT_MIN);
    // One-pass mode's end of a pass: the reader is told of the first flipped rows, the rows are repainted,
    // selectedMany() raised.
    class Pass;
    void SelectOnly(int index);
    void SelectRange(int from, int to, bool clearOthers);
    void FocusAndSelect(int index, bool selected);
    void ActOnRow(int target, Qt::KeyboardModifiers modifiers);
    void DropEdit();
    int RowHeight() const;

    QPersistentModelIndex m_anchor;  // where Shift extends the selection from
    QPersistentModelIndex m_pressed; // a press on an entry that was selected: a slow second click
    bool m_focusByClick = false;     // the press that brought the focus into the list
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_editIndex;
    bool m_onePass = false;
};
