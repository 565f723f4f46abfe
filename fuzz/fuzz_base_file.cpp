// Any bytes read as a base file: the in-place reader the program runs (LoadBaseText, which LoadBase
// hands the file's bytes) gives the entries of a plain reading (ParseBaseFile, each 0xA0 turned into
// LF, and one byte at a time) and tells views of as many rows as it gives, tells a text cut short by a
// zero byte, and its entries are written and read back unchanged. A search for the input's first bytes
// selects over the base's places in the file what it selects entry by entry.
#include "base/base_file.h"
#include "base/search_kernel.h"
#include "base_entries.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if TOLVAN_SEARCH_AVX2
const char *FindFoldedAvx2(const char *needle, std::ptrdiff_t n, const char *from, const char *end);
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QList<QByteArray> lines = ParseBaseFile(bytes);
    if (lines != ReadByteByByte(bytes))
        std::abort();
    QList<QByteArray> plain;
    for (QByteArray line : lines)
        plain.append(line.replace('\xA0', '\n'));

    BaseModel base;
    base.Insert(0, "already there");
    int told = 0;
    QObject::connect(&base, &QAbstractItemModel::rowsInserted,
                     [&told](const QModelIndex &, int first, int last) { told += last - first + 1; });
    // A copy of its own: the reader writes into the buffer it is given.
    const bool whole = LoadBaseText(base, QByteArray(bytes.constData(), bytes.size()));
    if (told != base.Count() - 1)
        std::abort();
    QList<QByteArray> loaded = EntriesOf(base);
    if (loaded.isEmpty() || loaded.takeFirst() != "already there" || loaded != plain)
        std::abort();
    if (whole != (std::memchr(bytes.constData(), 0, size_t(bytes.size())) == nullptr))
        std::abort();
    for (const QByteArray &entry : EntriesOf(base))
        if (entry.constData()[entry.size()] != '\0' || entry.contains('\xA0'))
            std::abort();

    // Entries that no longer follow each other in the file: one moved up, one made by the run.
    if (base.Count() > 3) {
        base.Move(base.Count() - 1, 1);
        base.Insert(base.Count() / 2, StorableEntry(bytes.left(8)));
    }
    const QByteArray text = bytes.left(qsizetype(size % 4) + 1);
    const BaseSearch search(text);
    // Every loop of the search finds in the input what a plain loop finds.
    if (!text.isEmpty()) {
        QByteArray needle = text;
        std::transform(needle.begin(), needle.end(), needle.begin(), FoldAscii);
        const char *const end = bytes.constData() + bytes.size();
        for (const char *from = bytes.constData(); from <= end; from += 13) {
            const char *const expected = FindFoldedBytes(needle.constData(), needle.size(), from, end);
            if (FindFolded<Sse2>(needle.constData(), needle.size(), from, end) != expected)
                std::abort();
#if TOLVAN_SEARCH_AVX2
            if (__builtin_cpu_supports("avx2") &&
                FindFoldedAvx2(needle.constData(), needle.size(), from, end) != expected)
                std::abort();
#endif
        }
    }
    int rows[3];
    const int flipped = base.SelectMatches(search, 0, base.Count() - 1, rows, 3);
    int matched = 0;
    for (int i = 0; i < base.Count(); ++i) {
        const bool matches = search.Matches(base.EntryView(i));
        if (base.Selected(i) != matches || (matches && matched < 3 && rows[matched] != i))
            std::abort();
        matched += matches;
    }
    if (flipped != matched || base.SelCount() != matched)
        std::abort();

    const QByteArray written = FormatBaseFile(base);
    BaseModel again;
    if (!LoadBaseText(again, written) || EntriesOf(again) != EntriesOf(base))
        std::abort();
    if (FormatBaseFile(again) != written)
        std::abort();
    return 0;
}
