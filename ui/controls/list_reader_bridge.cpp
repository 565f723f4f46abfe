#include "list_reader_bridge.h"

#include "base/base_model.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include <utility>

namespace {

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

ListReaderBridge::ListReaderBridge(QAbstractItemView *view) : QObject(view), m_view(view)
{
    ReaderWatch::Listening(); // starts watching for a screen reader
}

void ListReaderBridge::SetBase(const BaseModel *base)
{
    if (m_base)
        disconnect(m_base, nullptr, this, nullptr);
    m_base = base;
    connect(base, &QAbstractItemModel::rowsInserted, this, &ListReaderBridge::RowsChanged);
    connect(base, &QAbstractItemModel::rowsRemoved, this, &ListReaderBridge::RowsChanged);
    connect(base, &QAbstractItemModel::modelReset, this, &ListReaderBridge::Reset);
    Reset();
}

void ListReaderBridge::SelectionChanged(int row)
{
    m_selectionStale = true;
    if (!m_manyChanges && !m_changes.contains(row)) {
        if (m_changes.size() < kChangesToldOneByOne)
            m_changes.append(row);
        else
            m_manyChanges = true;
    }
    Schedule();
}

void ListReaderBridge::FocusChanged()
{
    m_announceFocus = true;
    Schedule();
}

// Rows moved: changes noted by row number no longer name the right entries. Qt's selection model moves
// its ranges with the rows itself.
void ListReaderBridge::RowsChanged()
{
    if (!m_changes.isEmpty())
        m_manyChanges = true;
    Schedule();
}

void ListReaderBridge::RowsMoved()
{
    m_selectionStale = true;
    RowsChanged();
}

void ListReaderBridge::Reset()
{
    m_selectionStale = true;
    m_manyChanges = true;
    Schedule();
}

// The base's flags change entry by entry inside a gesture (100,000 times for a select all), far too
// often to move Qt's selection model each time: it keeps ranges that it never joins, and would grow and
// compare them at every step. So they are brought over in one go.
void ListReaderBridge::Schedule()
{
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(this, &ListReaderBridge::Sync, Qt::QueuedConnection);
}

// Qt's selection model as the base's flags: one range for each run of selected entries. Its signals are
// held back: the list paints from the base's flags, and the bridge tells accessibility itself.
void ListReaderBridge::SyncSelection()
{
    if (!m_selectionStale)
        return;
    QItemSelection selection;
    for (int i = m_base->FirstSelected(); i >= 0;) {
        int end = i;
        while (m_base->Selected(end + 1))
            ++end;
        selection.append(QItemSelectionRange(m_base->index(i), m_base->index(end)));
        i = m_base->NextSelected(end + 1);
    }
    QItemSelectionModel *qt = m_view->selectionModel();
    const QSignalBlocker blocker(qt);
    // Two steps, each against an empty selection: Qt compares the old and new ranges pairwise.
    qt->select(QItemSelection(), QItemSelectionModel::Clear);
    if (!selection.isEmpty())
        qt->select(selection, QItemSelectionModel::Select);
    m_selectionStale = false;
}

void ListReaderBridge::Sync()
{
    m_posted = false;
    const bool announce = std::exchange(m_announceFocus, false);
    const QList<int> changes = std::exchange(m_changes, {});
    const bool many = std::exchange(m_manyChanges, false);
    if (!ReaderWatch::Listening())
        return;
    SyncSelection();

    // The entry the keyboard cursor landed on, while the list has the keyboard focus.
    const int focused = m_base->Focused();
    if (announce && focused >= 0 && m_view->hasFocus()) {
        QAccessibleEvent event(m_view, QAccessible::Focus);
        event.setChild(focused);
        QAccessible::updateAccessibility(&event);
    }
    // The entries whose flag flipped, each with its new state; after many changes, that the selection
    // changed and the focused entry's state, or without one the first selected entry's (as Qt's own
    // list tells the first entry of a range).
    QList<int> told = changes;
    if (many) {
        QAccessibleEvent event(m_view, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
        told = {focused >= 0 ? focused : m_base->FirstSelected()};
    }
    for (const int row : std::as_const(told)) {
        if (row < 0 || row >= m_base->Count())
            continue;
        QAccessibleEvent event(m_view,
                               m_base->Selected(row) ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }
}
