// Any bytes read as a base file: the in-place reader the program runs (LoadBaseText, which LoadBase
// hands the file's bytes) gives the entries of a plain reading (ParseBaseFile, each 0xA0 turned into
// LF, and one byte at a time), tells a text cut short by a zero byte, and its entries are written and read back
// unchanged.
#include "base/base_file.h"
#include "base_entries.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    // A copy of its own: the reader writes into the buffer it is given.
    const bool whole = LoadBaseText(base, QByteArray(bytes.constData(), bytes.size()));
    QList<QByteArray> loaded = EntriesOf(base);
    if (loaded.isEmpty() || loaded.takeFirst() != "already there" || loaded != plain)
        std::abort();
    if (whole != (std::memchr(bytes.constData(), 0, size_t(bytes.size())) == nullptr))
        std::abort();
    for (const QByteArray &entry : EntriesOf(base))
        if (entry.constData()[entry.size()] != '\0' || entry.contains('\xA0'))
            std::abort();

    const QByteArray written = FormatBaseFile(base);
    BaseModel again;
    if (!LoadBaseText(again, written) || EntriesOf(again) != EntriesOf(base))
        std::abort();
    if (FormatBaseFile(again) != written)
        std::abort();
    return 0;
}
