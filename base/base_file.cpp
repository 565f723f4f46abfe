#include "base/base_file.h"

#include "base/sse_state.h"
#include "io/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The reader looks at the text 64 bytes at a time. One pass over a block makes a mask with a bit for
// each byte up to CR (0x0D), which takes in every byte the reader stops at (CR, LF and zero) in two
// vector operations; the stops are then taken from the mask one by one, passing over the few other
// control characters. Calling memchr for each kind of byte on each line instead costs more than the
// search itself when lines are as short as a base file's. When the text is writable (Char is char),
// the same pass turns each 0xA0 of the block into LF once the mask is made, so such an LF has no bit.
constexpr int BlockSize = 64;
using StopMask = quint64;

template <typename Char> constexpr bool TurnsNoBreakSpaces = !std::is_const_v<Char>;

// The mask of the n bytes at p (n < BlockSize at the end of the text), one byte at a time. The bits
// past n are set: the end of the text reads as the zero byte that ends it.
template <typename Char> StopMask ByteStops(Char *p, int n)
{
    StopMask stops = n < BlockSize ? ~StopMask(0) << n : 0;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (uchar(c) <= '\r')
            stops |= StopMask(1) << i;
        if constexpr (TurnsNoBreakSpaces<Char>) {
            if (c == '\xA0')
                p[i] = '\n';
        }
    }
    return stops;
}

// The mask of the BlockSize bytes at p.
template <typename Char> StopMask BlockStops(Char *p)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    StopMask stops = 0;
    for (int i = 0; i < BlockSize / 16; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        const __m128i upToCr = _mm_cmpeq_epi8(_mm_min_epu8(v, cr), v);
        stops |= StopMask(quint16(_mm_movemask_epi8(upToCr))) << (16 * i);
        if constexpr (TurnsNoBreakSpaces<Char>) {
            // Written back whether or not the part holds a 0xA0: a branch on it would often go wrong.
            const __m128i noBreakSpaces = _mm_cmpeq_epi8(v, _mm_set1_epi8('\xA0'));
            const __m128i turned = _mm_xor_si128(v, _mm_and_si128(noBreakSpaces, _mm_set1_epi8(char('\xA0' ^ '\n'))));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 16 * i), turned);
        }
    }
    return stops;
#else
    return ByteStops(p, BlockSize);
#endif
}

// Calls line(begin, end) for every line of the base file's text at text, in file order; with a
// writable text, the line's 0xA0 have turned into LF by then. The line and its break have been looked
// at before line runs, so line may overwrite them. True when a zero byte ended the text before its end.
template <typename Char, typename Line> bool ForEachLine(Char *text, qsizetype size, Line line)
{
    Char *const end = text + size;
    Char *p = text; // where the current line begins
    for (qsizetype block = 0;; block += BlockSize) {
        const qsizetype left = size - block;
        const StopMask found = left >= BlockSize ? BlockStops(text + block) : ByteStops(text + block, int(left));
        // The LF of a CR LF has a bit of its own (it is no turned 0xA0), or is in the next block, which
        // is not turned yet.
        const StopMask lfMayFollow = found >> 1 | StopMask(1) << (BlockSize - 1);
        for (StopMask stops = found; stops; stops &= stops - 1) {
            const int at = qCountTrailingZeroBits(stops);
            Char *const q = text + block + at;
            const char c = q < end ? *q : '\0';
            if (q < p || (c != '\r' && c != '\n' && c != '\0'))
                continue; // the LF of a CR LF begun in the block before, or another control character
            if (c == '\0') {
                if (p < q)
                    line(p, q);
                return q < end;
            }
            Char *next = q + 1;
            if (c == '\r' && next < end && *next == '\n' && (lfMayFollow >> at & 1)) {
                ++next;
                stops &= stops - 1; // the loop then passes over the LF's bit with the CR's
            }
            line(p, q);
            p = next;
        }
    }
}

// How much of the text is read: the bytes before its first zero byte.
qsizetype ReadSize(const QByteArray &bytes)
{
    const void *zero = std::memchr(bytes.constData(), '\0', size_t(bytes.size()));
    return zero ? static_cast<const char *>(zero) - bytes.constData() : bytes.size();
}

// The number of lines ForEachLine finds in the text's first size bytes, as the file holds them (before
// any 0xA0 is turned) and none of them zero: its line breaks, a CR LF one of them, and a last line
// without a break.
qsizetype CountLines(const char *p, qsizetype size)
{
    qsizetype breaks = 0;
    qsizetype i = 0;
#ifdef __SSE2__
    // Every CR and LF is a break but a CR that an LF follows: that LF is the pair's one. Each byte of
    // counts counts the breaks at its place in up to 255 loads of 16 bytes, then the 16 are added up.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (size - i >= 17) {
        const qsizetype end = i + 16 * std::min<qsizetype>((size - i - 1) / 16, 255);
        __m128i counts = _mm_setzero_si128();
        for (; i < end; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
            const __m128i crs = _mm_cmpeq_epi8(v, cr);
            const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), crs);
            counts = _mm_sub_epi8(counts, _mm_or_si128(lone, _mm_cmpeq_epi8(v, lf)));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        breaks += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; i < size; ++i)
        breaks += p[i] == '\n' || (p[i] == '\r' && !(i + 1 < size && p[i + 1] == '\n'));
    const bool lastWithoutBreak = size > 0 && p[size - 1] != '\r' && p[size - 1] != '\n';
    return breaks + lastWithoutBreak;
}

