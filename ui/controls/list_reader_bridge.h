#pragma once

#include <QList>
#include <QObject>

class BaseModel;
class QAbstractItemView;

// What a screen reader reads of the base list, kept in step with the base. The list keeps its selection
// in the base's flags and Qt's current index on the focused entry; once the events of a gesture have
// run (the next turn of the event loop), this brings Qt's selection model in step with the flags (only
// while a reader listens: the ranges of a large scattered selection take time to build) and tells Qt's
// accessibility which entry got the focus and which entries were selected or deselected.
class ListReaderBridge : public QObject
{
public:
    explicit ListReaderBridge(QAbstractItemView *view);

    // Up to this many entries whose selected flag flipped in one gesture are told one by one; past it,
    // that the list's selection changed.
    static constexpr int kChangesToldOneByOne = 16;

    void SetBase(const BaseModel *base);
    void SelectionChanged(int row); // an entry's selected flag flipped
    void FocusChanged();            // the focused entry is told, also when it is the one told last
    // Entries changed places without a change of the row count: Qt's selection model does not follow.
    void RowsMoved();
    // Now, for Qt's own use of its selection model (its edit triggers).
    void SyncSelection();

private:
    void RowsChanged();
    void Reset();
    void Schedule();
    void Sync();

    QAbstractItemView *m_view;
    const BaseModel *m_base = nullptr;
    bool m_posted = false;
    bool m_selectionStale = true; // Qt's selection model lags behind the base's flags
    bool m_announceFocus = false;
    // Entries whose selected flag flipped since the last sync, told one by one; past a few, or after
    // rows moved, only that the selection changed.
    QList<int> m_changes;
    bool m_manyChanges = false;
};
