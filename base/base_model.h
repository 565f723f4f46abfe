#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The description base: the one store of the program's base. It holds the entries in base order
// (Windows-1250 text, the lines of an entry separated by LF), each entry's selected flag and at most
// one focused entry, and answers the questions the base tab asks on every event of a 100,000-entry
// base cheaply: Count() and SelCount() in O(1), FirstSelected() in amortised O(1).
//
// Views see it as a list model of one column, its entries editable. Structural changes (insert,
// remove, reset) and text changes tell the views at once through the model's signals. The selection
// and the focus change silently here: the list over the base (TListView) is the one place that
// changes them, since it raises the events they cause, repaints and tells Qt's accessibility about
// them.
class BaseModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit BaseModel(QObject *parent = nullptr);

    int Count() const { return int(m_entries.size()); }
    QByteArray Entry(int index) const; // empty out of range
    // The entry's bytes without a copy (no reference taken), valid until the base changes; in range only.
    QByteArrayView EntryView(int index) const { return m_entries.at(index); }
    void SetEntry(int index, const QByteArray &text); // dataChanged, also for an equal text
    // Inserts a new, unselected entry at index (clamped; Count() appends).
    void Insert(int index, QByteArray text);
    // Appends many entries as one insertion (loading a file): views hear of one range.
    void Append(QList<QByteArray> texts);
    void Remove(int index);
    // What inserting a copy of the entry at from at index to (counted before the insertion) and then
    // removing the entry would leave, without a change of the row count: the entries between move by one
    // place with their flags and focus, the moved one lands unselected and unfocused, and views hear of one
    // range of changed rows. Returns the index it landed at.
    int Move(int from, int to);
    // Removes every selected entry in one pass (as removing them one by one from the last would),
    // telling views by one reset.
    void RemoveSelected();

    bool Selected(int index) const;
    // Sets an entry's selected flag and the counts that follow it; false when it was already so (or
    // out of range).
    bool SetSelected(int index, bool selected);
    // Sets the flag of every entry from `from` to `to` in one pass; returns how many flipped, and puts the
    // first of them (up to max) into rows, in index order.
    int SetSelectedRange(int from, int to, bool selected, int *rows, int max);
    int SelCount() const { return m_selCount; }
    int FirstSelected() const;                // -1 when none
    int NextSelected(int from) const;         // the first selected entry at or after from, -1 when none
    int Focused() const { return m_focused; } // -1 when none
    void SetFocused(int index);               // -1 or out of range: none

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The caption as a row shows it (DisplayRole: one line, its line breaks as a sign) and as a screen
    // reader reads it (AccessibleTextRole), each cut to what a row can show; the whole entry is Entry().
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<QByteArray> m_entries;
    // The selected flags, a byte each (0 or 1) beside the entries: a pass over a million of them is a
    // megabyte that memchr and memset go through at once.
    QByteArray m_selected;
    int m_selCount = 0;
    mutable int m_firstSelHint = 0; // no entry below it is selected
    int m_focused = -1;
};

// What an entry may hold: lines separated by single LFs, no CR and no zero byte. In the base file a CR
// would split the entry in two, a zero byte would end the file early, and 0xA0 is read back as a line
// break; so every CR LF, lone CR and 0xA0 becomes LF, and zero bytes go. The text that the file's
// reading gives back is already so, and comes back unchanged.
QByteArray StorableEntry(QByteArray text);
// Adds StorableEntry(text) at the end (append) or at the top. No duplicate check.
void AddBaseEntry(BaseModel &base, QByteArray text, bool append);
// True when some entry equals text exactly, searched from the top.
bool IsInBase(const BaseModel &base, const QByteArray &text);

// The search of the base tab: an entry matches when it contains the text, ASCII letters compared
// without regard to case and every other byte (the Polish letters among them) exactly. The entries
// are folded while they are compared, never copied.
class BaseSearch
{
public:
    explicit BaseSearch(const QByteArray &text);
    BaseSearch(const BaseSearch &) = delete;
    BaseSearch &operator=(const BaseSearch &) = delete;

    bool IsEmpty() const { return m_folded.isEmpty(); }
    bool Matches(QByteArrayView entry) const; // false for an empty text

private:
    QByteArray m_folded;
};
