#include "codec.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Unicode of the bytes 0x80..0xFF; the lower half is ASCII. The five bytes the code page leaves
// unassigned keep their own value (U+0081, U+0083, U+0088, U+0090, U+0098), as the Windows
// conversion does, so a file holding them survives a load and a save.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

struct Reverse
{
    char16_t unicode;
    std::uint8_t byte;
};

// The upper half sorted by Unicode, built at compile time, so encoding a keystroke is a binary
// search over 128 entries instead of a scan of the whole table.
constexpr std::array<Reverse, 128> kReverse = [] {
    std::array<Reverse, 128> r{};
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = {kHighHalf[i], static_cast<std::uint8_t>(0x80 + i)};
    std::sort(r.begin(), r.end(), [](const Reverse &a, const Reverse &b) { return a.unicode < b.unicode; });
    return r;
}();

// The byte of a UTF-16 unit, or -1 when the code page has none.
int ByteOf(char16_t u)
{
    if (u < 0x80)
        return u;
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), u,
                                     [](const Reverse &r, char16_t v) { return r.unicode < v; });
    return it != kReverse.end() && it->unicode == u ? it->byte : -1;
}

} // namespace

QString DecodeText(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        *out++ = QChar(b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80]);
    }
    return text;
}

QByteArray EncodeText(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the BMP is one character to the user, so it becomes one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const int b = ByteOf(c.unicode());
        bytes.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

bool IsEncodable(QChar c)
{
    return ByteOf(c.unicode()) >= 0;
}
