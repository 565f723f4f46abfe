// Any bytes read as a base file give entries that are written and read back unchanged.
#include "base/base_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    BaseModel base;
    for (const QByteArray &line : ParseBaseFile(bytes))
        AddBaseEntry(base, line, true);

    const QByteArray written = FormatBaseFile(base);
    BaseModel again;
    for (const QByteArray &line : ParseBaseFile(written))
        AddBaseEntry(again, line, true);
    if (again.Entries() != base.Entries())
        std::abort();
    if (FormatBaseFile(again) != written)
        std::abort();
    return 0;
}
