#include "base/base_model.h"

#include "text/codec.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    return m_entries.at(index);
}

void BaseModel::SetEntry(int index, const QByteArray &text)
{
    if (index < 0 || index >= Count())
        return;
    m_entries[index] = text;
    const QModelIndex at = this->index(index);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

void BaseModel::Insert(int index, QByteArray text)
{
    index = qBound(0, index, Count());
    beginInsertRows(QModelIndex(), index, index);
    m_entries.insert(index, std::move(text));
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
    const int last = first + int(texts.size()) - 1;
    beginInsertRows(QModelIndex(), first, last);
    if (m_entries.isEmpty())
        m_entries = std::move(texts);
    else
        m_entries.append(std::move(texts));
    m_selected.resize(m_entries.size(), '\0');
    endInsertRows();
}

void BaseModel::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    if (m_selected.at(index))
        --m_selCount;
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
    to = qBound(0, to, Count());
    const int landed = to <= from ? to : to - 1;
    const int lo = qMin(from, landed);
    const int hi = qMax(from, landed);
    QByteArray moved = std::move(m_entries[from]);
    if (m_selected.at(from))
        --m_selCount;
    // The entries between close up over its place, as the removal would close them up.
    char *const flags = m_selected.data();
    if (landed < from) {
        std::move_backward(m_entries.begin() + landed, m_entries.begin() + from, m_entries.begin() + from + 1);
        std::memmove(flags + landed + 1, flags + landed, size_t(from - landed));
    } else {
        std::move(m_entries.begin() + from + 1, m_entries.begin() + landed + 1, m_entries.begin() + from);
        std::memmove(flags + from, flags + from + 1, size_t(landed - from));
    }
    m_entries[landed] = std::move(moved);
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
    // The focused entry goes with them, or moves up by the selected entries above it.
    if (m_focused >= 0)
        m_focused = m_selected.at(m_focused)
                        ? -1
                        : m_focused - int(std::count(m_selected.cbegin(), m_selected.cbegin() + m_focused, '\1'));
    beginResetModel();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_selected.at(i))
            continue;
        if (kept != i)
            m_entries[kept] = std::move(m_entries[i]);
        ++kept;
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
    if (from > to)
        return 0;
    char *const flags = m_selected.data();
    const char flipping = selected ? '\0' : '\1'; // the flag of an entry that flips
    const qsizetype length = to - from + 1;
    const int flipped = int(std::count(flags + from, flags + to + 1, flipping));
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
        QString text = ShownText(m_entries.at(row));
        text.replace(QChar(u'\n'), QChar(kLineBreakSign));
        text.replace(QChar(u'\r'), QChar(kLineBreakSign));
        return text;
    }
    case Qt::AccessibleTextRole:
        // A screen reader reads the lines as lines, not the sign drawn between them.
        return ShownText(m_entries.at(row));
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
        if (base.Entry(i) == text)
            return true;
    }
    return false;
}

namespace {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

BaseSearch::BaseSearch(const QByteArray &text) : m_folded(text.size(), Qt::Uninitialized)
{
    std::transform(text.cbegin(), text.cend(), m_folded.begin(), AsciiLower);
}

bool BaseSearch::Matches(QByteArrayView entry) const
{
    const qsizetype n = m_folded.size();
    if (n == 0 || entry.size() < n)
        return false;
    const char *const needle = m_folded.constData();
    const char first = needle[0];
    const char firstUpper = first >= 'a' && first <= 'z' ? char(first - 'a' + 'A') : first;
    const char *const text = entry.data();
    const qsizetype last = entry.size() - n; // the last place a match can begin
    const auto matchesAt = [&](qsizetype at) {
        qsizetype i = 1;
        while (i < n && AsciiLower(text[at + i]) == needle[i])
            ++i;
        return i == n;
    };
    qsizetype at = 0;
#ifdef __SSE2__
    // The places that hold the first letter in either case, 16 at a time (the rest of the text is
    // compared only there): a search that finds nothing costs about a pass over the bytes.
    const __m128i lower = _mm_set1_epi8(first);
    const __m128i upper = _mm_set1_epi8(firstUpper);
    const auto candidates = [&](qsizetype from) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + from));
        return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lower), _mm_cmpeq_epi8(v, upper))));
    };
    for (; at + 16 <= last + 1; at += 16) {
        for (unsigned mask = candidates(at); mask; mask &= mask - 1) {
            if (matchesAt(at + qCountTrailingZeroBits(mask)))
                return true;
        }
    }
    // The places left, in 16 bytes that end where the entry does, those looked at already masked out.
    if (at <= last && last + 1 >= 16) {
        const qsizetype from = last + 1 - 16;
        for (unsigned mask = candidates(from) & (0xFFFFu << (at - from)); mask; mask &= mask - 1) {
            if (matchesAt(from + qCountTrailingZeroBits(mask)))
                return true;
        }
        return false;
    }
#endif
    for (; at <= last; ++at) {
        if ((text[at] == first || text[at] == firstUpper) && matchesAt(at))
            return true;
    }
    return false;
}
