// Whatever an existing settings file holds, the keys the program writes into it read back as written,
// and a second parse of the written file gives the same file.
#include "settings/profile_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)ReadProfileInteger(bytes, 7);

    ProfileFile file(bytes);
    int value = 0;
    if (size >= sizeof value)
        std::memcpy(&value, data, sizeof value);
    file.WriteInteger("Position", "Left", value);
    file.WriteBool("Settings", "Clear", value & 1);
    file.WriteString("Char", "LastString", "\x99");
    file.EraseSection("Status");
    file.WriteInteger("Status", "RowsCount", 1);
    file.WriteString("Status", "0", "row");

    const QByteArray written = file.ToBytes();
    const ProfileFile reread(written);
    if (reread.ReadInteger("Position", "Left", ~value) != value)
        std::abort();
    if (reread.ReadBool("Settings", "Clear", !(value & 1)) != bool(value & 1))
        std::abort();
    if (reread.ReadString("Char", "LastString") != "\x99")
        std::abort();
    if (reread.ReadInteger("Status", "RowsCount", -9) != 1 || reread.ReadString("Status", "0") != "row")
        std::abort();
    if (reread.ToBytes() != written)
        std::abort();
    if (ReadProfileInteger(QByteArray::number(value), ~value) != value)
        std::abort();
    return 0;
}
