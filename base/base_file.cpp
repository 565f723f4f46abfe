#include "base/base_file.h"

#include "settings/save_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Calls f(begin, end) for every line of the base file's text, in file order. The line and its break
// are passed over before f runs, so f may overwrite them.
template <typename F>
void ForEachLine(const QByteArray &bytes, F f)
{
    const char *p = bytes.constData();
    // A zero byte ends the text.
    const char *end = static_cast<const char *>(std::memchr(p, 0, size_t(bytes.size())));
    if (!end)
        end = p + bytes.size();
    const auto find = [end](const char *from, char c) {
        const void *at = std::memchr(from, c, size_t(end - from));
        return at ? static_cast<const char *>(at) : end;
    };
    // The next CR and LF are searched again only once passed, so a file with one kind of line end
    // is not scanned for the other at every line.
    const char *nextCr = nullptr;
    const char *nextLf = nullptr;
    while (p < end) {
        if (nextCr < p)
            nextCr = find(p, '\r');
        if (nextLf < p)
            nextLf = find(p, '\n');
        const char *q = std::min(nextCr, nextLf);
        const char *next = q;
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            next += 2;
        else if (q < end)
            ++next;
        f(p, q);
        p = next;
    }
}

// About the number of lines (exact when every line ends in LF or CR LF), for reserving.
int CountLines(const QByteArray &bytes)
{
    int lines = 1;
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while ((p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p))))) {
        ++lines;
        ++p;
    }
    return lines;
}

// A part of buffer that is a QByteArray like any other but shares the buffer's memory: it holds a
// reference to the buffer, so it outlives it safely, and a change to it copies it first as to any
// shared QByteArray. Qt 6 keeps a pointer and a size beside the shared block for exactly this.
QByteArray SharedPart(QByteArray &buffer, qsizetype offset, qsizetype length)
{
    QByteArray::DataPointer part = buffer.data_ptr(); // a copy takes a reference
    part.ptr += offset;
    part.size = length;
    return QByteArray(std::move(part));
}

} // namespace

QList<QByteArray> ParseBaseFile(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    if (bytes.isEmpty())
        return lines;
    lines.reserve(CountLines(bytes));
    ForEachLine(bytes, [&lines](const char *b, const char *e) { lines.emplace_back(b, qsizetype(e - b)); });
    return lines;
}

QByteArray FormatBaseFile(const BaseEntries &base)
{
    const int count = base.EntryCount();
    QList<QByteArray> entries;
    entries.reserve(count);
    qsizetype size = 0;
    for (int i = 0; i < count; ++i) {
        entries.append(base.Entry(i));
        size += entries.constLast().size() + 2;
    }
    QByteArray out(size, Qt::Uninitialized);
    char *o = out.data();
    for (const QByteArray &entry : std::as_const(entries)) {
        for (const char c : entry)
            *o++ = c == '\n' ? '\xA0' : c;
        *o++ = '\r';
        *o++ = '\n';
    }
    return out;
}

QString BaseFileName()
{
    return QStringLiteral("opisy.txt");
}

bool LoadBase(BaseEntries &base, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
    QByteArray bytes = file.readAll();
    // An error part of the way leaves the file's rest unread; what was read still makes the base.
    const bool whole = file.error() == QFileDevice::NoError;
    if (bytes.isEmpty())
        return whole;
    base.ReserveEntries(CountLines(bytes));
    // The entries are parts of the one buffer the file was read into, not an allocation each. Before
    // a line becomes an entry, its stored line breaks turn back into LF in place and a zero byte goes
    // over its own break, so each entry is a whole zero-terminated string; no byte an entry holds is
    // written to afterwards.
    char *const data = bytes.data();
    ForEachLine(bytes, [&](const char *b, const char *e) {
        char *const begin = data + (b - data);
        char *const end = data + (e - data);
        for (char *at = begin; (at = static_cast<char *>(std::memchr(at, '\xA0', size_t(end - at)))); ++at)
            *at = '\n';
        *end = '\0'; // the break, the zero byte that ended the text, or the buffer's own terminator
        AddBaseEntry(base, SharedPart(bytes, b - data, e - b), true);
    });
    return whole;
}

QString SaveBase(const BaseEntries &base, const QString &path)
{
    return SaveToFile(path, FormatBaseFile(base));
}

QString AddedBaseFileName(const QString &folder, const QDateTime &when)
{
    const QString stem = QStringLiteral("opisy-dodane-") + when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString name = stem + QStringLiteral(".txt");
    for (int n = 2; QFileInfo::exists(folder + name) || QFileInfo(folder + name).isSymLink(); ++n)
        name = stem + QStringLiteral("-%1.txt").arg(n);
    return name;
}
