#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// New texts for status panels 0..2; a panel without a value keeps its text.
struct CounterTexts
{
    std::array<std::optional<QString>, 3> panel;
};

// (a) refresh for the active box: length, line count, maximum length, and whether cbLimit is checked.
CounterTexts RefreshCounters(int length, int lines, int maxLength, bool limitChecked);
// (b) a network limit n applied; length is Memo1's length after the cut.
CounterTexts NetworkLimitCounters(int length, int n);
// (c) the limit turned off.
CounterTexts LimitOffCounters(int length);
// (d) an entry of the base shown.
CounterTexts EntryCounters(const QByteArray &entry);
// (e) start: Memo1's line count.
CounterTexts StartCounters(int lines);
