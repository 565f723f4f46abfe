#include "list_view.h"

#include "text/codec.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Up to this many removals inside one BeginUpdate/EndUpdate are told to the view one by one; past
// it the view is reset once at the end, which keeps deleting every entry of a large base linear.
constexpr int kRemovalsToldOneByOne = 64;

// The one column's width; rows are as wide as the list, and never narrower than this.
constexpr int kMinimumRowWidth = 290;

// Up to this many entries whose selected flag flipped in one gesture are told to Qt's accessibility
// one by one; past it, that the list's selection changed.
constexpr int kSelectionChangesToldOneByOne = 16;

// Whether a screen reader listens: Qt's platform says so, or Qt was last told so through
// QAccessible::setActive (as the platform's bridge does when a reader starts).
class ReaderWatch : public QAccessible::ActivationObserver
{
public:
    static bool Listening()
    {
        static ReaderWatch *const watch = new ReaderWatch; // lives to the end, as Qt's list of observers
        return watch->m_active || QAccessible::isActive();
    }
    void accessibilityActiveChanged(bool active) override { m_active = active; }

private:
    ReaderWatch() { QAccessible::installActivationObserver(this); }
    bool m_active = false;
};

} // namespace

// Draws a row from the base's selected flags and focus, not from Qt's selection model (which may lag
// behind until the gesture's end). The view stretches every row to its width, so the highlight covers
// the whole row; the focused row gets a dotted frame around all of it while the list has the focus.
class TListView::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(TListView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const int row = index.row();
        const bool selected = m_view->m_base->Selected(row);
        if (selected)
            opt.state |= QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, opt, index);
        if (row == m_view->m_base->Focused() && m_view->hasFocus()) {
            painter->save();
            const QPalette::ColorGroup group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
            painter->setPen(
                QPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(kMinimumRowWidth, m_view->RowHeight());
    }

protected:
    // The list's image stands before every caption; the base itself holds text only.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_view->m_icon.isNull()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = m_view->m_icon;
            option->decorationSize = m_view->iconSize();
        }
    }

private:
    TListView *m_view;
};

TListView::TListView(QWidget *parent) : QListView(parent)
{
    // Made here, not in the initialiser list: adding a child sends the list an event, and event()
    // reads members that must be initialised by then.
    m_delegate = new Delegate(this);
    m_slowClickTimer = new QTimer(this);
    setItemDelegate(m_delegate);
    // The gestures are the list's own (below); Qt's selection model only mirrors the base's flags,
    // and its mode tells a screen reader that several entries may be selected.
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    // The list scrolls where its gestures ask, not wherever Qt's current index goes.
    setAutoScroll(false);
    setUniformItemSizes(true);
    setLayoutMode(SinglePass);
    // A report view scrolls in whole rows: the top row is always shown whole.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setIconSize(QSize(16, 16));
    setTextElideMode(Qt::ElideRight);
    setDragEnabled(false);
    SetBase(new BaseModel(this));
    ReaderWatch::Listening(); // starts watching for a screen reader

    m_slowClickTimer->setSingleShot(true);
    connect(m_slowClickTimer, &QTimer::timeout, this, [this] {
        const int row = m_slowClickIndex;
        m_slowClickIndex = -1;
        if (row >= 0 && row == m_base->Focused() && Selected(row) && !IsEditing() && hasFocus())
            EditCaption(row);
    });
}

TListView::~TListView()
{
    // Closing the editor during destruction must not call back into a half-destroyed window.
    if (m_editor)
        m_editor->removeEventFilter(this);
    m_editor = nullptr;
    if (m_base) {
        for (int *row : {&m_anchor, &m_editIndex, &m_acceptIndex, &m_slowClickIndex})
            m_base->Untrack(row);
    }
}

void TListView::SetBase(BaseModel *base)
{
    if (!base || base == m_base)
        return;
    FinishEdit(false);
    BaseModel *old = m_base;
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        for (int *row : {&m_anchor, &m_editIndex, &m_acceptIndex, &m_slowClickIndex})
            old->Untrack(row);
    }
    m_base = base;
    m_anchor = m_editIndex = m_acceptIndex = m_slowClickIndex = -1;
    for (int *row : {&m_anchor, &m_editIndex, &m_acceptIndex, &m_slowClickIndex})
        m_base->Track(row);
    QItemSelectionModel *oldSelection = selectionModel();
    setModel(m_base);
    delete oldSelection; // setModel makes a new one and leaves the old to its caller
    connect(m_base, &BaseModel::Inserted, this, &TListView::OnInserted);
    connect(m_base, &BaseModel::TextChanged, this, &TListView::RaiseChange);
    connect(m_base, &QAbstractItemModel::modelReset, this, &TListView::OnReset);
    if (old && old->parent() == this)
        delete old;
    m_qtSelectionStale = true;
    m_manySelectionChanges = true;
    ScheduleQtSync();
}
int TListView::Count() const
{
    return m_base->Count();
}

