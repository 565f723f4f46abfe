/*
 * Builds the status panel captions from plain numbers and touches no widget. Functions that leave
 * a panel unset make no statement about it, while RefreshCounters fills all three.
 */
#include "counters.h"

namespace {

// Prefixes of status panels 0..2.
const QString kChars = QStringLiteral("Znaków: ");
const QString kLines = QStringLiteral("Wierszy: ");
const QString kLeft = QStringLiteral("Zostało: ");

QString Number(qsizetype n)
{
    return QString::number(n);
}

QString WithMaximum(qsizetype length, int maximum)
{
    return kChars + Number(length) + u'/' + Number(maximum);
}

} // namespace

CounterTexts RefreshCounters(int length, int lines, int maxLength, bool limitChecked)
{
    CounterTexts t;
    t.panel[0] = limitChecked ? WithMaximum(length, maxLength) : kChars + Number(length);
    t.panel[1] = kLines + Number(lines);
    // An empty string is still a value, so it blanks the panel, unlike an unset one. Over the
    // limit the remainder goes negative: 75 characters against 70 give -5.
    t.panel[2] = limitChecked ? kLeft + Number(qsizetype(maxLength) - length) : QString();
    return t;
}

CounterTexts NetworkLimitCounters(int length, int n)
{
    CounterTexts t;
    t.panel[0] = WithMaximum(length, n);
    t.panel[2] = kLeft + Number(qsizetype(n) - length);
    return t;
}

CounterTexts LimitOffCounters(int length)
{
    CounterTexts t;
    t.panel[0] = kChars + Number(length);
    t.panel[2] = QString();
    return t;
}

CounterTexts EntryCounters(const QByteArray &entry)
{
    // An LF that ends the entry starts no further line.
    qsizetype breaks = entry.count('\n');
    if (entry.endsWith('\n'))
        --breaks;
    CounterTexts t;
    t.panel[0] = kChars + Number(entry.size());
    // Two entries separated and ended by LFs hold 2 breaks, reduced to 1, giving 2 lines; an empty
    // entry gives 1.
    t.panel[1] = kLines + Number(breaks + 1);
    t.panel[2] = QString();
    return t;
}

CounterTexts StartCounters(int lines)
{
    CounterTexts t;
    t.panel[1] = kLines + Number(lines);
    return t;
}
