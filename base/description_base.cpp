#include "base/description_base.h"

#include <algorithm>
#include <cstring>

void AddBaseEntry(BaseEntries &base, QByteArray text, bool append)
{
    // 0xA0 is how the base file stores a line break, so a typed no-break space cannot survive a save
    // anyway; turning it into LF here keeps the entry in memory the same as after a reload.
    // Checked first with memchr: most entries hold none, and loading a large base passes every line here.
    if (std::memchr(text.constData(), '\xA0', size_t(text.size())))
        std::replace(text.begin(), text.end(), '\xA0', '\n');
    base.InsertEntry(append ? base.EntryCount() : 0, std::move(text));
}

bool IsInBase(const BaseEntries &base, const QByteArray &text)
{
    const int count = base.EntryCount();
    for (int i = 0; i < count; ++i) {
        if (base.Entry(i) == text)
            return true;
    }
    return false;
}