QByteArray TListView::Caption(int index) const
{
    return m_base->Entry(index);
}

void TListView::SetCaption(int index, const QByteArray &caption)
{
    m_base->SetEntry(index, caption); // OnChange through TextChanged
}

void TListView::Insert(int index, QByteArray caption)
{
    m_base->Insert(index, std::move(caption)); // OnChange through Inserted
}

void TListView::OnInserted(int /*first*/, int last)
{
    if (m_editor)
        PlaceEditor();
    // Rows moved: selection changes noted by row number no longer name the right entries.
    if (!m_selectionChanges.isEmpty())
        m_manySelectionChanges = true;
    ScheduleQtSync();
    RaiseChange(last);
}

void TListView::OnReset()
{
    m_qtSelectionStale = true;
    m_manySelectionChanges = true;
    if (m_editor)
        PlaceEditor();
    ScheduleQtSync();
}

void TListView::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    if (index == m_editIndex)
        FinishEdit(false);
    if (index == m_base->Focused() && selectionModel()) {
        // Qt would move its current index to a neighbour and announce it; the list leaves no entry
        // focused.
        const QSignalBlocker blocker(selectionModel());
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if (m_updateDepth > 0 && ++m_removalsInUpdate > kRemovalsToldOneByOne)
        m_base->BeginQuiet();
    const bool wasSelected = m_base->Selected(index);
    m_base->Remove(index);
    if (wasSelected || !m_selectionChanges.isEmpty()) {
        m_qtSelectionStale = true;
        m_manySelectionChanges = true;
    }
    ScheduleQtSync();
    if (m_editor)
        PlaceEditor();
}

void TListView::DeleteSelected()
{
    if (m_base->SelCount() == 0)
        return;
    if (m_editIndex >= 0 && Selected(m_editIndex))
        FinishEdit(false);
    m_base->RemoveSelected(); // the kept rows follow; a reset tells the view (OnReset)
    m_qtSelectionStale = true;
    m_manySelectionChanges = true;
    ScheduleQtSync();
    if (m_editor)
        PlaceEditor();
}

void TListView::ClearAll()
{
    FinishEdit(false);
    m_slowClickTimer->stop();
    m_base->Clear();
    m_base->SetFocused(-1);
    m_qtSelectionStale = true;
    m_manySelectionChanges = true;
    ScheduleQtSync();
}

bool TListView::Selected(int index) const
{
    return m_base->Selected(index);
}

void TListView::SetSelected(int index, bool selected)
{
    if (!StoreSelected(index, selected))
        return;
    RepaintRow(index);
    RaiseChange(index);
    RaiseSelect(index, selected);
}

bool TListView::StoreSelected(int index, bool selected)
{
    if (!m_base->SetSelected(index, selected))
        return false;
    NoteSelectionChange(index);
    return true;
}

void TListView::StoreFocus(int index)
{
    m_base->SetFocused(index);
    ScheduleQtSync();
}

int TListView::SelCount() const
{
    return m_base->SelCount();
}

int TListView::FirstSelected() const
{
    return m_base->FirstSelected();
}

int TListView::ItemFocused() const
{
    return m_base->Focused();
}

void TListView::SetItemFocused(int index)
{
    if (index < -1 || index >= Count())
        return;
    MoveFocus(index);
}

int TListView::RowHeight() const
{
    return qMax(fontMetrics().height(), iconSize().height()) + 2;
}

int TListView::TopItem() const
{
    if (Count() == 0)
        return -1;
    FlushRemovals();
    const QRect first = visualRect(m_base->index(0));
    if (first.height() <= 0 || first.top() >= 0)
        return 0;
    return qBound(0, -first.top() / first.height(), Count() - 1);
}

