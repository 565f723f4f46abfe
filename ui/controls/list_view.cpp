#include "list_view.h"

#include "list_reader_bridge.h"
#include "text/codec.h"

#include <QAction>
#include <QFocusEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The one column's width; rows are as wide as the list, and never narrower than this.
constexpr int kMinimumRowWidth = 290;

} // namespace

// Draws a row from the base's selected flags and focus (Qt's selection model lags behind them until the
// gesture's end), and makes the in-place editor: a line box over the caption, after the image.
class TListView::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(TListView *view) : QStyledItemDelegate(view), m_view(view) {}

    // The view stretches every row to its width, so the highlight covers the whole row; the focused row
    // gets a dotted frame around all of it while the list has the focus.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const bool selected = m_view->Selected(index.row());
        if (selected)
            opt.state |= QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, opt, index);
        if (index.row() == m_view->ItemFocused() && m_view->hasFocus()) {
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

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        emit m_view->editing(index.row());
        auto *editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("InPlaceEditor"));
        editor->setAccessibleName(QStringLiteral("Opis"));     // named by the list's one column
        editor->setMaxLength(std::numeric_limits<int>::max()); // Qt's default, 32767, would cut a long entry
        m_view->m_editor = editor;
        m_view->m_editIndex = index;
        return editor;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (editor == m_view->m_editor)
            m_view->m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // The caption as stored (Windows-1250, its line breaks as LF), not as the list draws it.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(DecodeText(m_view->Caption(index.row())));
    }

    // Accepting: the handlers run with the caption still the old one, and may change the text; they
    // may also insert or remove entries, and the text goes to the entry where it is then.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        QByteArray s = EncodeText(static_cast<QLineEdit *>(editor)->text());
        const QPersistentModelIndex entry(index);
        emit m_view->edited(index.row(), s);
        if (entry.isValid())
            m_view->SetCaption(entry.row(), s);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const QRect row = option.rect;
        const int left = row.left() + m_view->iconSize().width() + 4;
        const int height = qMax(row.height(), editor->minimumSizeHint().height());
        const int width = qMax(row.right() + 1 - left, 8 * m_view->fontMetrics().averageCharWidth());
        editor->setGeometry(left, row.center().y() - height / 2, width, height);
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

    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = static_cast<QWidget *>(object);
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The list's keys come before the editor's own (its Ctrl+A, Ctrl+C, Del): the editor does not
            // claim them, so they go to the list's actions; one that no enabled action took is used up.
            if (m_view->IsMenuKey(key)) {
                event->ignore();
                return true;
            }
            if (event->type() != QEvent::KeyPress)
                break;
            // Enter accepts at once (Qt's delegate waits for the next turn of the event loop), so that the
            // handlers have run before the next key.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor);
                return true;
            }
            // Tab leaves the editor for the next control, accepting; Qt's delegate would edit the next entry.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            break;
        }
        case QEvent::FocusOut:
            // The window is closing (it is marked hidden before its focus goes): its handlers must not run
            // any more, possibly from its destructor, and the edit is dropped.
            if (m_view->window()->isHidden()) {
                emit closeEditor(editor, RevertModelCache);
                return false;
            }
            break;
        default:
            break;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TListView *m_view;
};

TListView::TListView(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new Delegate(this));
    m_bridge = new ListReaderBridge(this);
    // The gestures are the list's own (below); Qt's selection model only mirrors the base's flags, and
    // its mode tells a screen reader that several entries may be selected.
    setSelectionMode(ExtendedSelection);
    setEditTriggers(SelectedClicked | EditKeyPressed);
    // The list scrolls where its gestures ask, not wherever Qt's current index goes; typed text is no
    // search here.
    setAutoScroll(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setUniformItemSizes(true);
    setLayoutMode(SinglePass);
    // A report view scrolls in whole rows: the top row is always shown whole.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setIconSize(QSize(16, 16));
    setTextElideMode(Qt::ElideRight);
    setDragEnabled(false);
    SetBase(new BaseModel(this));
}

