#include "styles.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Plain letter and its decorated Windows-1250 letter. The two cases do not always share a mark
// (D -> Ď but d -> đ, R -> Ŕ but r -> ř); both directions read this one table.
constexpr std::array<std::pair<unsigned char, unsigned char>, 28> kDecorations = {{
    {'A', 0xC2}, {'a', 0xE2}, {'C', 0xC8}, {'c', 0xE8}, {'D', 0xCF}, {'d', 0xF0}, {'E', 0xCC},
    {'e', 0xEC}, {'I', 0xCE}, {'i', 0xEE}, {'L', 0xC5}, {'l', 0xE5}, {'N', 0xD2}, {'n', 0xF2},
    {'O', 0xD4}, {'o', 0xF4}, {'R', 0xC0}, {'r', 0xF8}, {'S', 0x8A}, {'s', 0x9A}, {'T', 0x8D},
    {'t', 0x9D}, {'U', 0xDB}, {'u', 0xFB}, {'Y', 0xDD}, {'y', 0xFD}, {'Z', 0x8E}, {'z', 0x9E},
}};

// Letter (either case) and the sign that stands for it.
// clang-format off
constexpr std::array<std::pair<char, char>, 11> kLeet = {{
    {'a', '4'}, {'b', '8'}, {'c', '['}, {'d', ')'}, {'e', '3'}, {'g', '6'},
    {'i', '1'}, {'o', '0'}, {'s', '5'}, {'t', '7'}, {'z', '2'},
}};
// clang-format on

// The palette's characters in Windows-1250: ® © ™ § « » ± ” „ ° µ ¶ ß ¤ ¦ × ÷ † ‡ • ‰ € … — ¬ ‹ › ˙ ¨
constexpr std::array<unsigned char, 29> kPalette = {
    0xAE, 0xA9, 0x99, 0xA7, 0xAB, 0xBB, 0xB1, 0x94, 0x84, 0xB0, 0xB5, 0xB6, 0xDF, 0xA4, 0xA6,
    0xD7, 0xF7, 0x86, 0x87, 0x95, 0x89, 0x80, 0x85, 0x97, 0xAC, 0x8B, 0x9B, 0xFF, 0xA8,
};

using ByteMap = std::array<char, 256>;

constexpr ByteMap Identity()
{
    ByteMap m{};
    for (int i = 0; i < 256; ++i)
        m[i] = static_cast<char>(i);
    return m;
}

constexpr ByteMap kDecorate = [] {
    ByteMap m = Identity();
    for (const auto &[plain, decorated] : kDecorations)
        m[plain] = static_cast<char>(decorated);
    return m;
}();

constexpr ByteMap kStrip = [] {
    ByteMap m = Identity();
    for (const auto &[plain, decorated] : kDecorations)
        m[decorated] = static_cast<char>(plain);
    return m;
}();

constexpr ByteMap kLeetMap = [] {
    ByteMap m = Identity();
    for (const auto &[letter, sign] : kLeet) {
        m[static_cast<unsigned char>(letter)] = sign;
        m[static_cast<unsigned char>(letter - 0x20)] = sign;
    }
    return m;
}();

char Map(const ByteMap &m, char c)
{
    return m[static_cast<unsigned char>(c)];
}

// Only ASCII letters change case: the Polish letters keep theirs under every style.
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

template <typename F> QByteArray EachChar(QByteArray text, F f)
{
    for (char &c : text)
        c = f(c);
    return text;
}

QByteArray CapitaliseWords(QByteArray text)
{
    // Only a space or an LF starts a word; in the box the LF is the second half of a line break.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n')
            text[i] = Upper(text[i]);
    }
    return text;
}

QByteArray Alternate(QByteArray text)
{
    // Positions count from 1, so the first character is upper case; CR and LF take positions too.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = i % 2 == 0 ? Upper(text[i]) : Lower(text[i]);
    return text;
}

CaseRandom *g_installed = nullptr;

CaseRandom &BuiltIn()
{
    static CaseRandom random;
    return random;
}

} // namespace

char DecorateChar(char c)
{
    return Map(kDecorate, c);
}
QByteArray StripDecorations(const QByteArray &text)
{
    return EachChar(text, [](char c) { return Map(kStrip, c); });
}
char LeetChar(char c)
{
    return Map(kLeetMap, c);
}
QByteArray ReverseText(const QByteArray &text)
{
    // Byte by byte, so a CR LF pair comes out as LF CR.
    QByteArray reversed(text.size(), Qt::Uninitialized);
    std::reverse_copy(text.begin(), text.end(), reversed.begin());
    return reversed;
}
QByteArray AsciiUpper(QByteArray text)
{
    return EachChar(std::move(text), Upper);
}
QByteArray AsciiLower(QByteArray text)
{
    return EachChar(std::move(text), Lower);
}

int CaseRandom::NextBit()
{
    // xorshift32: small, seedless and the same sequence in every run.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<int>(m_state >> 31);
}

CaseRandom &StyleRandom()
{
    return g_installed ? *g_installed : BuiltIn();
}

void SetStyleRandom(CaseRandom *random)
{
    g_installed = random;
    if (!random)
        BuiltIn() = CaseRandom();
}

QByteArray StyleText(int index, const QByteArray &s, CaseRandom &random)
{
    switch (index) {
    case 0:
        return AsciiUpper(StripDecorations(s));
    case 1:
        return AsciiLower(StripDecorations(s));
    case 2:
        return EachChar(s, [&random](char c) { return random.NextBit() ? Upper(c) : Lower(c); });
    case 3:
        return Alternate(s);
    case ReverseStyleIndex:
        // A reversed CR LF reads LF CR; the single CR becomes CR LF again when put back into the box.
        return ReverseText(s).replace("\n\r", "\r");
    case 5:
        return CapitaliseWords(s);
    case 6:
        return EachChar(s, LeetChar);
    case 7:
        return EachChar(s, DecorateChar);
    }
    // An unknown style leaves the text as it was rather than losing it.
    return s;
}

QList<QString> StyleCaptions()
{
    return {
        QStringLiteral("DUŻE LITERY"),       QStringLiteral("małe litery"),
        QStringLiteral("FaLoWAne"),          QStringLiteral("Na pRzEmIaN"),
        QStringLiteral("ułyt dO (Od tyłu)"), QStringLiteral("Każdy Z Dużej"),
        QStringLiteral("l33t 5p34k"),        QStringLiteral("Ďâšžkî"),
    };
}

QByteArray PaletteBytes()
{
    return QByteArray(reinterpret_cast<const char *>(kPalette.data()), kPalette.size());
}