int TListView::ItemTop(int index) const
{
    if (index < 0 || index >= Count())
        return 0;
    FlushRemovals();
    return visualRect(m_base->index(index)).top();
}

void TListView::ScrollBy(int dy)
{
    FlushRemovals();
    executeDelayedItemsLayout();
    // The distance goes to the nearest whole number of rows (half a row and more rounds away from 0).
    const int row = RowHeight();
    const int rows = (dy + (dy < 0 ? -row / 2 : row / 2)) / row;
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + rows);
}

void TListView::BeginUpdate()
{
    if (m_updateDepth++ == 0) {
        m_removalsInUpdate = 0;
        viewport()->setUpdatesEnabled(false);
    }
}

void TListView::EndUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    FlushRemovals();
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    PlaceEditor();
}

void TListView::FlushRemovals() const
{
    m_base->EndQuiet();
}

void TListView::SetItemIcon(const QIcon &icon)
{
    m_icon = icon;
    viewport()->update();
}

// Events ------------------------------------------------------------------------------------------

void TListView::RaiseChange(int index)
{
    if (OnChange)
        OnChange(index);
}

void TListView::RaiseSelect(int index, bool selected)
{
    if (OnSelectItem)
        OnSelectItem(index, selected);
}

void TListView::RepaintRow(int index)
{
    if (m_updateDepth > 0 || m_base->IsQuiet() || !isVisible() || index < 0 || index >= Count())
        return;
    viewport()->update(visualRect(m_base->index(index)));
}

// Qt's current index, selection model and accessibility -------------------------------------------
//
// The base's flags change entry by entry inside a gesture (100,000 times for a select all), far too
// often to move Qt's selection model each time: it keeps ranges that it never joins, and would grow
// and compare them at every step. So the changes are noted, and once the gesture's events have run
// (the next turn of the event loop) Qt is brought in step in one go.

void TListView::ScheduleQtSync()
{
    if (m_syncPosted)
        return;
    m_syncPosted = true;
    QMetaObject::invokeMethod(this, &TListView::SyncQt, Qt::QueuedConnection);
}

void TListView::NoteSelectionChange(int index)
{
    m_qtSelectionStale = true;
    if (!m_manySelectionChanges && !m_selectionChanges.contains(index)) {
        if (m_selectionChanges.size() < kSelectionChangesToldOneByOne)
            m_selectionChanges.append(index);
        else
            m_manySelectionChanges = true;
    }
    ScheduleQtSync();
}

// Qt's selection model as the base's flags: one range for each run of selected entries. Its signals
// are held back: the list paints from the base's flags, and tells accessibility itself (SyncQt).
void TListView::SyncQtSelection()
{
    QItemSelectionModel *qt = selectionModel();
    QItemSelection selection;
    for (int i = m_base->FirstSelected(); i >= 0;) {
        int end = i;
        while (end + 1 < Count() && m_base->Selected(end + 1))
            ++end;
        selection.append(QItemSelectionRange(m_base->index(i), m_base->index(end)));
        i = m_base->NextSelected(end + 1);
    }
    const QSignalBlocker blocker(qt);
    // Two steps, each against an empty selection: Qt compares the old and new ranges pairwise.
    qt->select(QItemSelection(), QItemSelectionModel::Clear);
    if (!selection.isEmpty())
        qt->select(selection, QItemSelectionModel::Select);
    m_qtSelectionStale = false;
}