TListView::~TListView()
{
    // An editor losing the focus while the list goes must not call back into a half-destroyed window.
    if (m_editor)
        m_editor->removeEventFilter(itemDelegate());
}

void TListView::SetBase(BaseModel *base)
{
    if (!base || base == m_base)
        return;
    DropEdit();
    BaseModel *old = m_base;
    if (old)
        disconnect(old, nullptr, this, nullptr);
    m_base = base;
    QItemSelectionModel *oldSelection = selectionModel();
    setModel(m_base);
    delete oldSelection; // setModel makes a new one and leaves the old to its caller
    // After the views heard of it: a new entry (the last of many appended at once), a new caption.
    connect(m_base, &QAbstractItemModel::rowsInserted, this, [this](auto, int, int last) { emit change(last); });
    connect(m_base, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &at) { emit change(at.row()); });
    connect(m_base, &QAbstractItemModel::modelAboutToBeReset, this, &TListView::DropEdit);
    m_bridge->SetBase(m_base);
    if (old && old->parent() == this)
        delete old;
}

// The base leaves no entry focused where Qt would move its current index to a neighbour (and tell a
// screen reader so); an editor goes with its entry, silently, and leaves the focus in the list.
void TListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (m_editIndex.isValid() && m_editIndex.row() >= start && m_editIndex.row() <= end)
        DropEdit();
    const int current = currentIndex().row();
    if (current >= start && current <= end) {
        const QSignalBlocker blocker(selectionModel());
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

// QListView lays every row out again on any change of a row's data (a million rows: 25 ms); a row's size
// here never depends on its text (uniform rows, as wide as the list), so the changed rows are only drawn.
void TListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void TListView::reset()
{
    QListView::reset();
    SyncCurrent();
}

void TListView::DropEdit()
{
    if (m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
}

// The flags a pass flipped, told at its end as each flip would have told them: the bridge hears of the
// first rows one by one (past its limit it tells only that the selection changed, whatever the rest), the
// rows in view are drawn again at once, and selectedMany() stands for the entries' events.
class TListView::Pass
{
public:
    Pass(TListView *list, bool selected) : m_list(list), m_selected(selected), m_before(list->SelCount()) {}

    // The entries from..to set in one go, after those flipped so far.
    void FlippedRange(BaseModel *base, int from, int to)
    {
        m_count += base->SetSelectedRange(from, to, m_selected, FreeRows(), RowsLeft());
    }

    // The entries the search matches selected in one go, after those flipped so far.
    void FlippedMatches(BaseModel *base, const BaseSearch &search)
    {
        m_count += base->SelectMatches(search, 0, base->Count() - 1, FreeRows(), RowsLeft());
    }

    void Finish()
    {
        if (m_count == 0)
            return;
        for (int i = 0; i < std::min(m_count, kTold); ++i)
            m_list->m_bridge->SelectionChanged(m_rows[i]);
        if (m_list->isVisible())
            m_list->viewport()->update();
        emit m_list->selectedMany(m_rows[0], m_count, m_selected, m_before);
    }

private:
    static constexpr int kTold = ListReaderBridge::kChangesToldOneByOne + 1;
    // Where the model puts the rows of the next flips, and how many it may.
    int *FreeRows() { return m_rows + std::min(m_count, kTold); }
    int RowsLeft() const { return std::max(0, kTold - m_count); }
    TListView *m_list;
    bool m_selected;
    int m_before;
    int m_count = 0;
    int m_rows[kTold] = {};
};

void TListView::SelectEntries(int from, int to, bool selected)
{
    if (!m_onePass) {
        // Handlers run between the entries and may change the list: its count is read at every step.
        for (int i = std::max(0, from); i <= to && i < Count(); ++i)
            SetSelected(i, selected);
        return;
    }
    Pass pass(this, selected);
    pass.FlippedRange(m_base, from, std::min(to, Count() - 1));
    pass.Finish();
}

void TListView::SelectMatches(const BaseSearch &search)
{
    if (!m_onePass) {
        for (int i = 0; i < Count(); ++i) {
            if (search.Matches(m_base->EntryView(i)))
                SetSelected(i, true);
        }
        return;
    }
    Pass pass(this, true);
    pass.FlippedMatches(m_base, search);
    pass.Finish();
}

void TListView::SetSelected(int index, bool selected)
{
    if (!m_base->SetSelected(index, selected))
        return;
    m_bridge->SelectionChanged(index);
    RepaintRow(index);
    emit change(index);
    emit selectItem(index, selected);
}

void TListView::MoveEntry(int from, int to)
{
    if (from < 0 || from >= Count())
        return;
    const int landed = qBound(0, to, Count()) <= from ? qBound(0, to, Count()) : qBound(0, to, Count()) - 1;
    const int lo = std::min(from, landed);
    const int hi = std::max(from, landed);
    // An editor open on a row between stays with its entry only through a real insertion and removal.
    if (m_editIndex.isValid() && m_editIndex.row() >= lo && m_editIndex.row() <= hi) {
        Insert(to, Caption(from));
        Delete(from >= to ? from + 1 : from);
        return;
    }
    // Where the anchor of Shift and a pending slow click would have gone with their entries.
    const auto follow = [&](QPersistentModelIndex &index) {
        const int row = index.isValid() ? index.row() : -1;
        if (row == from)
            index = QPersistentModelIndex();
        else if (row >= lo && row <= hi)
            index = m_base->index(row + (landed < from ? 1 : -1));
    };
    follow(m_anchor);
    follow(m_pressed);
    m_base->Move(from, to);
    SyncCurrent();
    m_bridge->RowsMoved();
}

// Qt's current index is the focused entry, for its edit triggers and its keyboard moves. Quietly: the
// list repaints itself, and the bridge tells a screen reader once the gesture is over.
void TListView::StoreFocus(int index)
{
    m_base->SetFocused(index);
    SyncCurrent();
    m_bridge->FocusChanged();
}

void TListView::SyncCurrent()
{
    const QSignalBlocker blocker(selectionModel());
    const int focused = m_base->Focused();
    selectionModel()->setCurrentIndex(focused >= 0 ? m_base->index(focused) : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
}

void TListView::SetItemFocused(int index)
{
    if (index >= -1 && index < Count())
        FocusAndSelect(index, Selected(index));
}

int TListView::RowHeight() const
{
    return qMax(fontMetrics().height(), iconSize().height()) + 2;
}

int TListView::TopItem() const
{
    if (Count() == 0)
        return -1;
    // The list scrolls by whole rows: the top edge is a row's top (visualRect lays the rows out first).
    const QRect first = visualRect(m_base->index(0));
    return first.height() > 0 ? qBound(0, -first.top() / first.height(), Count() - 1) : 0;
}

void TListView::ScrollBy(int dy)
{
    executeDelayedItemsLayout();
    // The distance goes to the nearest whole number of rows (half a row and more rounds away from 0).
    const int row = RowHeight();
    const int rows = (dy + (dy < 0 ? -row / 2 : row / 2)) / row;
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + rows);
}

void TListView::SetItemIcon(const QIcon &icon)
{
    m_icon = icon;
    viewport()->update();
}

// Only a row in view is drawn again: finding where a row stands costs more than the rest of its change,
// which a select all makes 100,000 times. The list scrolls by whole rows, its scroll bar counting them,
// and no row is less than a pixel high.
void TListView::RepaintRow(int index)
{
    const int below = index - verticalScrollBar()->value(); // rows below the top one
    const int height = viewport()->height();
    if (below < 0 || below > height || below > height / RowHeight() || index >= Count() || !isVisible())
        return;
    viewport()->update(visualRect(m_base->index(index)));
}

// Selection gestures ------------------------------------------------------------------------------

void TListView::DeselectAllBut(int keep, int lo, int hi)
{
    const bool range = lo <= hi;
    if (m_onePass) {
        // Everything before the part kept and everything after it, in index order.
        const int keepFrom = range ? lo : keep >= 0 ? keep : Count();
        const int keepTo = range ? hi : keep >= 0 ? keep : Count() - 1;
        Pass pass(this, false);
        pass.FlippedRange(m_base, 0, keepFrom - 1);
        pass.FlippedRange(m_base, keepTo + 1, Count() - 1);
        pass.Finish();
        return;
    }
    for (int i = FirstSelected(); i >= 0;) {
        if (range && i >= lo && i <= hi) {
            i = m_base->NextSelected(hi + 1);
            continue;
        }
        if (i != keep)
            SetSelected(i, false);
        if (!range && SelCount() == (Selected(keep) ? 1 : 0))
            break;
        i = m_base->NextSelected(i + 1);
    }
}

// Gives the entry the focus and sets its selected flag in one state change: one change(), then
// selectItem() when the flag flipped. The entry losing the focus raises its change() first.
void TListView::FocusAndSelect(int index, bool selected)
{
    const int old = ItemFocused();
    if (old != index) {
        StoreFocus(-1);
        if (old >= 0 && old < Count()) {
            RepaintRow(old);
            emit change(old);
        }
        if (index < 0 || index >= Count())
            return;
        StoreFocus(index);
    }
    if (index < 0 || index >= Count())
        return;
    const bool flips = m_base->SetSelected(index, selected);
    if (old == index && !flips)
        return;
    if (flips)
        m_bridge->SelectionChanged(index);
    RepaintRow(index);
    emit change(index);
    if (flips)
        emit selectItem(index, selected);
}

void TListView::SelectOnly(int index)
{
    DeselectAllBut(index);
    if (index >= Count())
        return;
    FocusAndSelect(index, true);
    m_anchor = m_base->index(index);
}

void TListView::SelectRange(int from, int to, bool clearOthers)
{
    const int lo = qMax(0, qMin(from, to));
    const int hi = qMin(Count() - 1, qMax(from, to));
    if (clearOthers)
        DeselectAllBut(-1, lo, hi);
    SetItemFocused(to);
    SelectEntries(lo, hi, true);
}

// What a click or a cursor key does to the entry it lands on, by the modifiers held.
void TListView::ActOnRow(int target, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier) {
        if (!m_anchor.isValid())
            m_anchor = m_base->index(ItemFocused() >= 0 ? ItemFocused() : target);
        SelectRange(m_anchor.row(), target, !(modifiers & Qt::ControlModifier));
    } else if (modifiers & Qt::ControlModifier) {
        FocusAndSelect(target, !Selected(target));
        m_anchor = m_base->index(target);
    } else {
        SelectOnly(target);
    }
}

// Keys and clicks ---------------------------------------------------------------------------------

// One of the actions' keys; the keypad's keys are the same keys to them, as to Qt's shortcuts.
bool TListView::IsMenuKey(const QKeyEvent *event) const
{
    const QKeySequence key(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    const QList<QAction *> keyed = actions();
    return std::any_of(keyed.cbegin(), keyed.cend(), [&key](const QAction *a) { return a->shortcuts().contains(key); });
}

bool TListView::event(QEvent *event)
{
    // Qt looks the key up among the actions' shortcuts next (the editor passes their keys up to here).
    if (event->type() == QEvent::ShortcutOverride && IsMenuKey(static_cast<QKeyEvent *>(event)))
        emit shortcutKeyPressed();
    return QListView::event(event);
}

void TListView::keyPressEvent(QKeyEvent *event)
{
    // Used up: a key the editor let pass up to its parents, or the key of a disabled action.
    if ((m_editor && m_editor->hasFocus()) || IsMenuKey(event))
        return event->accept();
    // The keys that move the list's cursor, and where to: Qt's item-view moves.
    static const QHash<int, CursorAction> moves = {{Qt::Key_Up, MoveUp},         {Qt::Key_Down, MoveDown},
                                                   {Qt::Key_Home, MoveHome},     {Qt::Key_End, MoveEnd},
                                                   {Qt::Key_PageUp, MovePageUp}, {Qt::Key_PageDown, MovePageDown}};
    const int key = event->key();
    if ((event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) ||
        (!moves.contains(key) && key != Qt::Key_Space && key != Qt::Key_F2))
        return event->ignore();
    event->accept();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int focused = ItemFocused();
    // Qt's moves start from the first entry while none has the focus; End goes to the last all the same.
    const int target = key == Qt::Key_Space ? focused
                       : key == Qt::Key_End ? Count() - 1
                                            : moveCursor(moves.value(key), event->modifiers()).row();
    if (key == Qt::Key_F2) {
        if (modifiers == Qt::NoModifier)
            QListView::keyPressEvent(event); // Qt's EditKeyPressed trigger, on the focused entry
        event->accept();
    } else if (target < 0) {
        return;
    } else if (modifiers == Qt::ControlModifier) {
        // Ctrl moves the cursor alone; Ctrl+Space flips the selected flag of the entry under it.
        FocusAndSelect(target, key == Qt::Key_Space ? !Selected(target) : Selected(target));
    } else {
        ActOnRow(target, modifiers);
    }
    if (key != Qt::Key_F2 && target >= 0 && target < Count())
        scrollTo(m_base->index(target));
}

void TListView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const QModelIndex at = indexAt(event->position().toPoint());
    const int row = at.isValid() ? at.row() : -1;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // A plain click on an entry that is selected already may be the first of a slow second click, unless
    // it is the click that brought the focus into the list.
    const bool focusByThisClick = std::exchange(m_focusByClick, false);
    m_pressed = event->button() == Qt::LeftButton && modifiers == Qt::NoModifier && !focusByThisClick && Selected(row)
                    ? at
                    : QModelIndex();
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    if (row < 0) {
        if (modifiers == Qt::NoModifier)
            DeselectAllBut(-1);
    } else if (event->button() == Qt::LeftButton) {
        ActOnRow(row, modifiers);
    } else if (Selected(row)) {
        SetItemFocused(row);
    } else {
        SelectOnly(row);
    }
}

void TListView::mouseMoveEvent(QMouseEvent *event)
{
    // No rubber band and no dragging: the selection changes only through clicks and keys.
    event->accept();
}

void TListView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPersistentModelIndex pressed = std::exchange(m_pressed, {});
    if (event->button() != Qt::LeftButton || !pressed.isValid() || indexAt(event->position().toPoint()) != pressed ||
        !Selected(pressed.row()))
        return;
    // Qt's SelectedClicked trigger asks its own selection model, and waits out a double click.
    m_bridge->SyncSelection();
    edit(pressed, SelectedClicked, event);
}

void TListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is no slow second click: Qt's DoubleClicked trigger (not one of the list's) ends the wait.
    m_pressed = QModelIndex();
    edit(indexAt(event->position().toPoint()), DoubleClicked, event);
    event->accept();
}

void TListView::focusInEvent(QFocusEvent *event)
{
    m_focusByClick = event->reason() == Qt::MouseFocusReason;
    // QAbstractItemView would make the first row Qt's current index; the list keeps its own focus.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // Qt tells a screen reader of the list getting the focus; the entry focused inside it follows.
    m_bridge->FocusChanged();
}

void TListView::EditCaption(int index)
{
    if (index < 0 || index >= Count())
        return;
    scrollTo(m_base->index(index));
    edit(m_base->index(index));
}
