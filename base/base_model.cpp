#include "base/base_model.h"

#include "base/search_kernel.h"
#include "base/sse_state.h"

#include "text/codec.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A caption is shown on one line; its line breaks show as a sign that no Windows-1250 character
// looks like, so that the text stays readable and nothing of it is hidden.
constexpr char16_t kLineBreakSign = 0x21B5;

// A row draws one line no wider than the list, and reads out what it draws: no list is wide enough
// for more characters than this (the window is 344 pixels wide; 4096 characters of the narrowest
// letter would fill an 8K screen). A longer entry (a file pasted whole) is cut here, and its cut shown
// by an ellipsis, so that drawing a row never lays out megabytes it cannot show.
constexpr qsizetype kShownCharacters = 4096;
constexpr char16_t kEllipsis = 0x2026;

// The entry's beginning as text, with an ellipsis where it was cut.
QString ShownText(const QByteArray &entry)
{
    if (entry.size() <= kShownCharacters)
        return DecodeText(entry);
    return DecodeText(entry.first(kShownCharacters)) + QChar(kEllipsis);
}

} // namespace

BaseModel::BaseModel(QObject *parent) : QAbstractListModel(parent) {}

QByteArray BaseModel::Entry(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const Place &place = m_entries.at(index);
    if (place.at < 0)
        return m_made.at(~place.at);
    // A QByteArray like any other that shares the buffer: it holds a reference to it, so it outlives
    // the base, and a change to it copies it first, as to any shared QByteArray. Qt 6 keeps a pointer
    // and a size beside the shared block for exactly this.
    // (Qt 6.4 gives the pointer non-const only; it is only copied, which takes a reference.)
    QByteArray::DataPointer part = const_cast<QByteArray &>(m_text).data_ptr();
    part.ptr += place.at;
    part.size = place.size;
    return QByteArray(std::move(part));
}

BaseModel::Place BaseModel::Made(QByteArray text)
{
    if (m_unused.isEmpty()) {
        m_made.append(std::move(text));
        return {~(m_made.size() - 1), 0};
    }
    const qsizetype slot = m_unused.takeLast();
    m_made[slot] = std::move(text);
    return {~slot, 0};
}

void BaseModel::Unmade(const Place &place)
{
    if (place.at >= 0)
        return; // the file's text stays whole: other entries and handed-out ones lie in it
    m_made[~place.at] = QByteArray();
    m_unused.append(~place.at);
}

void BaseModel::EndAppend(int first, qsizetype count)
{
    m_runsKnown = false;
    Q_ASSERT_X(m_entries.size() == first + count, "BaseModel::AppendLines", "lines other than counted");
    Q_UNUSED(first);
    Q_UNUSED(count);
    m_selected.resize(m_entries.size(), '\0');
    endInsertRows();
}

void BaseModel::SetEntry(int index, const QByteArray &text)
{
    if (index < 0 || index >= Count())
        return;
    m_runsKnown = false;
    Place &place = m_entries[index];
    if (place.at < 0)
        m_made[~place.at] = text;
    else
        place = Made(text);
    const QModelIndex at = this->index(index);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

void BaseModel::Insert(int index, QByteArray text)
{
    m_runsKnown = false;
    index = qBound(0, index, Count());
    beginInsertRows(QModelIndex(), index, index);
    m_entries.insert(index, Made(std::move(text)));
    m_selected.insert(index, '\0');
    if (m_focused >= index)
        ++m_focused;
    if (m_firstSelHint >= index)
        ++m_firstSelHint;
    endInsertRows();
}

void BaseModel::Append(QList<QByteArray> texts)
{
    if (texts.isEmpty())
        return;
    const int first = Count();
    beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
    m_entries.reserve(m_entries.size() + texts.size());
    for (QByteArray &text : texts)
        m_entries.append(Made(std::move(text)));
    EndAppend(first, texts.size());
}

void BaseModel::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_runsKnown = false;
    beginRemoveRows(QModelIndex(), index, index);
    if (m_selected.at(index))
        --m_selCount;
    Unmade(m_entries.at(index));
    m_entries.remove(index);
    m_selected.remove(index, 1);
    if (m_focused == index)
        m_focused = -1;
    else if (m_focused > index)
        --m_focused;
    if (m_firstSelHint > index)
        --m_firstSelHint;
    endRemoveRows();
}

