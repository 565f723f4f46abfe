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
