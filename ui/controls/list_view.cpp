#include "list_view.h"

#include "text/codec.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

struct Item
{
    QByteArray caption;
    bool selected = false;
};

// Up to this many removals inside one BeginUpdate/EndUpdate are told to the view one by one; past
// it the view is reset once at the end, which keeps deleting every entry of a large base linear.
constexpr int kRemovalsToldOneByOne = 64;

// The one column's width; rows are as wide as the list, and never narrower than this.
constexpr int kMinimumRowWidth = 290;

// A caption is drawn on one line; its line breaks show as a sign that no Windows-1250 character
// looks like, so that the text stays readable and nothing of it is hidden.
constexpr char16_t kLineBreakSign = 0x21B5;

QString DisplayText(const QByteArray &caption)
{
    QString text = DecodeText(caption);
    text.replace(QChar(u'\n'), QChar(kLineBreakSign));
    text.replace(QChar(u'\r'), QChar(kLineBreakSign));
    return text;
}

} // namespace

Q_DECLARE_TYPEINFO(Item, Q_RELOCATABLE_TYPE);

// The entries themselves. The view only reads them; every change goes through TListView, which
// keeps its counters and the view's idea of the rows in step.
class TListView::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    QList<Item> items;
    QIcon icon;
    bool resetting = false; // rows change without telling the view until EndReset
    int removalsInUpdate = 0;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(items.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        if (!index.isValid() || row < 0 || row >= items.size())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return DisplayText(items.at(row).caption);
        case Qt::DecorationRole:
            return icon.isNull() ? QVariant() : QVariant(icon);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    void BeginInsert(int row) { beginInsertRows(QModelIndex(), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset()
    {
        beginResetModel();
        resetting = true;
    }
    void EndReset()
    {
        resetting = false;
        endResetModel();
    }
    void RowChanged(int row)
    {
        if (resetting)
            return;
        const QModelIndex at = index(row);
        emit dataChanged(at, at, {Qt::DisplayRole});
    }
};

// Draws a row from the list's own selection and focus, not from Qt's selection model. The view
// stretches every row to its width, so the highlight covers the whole row; the focused row gets a
// dotted frame around all of it while the list has the keyboard focus.
class TListView::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(TListView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const int row = index.row();
        const bool selected = m_view->Selected(row);
        if (selected)
            opt.state |= QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, opt, index);
        if (row == m_view->m_focused && m_view->hasFocus()) {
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

private:
    TListView *m_view;
};

TListView::TListView(QWidget *parent) : QListView(parent)
{
    // Made here, not in the initialiser list: adding a child sends the list an event, and event()
    // reads members that must be initialised by then.
    m_model = new Model(this);
    m_delegate = new Delegate(this);
    m_slowClickTimer = new QTimer(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Qt's selection model stays empty: at 100,000 single-entry selections it is far too slow, and
    // the events must see the new state before they run.
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setUniformItemSizes(true);
    setLayoutMode(SinglePass);
    // A report view scrolls in whole rows: the top row is always shown whole.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setIconSize(QSize(16, 16));
    setTextElideMode(Qt::ElideRight);
    setDragEnabled(false);

    m_slowClickTimer->setSingleShot(true);
    connect(m_slowClickTimer, &QTimer::timeout, this, [this] {
        const int row = m_slowClickIndex;
        m_slowClickIndex = -1;
        if (row >= 0 && row == m_focused && Selected(row) && !IsEditing() && hasFocus())
            EditCaption(row);
    });
}

TListView::~TListView()
{
    // Closing the editor during destruction must not call back into a half-destroyed window.
    if (m_editor)
        m_editor->removeEventFilter(this);
    m_editor = nullptr;
}

int TListView::Count() const
{
    return int(m_model->items.size());
}

QByteArray TListView::Caption(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_model->items.at(index).caption;
}

void TListView::ReserveEntries(int n)
{
    m_model->items.reserve(m_model->items.size() + n);
}

void TListView::SetCaption(int index, const QByteArray &caption)
{
    if (index < 0 || index >= Count())
        return;
    m_model->items[index].caption = caption;
    m_model->RowChanged(index);
    RaiseChange(index);
}

void TListView::Insert(int index, QByteArray caption)
{
    index = qBound(0, index, Count());
    const bool tell = !m_model->resetting;
    if (tell)
        m_model->BeginInsert(index);
    m_model->items.insert(index, Item{std::move(caption), false});
    auto shift = [index](int &at) {
        if (at >= index)
            ++at;
    };
    shift(m_focused);
    shift(m_anchor);
    shift(m_firstSelHint);
    shift(m_editIndex);
    shift(m_acceptIndex);
    shift(m_slowClickIndex);
    if (tell)
        m_model->EndInsert();
    if (m_editor)
        PlaceEditor();
    RaiseChange(index);
}

void TListView::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    if (index == m_editIndex)
        FinishEdit(false);

    bool tell = !m_model->resetting;
    if (tell && m_updateDepth > 0 && ++m_model->removalsInUpdate > kRemovalsToldOneByOne) {
        m_model->BeginReset();
        tell = false;
    }
    if (tell)
        m_model->BeginRemove(index);
    if (m_model->items.at(index).selected)
        --m_selCount;
    m_model->items.remove(index);
    auto shift = [index](int &at) {
        if (at == index)
            at = -1;
        else if (at > index)
            --at;
    };
    shift(m_focused);
    shift(m_anchor);
    shift(m_acceptIndex);
    shift(m_slowClickIndex);
    shift(m_editIndex);
    if (m_firstSelHint > index)
        --m_firstSelHint;
    if (tell)
        m_model->EndRemove();
    if (m_editor)
        PlaceEditor();
}

void TListView::DeleteSelected()
{
    if (m_selCount == 0)
        return;
    if (m_editIndex >= 0 && Selected(m_editIndex))
        FinishEdit(false);
    QList<Item> &items = m_model->items;
    // removedBefore[i]: selected entries below index i, to move the remembered indexes.
    QList<int> removedBefore(items.size() + 1, 0);
    for (qsizetype i = 0; i < items.size(); ++i)
        removedBefore[i + 1] = removedBefore[i] + (items.at(i).selected ? 1 : 0);
    auto follow = [&](int &at) {
        if (at < 0 || at >= items.size())
            return;
        at = items.at(at).selected ? -1 : at - removedBefore[at];
    };
    follow(m_focused);
    follow(m_anchor);
    follow(m_acceptIndex);
    follow(m_slowClickIndex);
    follow(m_editIndex);

    const bool tell = !m_model->resetting;
    if (tell)
        m_model->BeginReset();
    items.removeIf([](const Item &item) { return item.selected; });
    m_selCount = 0;
    m_firstSelHint = 0;
    if (tell)
        m_model->EndReset();
    if (m_editor)
        PlaceEditor();
}

void TListView::ClearAll()
{
    FinishEdit(false);
    m_slowClickTimer->stop();
    const bool tell = !m_model->resetting;
    if (tell)
        m_model->BeginReset();
    m_model->items.clear();
    m_selCount = 0;
    m_firstSelHint = 0;
    m_focused = -1;
    m_anchor = -1;
    m_acceptIndex = -1;
    m_slowClickIndex = -1;
    if (tell)
        m_model->EndReset();
}

bool TListView::Selected(int index) const
{
    return index >= 0 && index < Count() && m_model->items.at(index).selected;
}

void TListView::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= Count())
        return;
    if (!StoreSelected(index, selected))
        return;
    RepaintRow(index);
    RaiseChange(index);
    RaiseSelect(index, selected);
}