int BaseModel::Move(int from, int to)
{
    if (from < 0 || from >= Count())
        return -1;
    m_runsKnown = false;
    to = qBound(0, to, Count());
    const int landed = to <= from ? to : to - 1;
    const int lo = qMin(from, landed);
    const int hi = qMax(from, landed);
    const Place moved = m_entries.at(from);
    if (m_selected.at(from))
        --m_selCount;
    // The entries between close up over its place, as the removal would close them up.
    Place *const places = m_entries.data();
    char *const flags = m_selected.data();
    if (landed < from) {
        std::memmove(places + landed + 1, places + landed, size_t(from - landed) * sizeof(Place));
        std::memmove(flags + landed + 1, flags + landed, size_t(from - landed));
    } else {
        std::memmove(places + from, places + from + 1, size_t(landed - from) * sizeof(Place));
        std::memmove(flags + from, flags + from + 1, size_t(landed - from));
    }
    places[landed] = moved;
    flags[landed] = '\0';
    if (m_focused == from)
        m_focused = -1;
    else if (m_focused >= lo && m_focused <= hi)
        m_focused += landed < from ? 1 : -1;
    m_firstSelHint = qMin(m_firstSelHint, lo);
    emit dataChanged(index(lo), index(hi), {Qt::DisplayRole});
    return landed;
}

void BaseModel::RemoveSelected()
{
    if (m_selCount == 0)
        return;
    m_runsKnown = false;
    // The focused entry goes with them, or moves up by the selected entries above it.
    if (m_focused >= 0)
        m_focused = m_selected.at(m_focused)
                        ? -1
                        : m_focused - int(std::count(m_selected.cbegin(), m_selected.cbegin() + m_focused, '\1'));
    beginResetModel();
    qsizetype kept = 0;
    Place *const places = m_entries.data();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_selected.at(i))
            Unmade(places[i]);
        else
            places[kept++] = places[i];
    }
    m_entries.resize(kept);
    m_selected = QByteArray(kept, '\0');
    m_selCount = 0;
    m_firstSelHint = 0;
    endResetModel();
}

bool BaseModel::Selected(int index) const
{
    return index >= 0 && index < Count() && m_selected.at(index);
}

bool BaseModel::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= Count())
        return false;
    char &flag = m_selected[index];
    if (bool(flag) == selected)
        return false;
    flag = selected ? '\1' : '\0';
    if (selected) {
        ++m_selCount;
        m_firstSelHint = qMin(m_firstSelHint, index);
    } else {
        --m_selCount;
    }
    return true;
}

int BaseModel::SetSelectedRange(int from, int to, bool selected, int *rows, int max)
{
    from = qMax(0, from);
    to = qMin(to, Count() - 1);
    if (from > to || m_selCount == (selected ? Count() : 0))
        return 0; // none can flip: the pass over the flags is left out
    char *const flags = m_selected.data();
    const char flipping = selected ? '\0' : '\1'; // the flag of an entry that flips
    const qsizetype length = to - from + 1;
    // Over the whole base the counts say how many flip.
    const int flipped = from == 0 && to == Count() - 1 ? (selected ? Count() - m_selCount : m_selCount)
                                                       : int(std::count(flags + from, flags + to + 1, flipping));
    int told = 0;
    for (const char *p = flags + from, *end = flags + to + 1; told < max && p < end; ++p) {
        p = static_cast<const char *>(std::memchr(p, flipping, size_t(end - p)));
        if (!p)
            break;
        rows[told++] = int(p - flags);
    }
    std::memset(flags + from, selected ? 1 : 0, size_t(length));
    m_selCount += selected ? flipped : -flipped;
    if (selected && flipped > 0)
        m_firstSelHint = qMin(m_firstSelHint, from);
    return flipped;
}

int BaseModel::FirstSelected() const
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

int BaseModel::NextSelected(int from) const
{
    from = qMax(0, from);
    if (from >= Count())
        return -1;
    const char *const flags = m_selected.constData();
    const void *found = std::memchr(flags + from, 1, size_t(Count() - from));
    return found ? int(static_cast<const char *>(found) - flags) : -1;
}

void BaseModel::SetFocused(int index)
{
    m_focused = index >= 0 && index < Count() ? index : -1;
}

int BaseModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant BaseModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= Count())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        QString text = ShownText(Entry(row));
        text.replace(QChar(u'\n'), QChar(kLineBreakSign));
        text.replace(QChar(u'\r'), QChar(kLineBreakSign));
        return text;
    }
    case Qt::AccessibleTextRole:
        // A screen reader reads the lines as lines, not the sign drawn between them.
        return ShownText(Entry(row));
    default:
        return {};
    }
}

Qt::ItemFlags BaseModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

