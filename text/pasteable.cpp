#include "pasteable.h"

#include <algorithm>

int LimitValue(LimitMode mode)
{
    switch (mode) {
    case LimitMode::GG:
        return 70;
    case LimitMode::Tlen:
        return 100;
    case LimitMode::Off:
        break;
    }
    return 0;
}

QByteArray JoinLines(const QList<QByteArray> &displayedLines, bool wholeTextEmpty)
{
    QByteArray result;
    if (wholeTextEmpty)
        return result;
    for (const QByteArray &line : displayedLines) {
        result += line;
        result += '\n';
    }
    // Only the LF after the last line goes, so an empty last line leaves the one before it.
    result.chop(1);
    return result;
}

QByteArray CutToLimit(const QByteArray &text, int n)
{
    return text.size() > n ? text.left(std::max(n, 0)) : text;
}