bool TListView::StoreSelected(int index, bool selected)
{
    Item &item = m_model->items[index];
    if (item.selected == selected)
        return false;
    item.selected = selected;
    if (selected) {
        ++m_selCount;
        m_firstSelHint = qMin(m_firstSelHint, index);
    } else {
        --m_selCount;
    }
    return true;
}

int TListView::SelCount() const
{
    return m_selCount;
}

int TListView::FirstSelected() const
{
    if (m_selCount == 0)
        return -1;
    // Nothing below the hint is selected, so the scan only ever moves forward past entries that
    // were deselected since the last call.
    const int found = NextSelected(qMax(0, m_firstSelHint));
    if (found >= 0)
        m_firstSelHint = found;
    return found;
}

int TListView::NextSelected(int from) const
{
    const QList<Item> &items = m_model->items;
    for (int i = qMax(0, from), n = int(items.size()); i < n; ++i) {
        if (items.at(i).selected)
            return i;
    }
    return -1;
}

int TListView::ItemFocused() const
{
    return m_focused;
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
    const QRect first = visualRect(m_model->index(0));
    if (first.height() <= 0 || first.top() >= 0)
        return 0;
    return qBound(0, -first.top() / first.height(), Count() - 1);
}

int TListView::ItemTop(int index) const
{
    if (index < 0 || index >= Count())
        return 0;
    FlushRemovals();
    return visualRect(m_model->index(index)).top();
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
        m_model->removalsInUpdate = 0;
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
    if (m_model->resetting)
        m_model->EndReset();
}

