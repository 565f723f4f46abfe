#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class BaseSearch;

// The description base: the one store of the program's base. It holds the entries in base order
// (Windows-1250 text, the lines of an entry separated by LF), each entry's selected flag and at most
// one focused entry, and answers the questions the base tab asks on every event of a 100,000-entry
// base cheaply: Count() and SelCount() in O(1), FirstSelected() in amortised O(1).
//
// An entry read from the base file is a place in the one buffer the file was read into (16 bytes and
// its flag byte, no allocation of its own); an entry the run made or changed holds its own text. An
// entry handed out by Entry() shares the memory it lies in and stays valid for as long as it is held,
// whatever becomes of the base.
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
    QByteArrayView EntryView(int index) const { return View(m_entries.at(index)); }
    void SetEntry(int index, const QByteArray &text); // dataChanged, also for an equal text
    // Inserts a new, unselected entry at index (clamped; Count() appends).
    void Insert(int index, QByteArray text);
    // Appends many entries as one insertion: views hear of one range.
    void Append(QList<QByteArray> texts);
    // Appends the lines of a base file's text as entries, in one insertion, as places in the text's
    // buffer: lines(text, add) must call add(offset, size) for each line in order, `count` times in all,
    // and leave a zero byte after each line's bytes. Nothing in the buffer is written to afterwards.
    template <typename Lines> void AppendLines(QByteArray text, int count, Lines lines);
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
    // Selects every entry from `from` to `to` that the search matches, as SetSelected on each would; the
    // rest keep their flags. Returns how many flipped, the first of them (up to max) in rows.
    int SelectMatches(const BaseSearch &search, int from, int to, int *rows, int max);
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
    // Where an entry's bytes are: at >= 0, `size` bytes of m_text from `at` on (a zero byte follows
    // them); at < 0, the text m_made[~at].
    struct Place
    {
        qsizetype at;
        qsizetype size;
    };
    QByteArrayView View(const Place &place) const
    {
        return place.at >= 0 ? QByteArrayView(m_text.constData() + place.at, place.size) : m_made.at(~place.at);
    }
    Place Made(QByteArray text);
    void Unmade(const Place &place);
    void EndAppend(int first, qsizetype count);
    void FindRuns();

    QList<Place> m_entries;
    QByteArray m_text;         // the base file's text the entries read from it lie in
    QList<QByteArray> m_made;  // the texts of the entries the run made or changed, and free slots
    QList<qsizetype> m_unused; // the free slots of m_made
    // The runs of entries read from the file that follow each other in it, each entry's bytes after
    // those of the one before (first and last index): a search goes through each as one text. Found
    // again at the first search after any change of the entries.
    struct Run
    {
        int first;
        int last;
    };
    QList<Run> m_runs;
    bool m_runsKnown = false;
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
    qsizetype Size() const { return m_folded.size(); }
    bool Matches(QByteArrayView entry) const; // false for an empty text
    // Where the text first lies wholly in [from, end), nullptr where nowhere (or the text is empty).
    const char *Find(const char *from, const char *end) const;

private:
    QByteArray m_folded;
};

template <typename Lines> void BaseModel::AppendLines(QByteArray text, int count, Lines lines)
{
    if (count <= 0)
        return;
    const int first = Count();
    beginInsertRows(QModelIndex(), first, first + count - 1);
    m_entries.reserve(m_entries.size() + count);
    // The first file's text is kept whole; the lines of any later one are entries of their own.
    if (m_text.isNull()) {
        m_text = std::move(text);
        lines(m_text, [this](qsizetype at, qsizetype size) { m_entries.append(Place{at, size}); });
    } else {
        lines(text, [&](qsizetype at, qsizetype size) { m_entries.append(Made(text.sliced(at, size))); });
    }
    EndAppend(first, count);
}
