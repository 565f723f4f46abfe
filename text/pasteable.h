#pragma once

#include <QByteArray>
#include <QList>

enum class LimitMode
{
    GG,
    Tlen,
    Off
};

// 70 for GG, 100 for Tlen, 0 (no limit) when off.
int LimitValue(LimitMode mode);

// The pasteable text of a multi-line box: its displayed lines joined by single LFs. The caller gives
// the box's displayed line list and whether the box's whole text is empty.
QByteArray JoinLines(const QList<QByteArray> &displayedLines, bool wholeTextEmpty);

// The text cut to at most n characters.
QByteArray CutToLimit(const QByteArray &text, int n);
