// The integer and boolean readings of any settings file: every value reads as the number it spells or
// as the default, and the settings loaded from any file, saved into it and loaded again are the same.
#include "settings/profile_file.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// The number a value spells, worked out apart from the program's reader: spaces, an optional sign,
// decimal digits in the signed 32-bit range or hexadecimal digits after "$", "x", "X", "0x" or "0X"
// that fit in 32 bits (two's complement, the sign applied last).
std::optional<int> Spelled(std::string_view t)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (t.starts_with("0x") || t.starts_with("0X")) {
        base = 16;
        t.remove_prefix(2);
    } else if (!t.empty() && (t.front() == '$' || t.front() == 'x' || t.front() == 'X')) {
        base = 16;
        t.remove_prefix(1);
    }
    if (t.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value, base);
    if (error != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    if (base == 16) {
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
        const std::uint32_t bits = negative ? 0u - std::uint32_t(value) : std::uint32_t(value);
        return std::int32_t(bits);
    }
    if (value > (negative ? 2147483648u : 2147483647u))
        return std::nullopt;
    return int(negative ? -std::int64_t(value) : std::int64_t(value));
}

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool SameNumbers(const Settings &a, const Settings &b)
{
    return a.CopyToClipboard == b.CopyToClipboard && a.AddToBase == b.AddToBase && a.CloseAfterOK == b.CloseAfterOK &&
           a.CharsLimit == b.CharsLimit && a.Limit == b.Limit && a.Clear == b.Clear && a.LastIndex == b.LastIndex &&
           a.Left == b.Left && a.Top == b.Top && a.Rows.size() == b.Rows.size();
}

// A folder in memory where there is one: each save syncs its file to the disk, which on a busy disk
// takes longer than all the rest of a run.
QString ScratchFolderTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    return (QDir(memory).exists() ? memory : QDir::tempPath()) + QStringLiteral("/tolvan-fuzz-XXXXXX");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    for (const int fallback : {0, 1, -7}) {
        Check(ReadProfileInteger(bytes, fallback) == Spelled(View(bytes)).value_or(fallback));
    }

    // Every key of the sections the program reads, as an integer and as a boolean.
    const ProfileFile file(bytes);
    for (const char *section : {"Settings", "Char", "Position", "Status"}) {
        const QHash<QByteArray, QByteArray> values = file.ReadSectionValues(section);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const std::optional<int> spelled = Spelled(View(it.value()));
            Check(file.ReadInteger(section, it.key(), 5) == spelled.value_or(5));
            Check(file.ReadBool(section, it.key(), true) == (spelled ? *spelled != 0 : true));
            Check(file.ReadBool(section, it.key(), false) == (spelled ? *spelled != 0 : false));
        }
    }

    // Loaded, saved over the same file and loaded again, every number and flag and the number of rows
    // stay. (Texts need not: a value in quotes loses them at each reading.)
    static const QTemporaryDir folder(ScratchFolderTemplate());
    const QString path = folder.filePath(SettingsFileName());
    {
        QFile out(path);
        Check(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(out.write(bytes) == bytes.size());
    }
    const Settings loaded = LoadSettings(path);
    Check(SaveSettings(loaded, path).isEmpty());
    const Settings again = LoadSettings(path);
    Check(SameNumbers(loaded, again));
    return 0;
}