QByteArray StorableEntry(QByteArray text)
{
    // Checked first: almost every text holds none of these.
    const auto special = [](char c) { return c == '\r' || c == '\0' || c == '\xA0'; };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\0')
            continue;
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
            continue;
        }
        out += c == '\xA0' ? '\n' : c;
    }
    return out;
}

void AddBaseEntry(BaseModel &base, QByteArray text, bool append)
{
    base.Insert(append ? base.Count() : 0, StorableEntry(std::move(text)));
}

bool IsInBase(const BaseModel &base, const QByteArray &text)
{
    const int count = base.Count();
    for (int i = 0; i < count; ++i) {
        if (base.EntryView(i) == text)
            return true;
    }
    return false;
}

BaseSearch::BaseSearch(const QByteArray &text) : m_folded(text.size(), Qt::Uninitialized)
{
    std::transform(text.cbegin(), text.cend(), m_folded.begin(), FoldAscii);
}

bool BaseSearch::Matches(QByteArrayView entry) const
{
    return Find(entry.data(), entry.data() + entry.size()) != nullptr;
}

#if TOLVAN_SEARCH_AVX2
const char *FindFoldedAvx2(const char *needle, std::ptrdiff_t n, const char *from, const char *end);
#endif

const char *BaseSearch::Find(const char *from, const char *end) const
{
    const qsizetype n = m_folded.size();
    if (n == 0)
        return nullptr;
#if TOLVAN_SEARCH_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return FindFoldedAvx2(m_folded.constData(), n, from, end);
#endif
#ifdef __SSE2__
    return FindFolded<Sse2>(m_folded.constData(), n, from, end);
#else
    return FindFoldedBytes(m_folded.constData(), n, from, end);
#endif
}

void BaseModel::FindRuns()
{
    m_runs.clear();
    const Place *const places = m_entries.constData();
    for (int i = 0, count = Count(); i < count;) {
        if (places[i].at < 0) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < count && places[last + 1].at >= places[last].at + places[last].size)
            ++last;
        m_runs.append({i, last});
        i = last + 1;
    }
    m_runsKnown = true;
}

int BaseModel::SelectMatches(const BaseSearch &search, int from, int to, int *rows, int max)
{
    from = qMax(0, from);
    to = qMin(to, Count() - 1);
    const qsizetype n = search.Size();
    if (n == 0 || from > to)
        return 0;
    BeforeSsePass();
    int flipped = 0;
    char *const flags = m_selected.data();
    const auto select = [&](int i) {
        if (flags[i])
            return;
        flags[i] = '\1';
        if (flipped < max)
            rows[flipped] = i;
        ++flipped;
    };
    if (!m_runsKnown)
        FindRuns();
    const Place *const places = m_entries.constData();
    const char *const text = m_text.constData();
    const auto endOf = [places](int i) { return places[i].at + places[i].size; };
    // A run is searched as one text, so a search costs about a pass over the file's bytes rather than a
    // call for each entry; a match found there is an entry's when it lies wholly in it (the zero byte
    // after every entry is in no search text a user can type, but that is not relied on). The entries
    // added or changed since the file was read lie between the runs and are searched one by one.
    auto run = std::partition_point(m_runs.cbegin(), m_runs.cend(), [from](const Run &r) { return r.last < from; });
    for (int i = from; i <= to;) {
        if (run == m_runs.cend() || run->first > i) {
            for (const int made = run == m_runs.cend() ? to : std::min(to, run->first - 1); i <= made; ++i) {
                if (search.Matches(View(places[i])))
                    select(i);
            }
            continue;
        }
        const int last = std::min(to, run->last);
        const char *const runEnd = text + endOf(last);
        int e = i;
        for (const char *p = text + places[i].at; (p = search.Find(p, runEnd));) {
            // The first entry that can hold a match beginning at p: those before end before the match
            // would. The next entry is tried first, then entries in doubling steps, then the last step is
            // halved until it is found.
            const qsizetype needed = (p - text) + n;
            if (endOf(e) < needed) {
                int below = e;
                int step = 1;
                while (below + step <= last && endOf(below + step) < needed) {
                    below += step;
                    step *= 2;
                }
                const int top = std::min(last, below + step);
                e = int(std::partition_point(places + below + 1, places + top + 1,
                                             [needed](const Place &place) { return place.at + place.size < needed; }) -
                        places);
            }
            if (places[e].at <= p - text) {
                select(e);
                if (++e > last)
                    break;
            }
            p = std::max(p + 1, text + places[e].at);
        }
        i = last + 1;
        ++run;
    }
    m_selCount += flipped;
    if (flipped > 0)
        m_firstSelHint = qMin(m_firstSelHint, from);
    return flipped;
}