void TListView::SetItemIcon(const QIcon &icon)
{
    m_model->icon = icon;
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
    if (m_updateDepth > 0 || m_model->resetting || !isVisible() || index < 0 || index >= Count())
        return;
    viewport()->update(visualRect(m_model->index(index)));
}

// Selection gestures ------------------------------------------------------------------------------

void TListView::DeselectAllBut(int keep, int lo, int hi)
{
    const bool range = lo <= hi;
    for (int i = FirstSelected(); i >= 0;) {
        if (range && i >= lo && i <= hi) {
            i = NextSelected(hi + 1);
            continue;
        }
        if (i != keep)
            SetSelected(i, false);
        if (!range && m_selCount == (Selected(keep) ? 1 : 0))
            break;
        i = NextSelected(i + 1);
    }
}

// Gives the entry the focus and sets its selected flag in one state change: one OnChange, then
// OnSelectItem when the flag flipped. The entry losing the focus raises its OnChange first.
void TListView::FocusAndSelect(int index, bool selected)
{
    const int old = m_focused;
    if (old != index) {
        m_focused = -1;
        if (old >= 0 && old < Count()) {
            RepaintRow(old);
            RaiseChange(old);
        }
        if (index < 0 || index >= Count())
            return;
        m_focused = index;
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
            m_anchor = m_focused >= 0 ? m_focused : target;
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
    if (event->type() == QEvent::ShortcutOverride) {
        m_offered.valid = true;
        m_offered.usedUp = false;
        m_offered.key = event->key();
        m_offered.modifiers = event->modifiers();
        m_offered.timestamp = event->timestamp();
        const bool used = OnShortcutKey && OnShortcutKey(event);
        m_offered.usedUp = used;
        return used;
    }
    if (m_offered.valid && m_offered.key == event->key() && m_offered.modifiers == event->modifiers() &&
        m_offered.timestamp == event->timestamp()) {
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
    const int focused = m_focused >= 0 && m_focused < n ? m_focused : -1;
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
        scrollTo(m_model->index(target));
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
        const bool slowClick = !focusByThisClick && modifiers == Qt::NoModifier && onLabel && row == m_focused &&
                               Selected(row) && m_selCount == 1;
        ActOnRow(row, modifiers);
        if (slowClick && row == m_focused && Selected(row)) {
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
        const QRect row = visualRect(m_model->index(m_slowClickIndex));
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
}

void TListView::focusOutEvent(QFocusEvent *event)
{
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
    scrollTo(m_model->index(index));
    auto *editor = new QLineEdit(viewport());
    editor->setObjectName(QStringLiteral("InPlaceEditor"));
    editor->setFont(font());
    editor->setText(DecodeText(m_model->items.at(index).caption));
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
    if (!m_editor || m_editIndex < 0 || m_editIndex >= Count() || m_model->resetting)
        return;
    const QRect row = visualRect(m_model->index(m_editIndex));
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
