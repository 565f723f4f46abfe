#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

char DecorateChar(char c);
QByteArray StripDecorations(const QByteArray &text);
char LeetChar(char c);
QByteArray ReverseText(const QByteArray &text);
QByteArray AsciiUpper(QByteArray text);
QByteArray AsciiLower(QByteArray text);

// The draws of the random-case style. One fixed starting state at every start of the program,
// used by nothing else. Tests may install their own source.
class CaseRandom
{
public:
    virtual ~CaseRandom() = default;
    virtual int NextBit(); // 0 or 1
private:
    std::uint32_t m_state = 0x2545F491u;
};

// The program's one generator for the random-case style.
CaseRandom &StyleRandom();
// Replaces the generator (nullptr restores the built-in one, reset to its starting state).
void SetStyleRandom(CaseRandom *random);

enum
{
    StyleCount = 8,
    ReverseStyleIndex = 4
};

// The result T made from the selected text S by style index 0..7. For index 4 this is the reversed
// text with every LF CR pair replaced by a single CR; where each result goes is the window's business.
QByteArray StyleText(int index, const QByteArray &s, CaseRandom &random);

// The eight captions of the style list, in order.
QList<QString> StyleCaptions();

// The 29 characters of the palette, in order, as Windows-1250 bytes.
QByteArray PaletteBytes();
