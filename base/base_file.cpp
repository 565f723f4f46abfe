#include "base/base_file.h"

#include "settings/save_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Calls f(begin, end) for every line of the base file's text, in file order.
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
        f(p, q);
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            q += 2;
        else if (q < end)
            ++q;
        p = q;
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
    const QByteArray bytes = file.readAll();
    // An error part of the way leaves the file's rest unread; what was read still makes the base.
    const bool whole = file.error() == QFileDevice::NoError;
    if (bytes.isEmpty())
        return whole;
    base.ReserveEntries(CountLines(bytes));
    ForEachLine(bytes, [&base](const char *b, const char *e) {
        AddBaseEntry(base, QByteArray(b, qsizetype(e - b)), true);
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