// Copies n bytes of an entry to out as the file stores them, each LF as 0xA0, 16 bytes at a time (the
// last 16 overlapping those before); returns where the copy ends. in and out do not overlap.
char *CopyStoringBreaks(char *out, const char *in, qsizetype n)
{
#ifdef __SSE2__
    if (n >= 16) {
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i turn = _mm_set1_epi8(char('\n' ^ '\xA0'));
        const auto copy16 = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + at));
            const __m128i stored = _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, lf), turn));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at), stored);
        };
        for (qsizetype i = 0; n - i > 16; i += 16)
            copy16(i);
        copy16(n - 16);
        return out + n;
    }
#endif
    for (qsizetype i = 0; i < n; ++i)
        out[i] = in[i] == '\n' ? '\xA0' : in[i];
    return out + n;
}

} // namespace

QList<QByteArray> ParseBaseFile(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    if (bytes.isEmpty())
        return lines;
    lines.reserve(CountLines(bytes.constData(), ReadSize(bytes)));
    ForEachLine(bytes.constData(), bytes.size(),
                [&lines](const char *b, const char *e) { lines.emplace_back(b, qsizetype(e - b)); });
    return lines;
}

QByteArray FormatBaseFile(const BaseModel &base)
{
    const int count = base.Count();
    qsizetype size = 0;
    for (int i = 0; i < count; ++i)
        size += base.EntryView(i).size() + 2;
    QByteArray out(size, Qt::Uninitialized);
    char *o = out.data();
    for (int i = 0; i < count; ++i) {
        const QByteArrayView entry = base.EntryView(i);
        o = CopyStoringBreaks(o, entry.data(), entry.size());
        *o++ = '\r';
        *o++ = '\n';
    }
    return out;
}

bool WriteBaseFile(const BaseModel &base, QIODevice &device)
{
    // A piece this size costs a write call for about 15,000 short entries; the run's memory does not grow
    // by the file's size.
    constexpr qsizetype kPiece = 1 << 20;
    BeforeSsePass();
    QByteArray piece(kPiece, Qt::Uninitialized);
    char *const begin = piece.data();
    char *o = begin;
    const auto flush = [&] {
        const qsizetype size = o - begin;
        o = begin;
        return size == 0 || device.write(begin, size) == size;
    };
    for (int i = 0, count = base.Count(); i < count; ++i) {
        const QByteArrayView entry = base.EntryView(i);
        // An entry longer than what is left of the piece goes in as many pieces as it fills.
        for (qsizetype done = 0; done < entry.size();) {
            if (o == begin + kPiece && !flush())
                return false;
            const qsizetype n = std::min<qsizetype>(entry.size() - done, begin + kPiece - o);
            o = CopyStoringBreaks(o, entry.data() + done, n);
            done += n;
        }
        if (begin + kPiece - o < 2 && !flush())
            return false;
        *o++ = '\r';
        *o++ = '\n';
    }
    return flush();
}

QString BaseFileName()
{
    return QStringLiteral("opisy.txt");
}

bool LoadBase(BaseModel &base, const QString &path)
{
    ReadFile file = ReadWholeFile(path);
    // What was read of a file that could not be read in full still makes the base.
    const bool whole = LoadBaseText(base, std::move(file.bytes));
    return file.whole && whole;
}

bool LoadBaseText(BaseModel &base, QByteArray bytes)
{
    if (bytes.isEmpty())
        return true;
    BeforeSsePass();
    const qsizetype read = ReadSize(bytes);
    const qsizetype count = CountLines(bytes.constData(), read);
    if (count > std::numeric_limits<int>::max() - base.Count())
        return false; // more lines than a list can hold: the file is not read, and never replaced
    // The entries are places in the one buffer the file was read into, with no allocation of their
    // own. Before a line becomes an entry, its stored line breaks have turned back into LF in place and
    // a zero byte goes over its own break; no byte an entry holds is written to afterwards. The
    // entries hold no 0xA0 left for AddBaseEntry to turn, so they go to the base directly.
    const bool whole = read == bytes.size();
    base.AppendLines(std::move(bytes), int(count), [](QByteArray &text, const auto &add) {
        char *const data = text.data();
        ForEachLine(data, text.size(), [&](char *b, char *e) {
            *e = '\0'; // the break, the zero byte that ended the text, or the buffer's own terminator
            add(b - data, e - b);
        });
    });
    return whole;
}

QString SaveBase(const BaseModel &base, const QString &path)
{
    return SaveToFile(path, [&base](QIODevice &file) { return WriteBaseFile(base, file); });
}

QString SaveBaseBeside(const BaseModel &base, const QString &folder, const QDateTime &when, QString *name)
{
    return SaveToNewFile(folder, QStringLiteral("opisy-dodane-") + when.toString(QStringLiteral("yyyy-MM-dd_HHmmss")),
                         QStringLiteral(".txt"), FormatBaseFile(base), name);
}
