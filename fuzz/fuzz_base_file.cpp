// Any bytes read as a base file: the in-place reader the program runs (LoadBaseText, which LoadBase
// hands the file's bytes) gives the entries of a plain reading (ParseBaseFile, each 0xA0 turned into
// LF, and one byte at a time), tells a text cut short by a zero byte, and its entries are written and read back
// unchanged.
#include "base/base_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

QList<QByteArray> EntriesOf(const BaseModel &base)
{
    QList<QByteArray> entries;
    for (int i = 0; i < base.Count(); ++i)
        entries.append(base.Entry(i));
    return entries;
}

// The reading rule one byte at a time, as plainly as it can be written, with each 0xA0 turned into LF.
QList<QByteArray> ReadByteByByte(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.append(line);
            line.clear();
        } else {
            line.append(bytes[i] == '\xA0' ? '\n' : bytes[i]);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QList<QByteArray> plain;
    for (QByteArray line : ParseBaseFile(bytes))
        plain.append(line.replace('\xA0', '\n'));

    BaseModel base;
    base.Insert(0, "already there");
    // A copy of its own: the reader writes into the buffer it is given.
    const bool whole = LoadBaseText(base, QByteArray(bytes.constData(), bytes.size()));
    QList<QByteArray> loaded = EntriesOf(base);
    if (loaded.isEmpty() || loaded.takeFirst() != "already there" || loaded != plain || plain != ReadByteByByte(bytes))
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