void TListView::SyncQt()
{
    m_syncPosted = false;
    if (m_base->IsQuiet())
        FlushRemovals();
    QItemSelectionModel *qt = selectionModel();
    if (!qt)
        return;
    // Only a screen reader reads Qt's selection model (the list paints from the base): without one
    // listening, the ranges of a large scattered selection are not worth building. They are built
    // as soon as one listens.
    const bool reader = ReaderWatch::Listening();
    if (reader && m_qtSelectionStale)
        SyncQtSelection();

    const int focused = m_base->Focused();
    const QModelIndex current = focused >= 0 ? m_base->index(focused) : QModelIndex();
    bool announce = std::exchange(m_announceFocus, false);
    if (qt->currentIndex() != current) {
        // Quietly: QListView would tell accessibility only when Qt's platform has a reader, and the
        // list tells it below, once the selection is in step too.
        const QSignalBlocker blocker(qt);
        qt->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        announce = true;
    }
    const QList<int> changes = std::exchange(m_selectionChanges, {});
    const bool many = std::exchange(m_manySelectionChanges, false);
    if (!reader)
        return;

    // The entry the keyboard cursor landed on, while the list has the keyboard focus.
    if (announce && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(focused);
        QAccessible::updateAccessibility(&event);
    }
    if (many) {
        QAccessibleEvent event(this, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
    }
    // The entries whose flag flipped, each with its new state; after many changes, the focused
    // entry's state, or without one the first selected entry's (as Qt's own list tells the first
    // entry of a range).
    QList<int> told = many ? QList<int>() : changes;
    if (many) {
        const int first = focused >= 0 ? focused : m_base->FirstSelected();
        if (first >= 0)
            told.append(first);
    }
    for (const int row : std::as_const(told)) {
        if (row < 0 || row >= Count())
            continue;
        QAccessibleEvent event(this, m_base->Selected(row) ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }
}

// Selection gestures ------------------------------------------------------------------------------

void TListView::DeselectAllBut(int keep, int lo, int hi)
{
    const bool range = lo <= hi;
    for (int i = FirstSelected(); i >= 0;) {
        if (range && i >= lo && i <= hi) {
            i = m_base->NextSelected(hi + 1);
            continue;
        }
        if (i != keep)
            SetSelected(i, false);
        if (!range && m_base->SelCount() == (Selected(keep) ? 1 : 0))
            break;
        i = m_base->NextSelected(i + 1);
    }
}

// Gives the entry the focus and sets its selected flag in one state change: one OnChange, then
// OnSelectItem when the flag flipped. The entry losing the focus raises its OnChange first.
void TListView::FocusAndSelect(int index, bool selected)
{
    const int old = m_base->Focused();
    if (old != index) {
        StoreFocus(-1);
        if (old >= 0 && old < Count()) {
            RepaintRow(old);
            RaiseChange(old);
        }
        if (index < 0 || index >= Count())
            return;
        StoreFocus(index);
    }
    if (index < 0 || index >= Count())
        return;
    const bool flips = StoreSelected(index, selected);
    if (old == index && !flips)
        return;
    RepaintRow(index);
    RaiseChange(index);
    if (flips)
        RaiseSelect(index, selected);
}

void TListView::MoveFocus(int index)
{
    FocusAndSelect(index, Selected(index));
}

void TListView::SelectOnly(int index)
{
    DeselectAllBut(index);
    if (index >= Count())
        return;
    FocusAndSelect(index, true);
    m_anchor = index;
}

void TListView::SelectRange(int from, int to, bool clearOthers)
{
    const int lo = qMax(0, qMin(from, to));
    const int hi = qMin(Count() - 1, qMax(from, to));
    if (clearOthers)
        DeselectAllBut(-1, lo, hi);
    MoveFocus(to);
    for (int i = lo; i <= hi && i < Count(); ++i)
        SetSelected(i, true);
}

// What a click or a cursor key does to the entry it lands on, by the modifiers held.
void TListView::ActOnRow(int target, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier) {
        if (m_anchor < 0 || m_anchor >= Count())
            m_anchor = m_base->Focused() >= 0 ? m_base->Focused() : target;
        SelectRange(m_anchor, target, !(modifiers & Qt::ControlModifier));
    } else if (modifiers & Qt::ControlModifier) {
        FocusAndSelect(target, !Selected(target));
        m_anchor = target;
    } else {
        SelectOnly(target);
    }
}

bool TListView::event(QEvent *event)
{
    // While the editor has the focus, a key reaches the list only because the editor let it pass up
    // to its parents; the editor's filter has offered it already.
    if (m_editor && m_editor->hasFocus()) {
        if (event->type() == QEvent::KeyPress) {
            event->accept();
            return true;
        }
        return QListView::event(event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (OfferShortcut(key)) {
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        if (m_offered.valid && static_cast<QKeyEvent *>(event)->key() == m_offered.key)
            m_offered.valid = false;
    }
    return QListView::event(event);
}

// Qt sends a key first as ShortcutOverride, then (unless a shortcut took it) as KeyPress to the
// widget that has the focus by then. The hook runs at the first of the two that reaches us, and the
// KeyPress of the same key press reuses its answer, so one key press never runs the hook twice,
// also when the hook opened or closed the editor in between.
bool TListView::OfferShortcut(QKeyEvent *event)
{
    // The key's events carry no reliable timestamp to tell presses apart (on X11 the two overrides of
    // one press carry different ones); a press is over at its KeyPress, its release, or when the focus
    // leaves the list and its editor.
    const bool samePress =
        m_offered.valid && m_offered.key == event->key() && m_offered.modifiers == event->modifiers();
    if (event->type() == QEvent::ShortcutOverride) {
        // On X11 Qt sends a key press's ShortcutOverride twice (once while it looks for a shortcut,
        // once before the KeyPress): the second gets the first's answer.
        if (samePress)
            return m_offered.usedUp;
        m_offered.valid = true;
        m_offered.usedUp = false;
        m_offered.key = event->key();
        m_offered.modifiers = event->modifiers();
        const bool used = OnShortcutKey && OnShortcutKey(event);
        m_offered.usedUp = used;
        return used;
    }
    if (samePress) {
        m_offered.valid = false;
        return m_offered.usedUp;
    }
    m_offered.valid = false;
    return OnShortcutKey && OnShortcutKey(event);
}

void TListView::keyPressEvent(QKeyEvent *event)
{
    if (OfferShortcut(event)) {
        event->accept();
        return;
    }
    if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int n = Count();
    const int focused = m_base->Focused();
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up:
        target = focused < 0 ? 0 : qMax(0, focused - 1);
        break;
    case Qt::Key_Down:
        target = focused < 0 ? 0 : qMin(n - 1, focused + 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = n - 1;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (n == 0)
            break;
        const int page = qMax(1, viewport()->height() / RowHeight());
        int top = TopItem();
        if (top < n - 1 && ItemTop(top) < 0)
            ++top; // the first line shown whole
        const int bottom = qMin(n - 1, top + page - 1);
        if (event->key() == Qt::Key_PageDown)
            target = focused < 0 || focused < bottom ? bottom : qMin(n - 1, focused + page - 1);
        else
            target = focused < 0 || focused > top ? top : qMax(0, focused - page + 1);
        break;
    }
    case Qt::Key_Space:
        if (focused >= 0) {
            if (modifiers == Qt::ControlModifier)
                FocusAndSelect(focused, !Selected(focused));
            else
                ActOnRow(focused, modifiers);
        }
        event->accept();
        return;
    case Qt::Key_F2:
        if (focused >= 0 && modifiers == Qt::NoModifier)
            EditCaption(focused);
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
    event->accept();
    if (n == 0 || target < 0)
        return;
    if (modifiers == Qt::ControlModifier)
        MoveFocus(target);
    else
        ActOnRow(target, modifiers);
    if (target < Count())
        scrollTo(m_base->index(target));
}

void TListView::mousePressEvent(QMouseEvent *event)
{
    m_slowClickTimer->stop();
    m_slowClickIndex = -1;
    const bool focusByThisClick = m_focusByThisClick;
    m_focusByThisClick = false;
    event->accept();

    const QPoint pos = event->position().toPoint();
    const QModelIndex at = indexAt(pos);
    const int row = at.isValid() ? at.row() : -1;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);

    if (event->button() == Qt::LeftButton) {
        if (row < 0) {
            if (modifiers == Qt::NoModifier)
                DeselectAllBut(-1);
            return;
        }
        // A second, slow click on the label of the one selected, focused entry edits it; the first
        // click that brings the focus into the list does not.
        const bool onLabel = pos.x() >= visualRect(at).left() + iconSize().width() + 2;
        const bool slowClick = !focusByThisClick && modifiers == Qt::NoModifier && onLabel &&
                               row == m_base->Focused() && Selected(row) && m_base->SelCount() == 1;
        ActOnRow(row, modifiers);
        if (slowClick && row == m_base->Focused() && Selected(row)) {
            m_slowClickIndex = row;
            m_slowClickTimer->start(QApplication::doubleClickInterval());
        }
    } else if (event->button() == Qt::RightButton) {
        if (row < 0) {
            if (modifiers == Qt::NoModifier)
                DeselectAllBut(-1);
        } else if (!Selected(row)) {
            SelectOnly(row);
        } else {
            MoveFocus(row);
        }
    }
}

void TListView::mouseMoveEvent(QMouseEvent *event)
{
    // No rubber band and no dragging: the selection changes only through clicks and keys.
    if (m_slowClickTimer->isActive()) {
        const QRect row = visualRect(m_base->index(m_slowClickIndex));
        if (!row.contains(event->position().toPoint()))
            m_slowClickTimer->stop();
    }
    event->accept();
}

void TListView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void TListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_slowClickTimer->stop();
    m_slowClickIndex = -1;
    event->accept();
}

void TListView::focusInEvent(QFocusEvent *event)
{
    m_focusByThisClick = event->reason() == Qt::MouseFocusReason;
    // QAbstractItemView would make Qt's current index the first row; the list keeps its own focus.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // Qt tells a screen reader of the list getting the focus; the entry focused inside it follows.
    m_announceFocus = true;
    ScheduleQtSync();
}

void TListView::focusOutEvent(QFocusEvent *event)
{
    // A key press whose KeyPress and release go elsewhere now is over for the list.
    if (!m_editor || QApplication::focusWidget() != m_editor)
        m_offered.valid = false;
    m_focusByThisClick = false;
    m_slowClickTimer->stop();
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TListView::updateGeometries()
{
    QListView::updateGeometries();
    PlaceEditor();
}

// In-place editing --------------------------------------------------------------------------------

bool TListView::IsEditing() const
{
    return m_editor != nullptr;
}

QLineEdit *TListView::InPlaceEditor() const
{
    return m_editor;
}

void TListView::EditCaption(int index)
{
    if (index < 0 || index >= Count())
        return;
    if (m_editor) {
        if (index == m_editIndex)
            return;
        FinishEdit(true);
        if (index >= Count())
            return;
    }
    m_slowClickTimer->stop();
    m_slowClickIndex = -1;
    if (OnEditing)
        OnEditing(index);
    if (index >= Count() || m_editor)
        return;

    FlushRemovals();
    scrollTo(m_base->index(index));
    auto *editor = new QLineEdit(viewport());
    editor->setObjectName(QStringLiteral("InPlaceEditor"));
    // A screen reader names the box by the list's one column.
    editor->setAccessibleName(QStringLiteral("Opis"));
    editor->setFont(font());
    editor->setText(DecodeText(m_base->Entry(index)));
    editor->selectAll();
    m_editor = editor;
    m_editIndex = index;
    editor->installEventFilter(this);
    PlaceEditor();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void TListView::PlaceEditor()
{
    if (!m_editor || m_editIndex < 0 || m_editIndex >= Count() || m_base->IsQuiet())
        return;
    const QRect row = visualRect(m_base->index(m_editIndex));
    const int left = row.left() + iconSize().width() + 4;
    const int height = qMax(row.height(), m_editor->minimumSizeHint().height());
    const int width = qMax(row.right() + 1 - left, 8 * fontMetrics().averageCharWidth());
    m_editor->setGeometry(left, row.center().y() - height / 2, width, height);
}

void TListView::FinishEdit(bool accept)
{
    if (!m_editor)
        return;
    QLineEdit *editor = m_editor;
    const int index = m_editIndex;
    m_editor = nullptr;
    m_editIndex = -1;
    editor->removeEventFilter(this);
    QByteArray s = EncodeText(editor->text());
    if (editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    editor->hide();
    editor->deleteLater();
    RepaintRow(index);
    if (!accept || index < 0 || index >= Count())
        return;

    // The handler may insert or remove entries; the index is kept up to date while it runs.
    m_acceptIndex = index;
    if (OnEdited)
        OnEdited(index, s);
    const int at = m_acceptIndex;
    m_acceptIndex = -1;
    if (at >= 0)
        SetCaption(at, s);
}

bool TListView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_editor && watched == m_editor) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (OfferShortcut(key)) {
                key->accept();
                return true;
            }
            // Enter and Esc end the edit; no default button or window shortcut may take them.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
                key->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (OfferShortcut(key))
                return true;
            if (!m_editor)
                return true;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                FinishEdit(true);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                FinishEdit(false);
                return true;
            }
            return false;
        }
        case QEvent::KeyRelease:
            if (m_offered.valid && static_cast<QKeyEvent *>(event)->key() == m_offered.key)
                m_offered.valid = false;
            return false;
        case QEvent::FocusOut:
            // The editor's own context menu takes the focus for a while; anything else ends the edit.
            // When the window itself is closing (it is marked hidden before its focus goes), the window's
            // handlers must not run any more, possibly from its destructor: the edit is dropped.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                FinishEdit(!window()->isHidden());
            return false;
        default:
            break;
        }
    }
    return QListView::eventFilter(watched, event);
}
