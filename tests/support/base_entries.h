#pragma once

#include "base/base_model.h"

#include <QByteArray>
#include <QList>

// The base's entries, top first.
inline QList<QByteArray> EntriesOf(const BaseModel &base)
{
    QList<QByteArray> entries;
    entries.reserve(base.Count());
    for (int i = 0; i < base.Count(); ++i)
        entries.append(base.Entry(i));
    return entries;
}

// Removes every entry, the last first.
inline void RemoveAll(BaseModel &base)
{
    for (int i = base.Count() - 1; i >= 0; --i)
        base.Remove(i);
}

// The base file's reading rule applied one byte at a time, as plainly as it can be written: the lines
// as in the file (0xA0 still in them), ended by CR LF, a lone CR or a lone LF, the text by a zero byte.
inline QList<QByteArray> ReadByteByByte(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.append(line);
            line.clear();
        } else {
            line.append(bytes[i]);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}
