#include "settings/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// QSaveFile writes into an unnamed file where the file system allows it, but to replace the old file
// it must first give the finished file a name beside the target ("<name>." and six random letters)
// and then rename it. A process killed between the two steps (or, where unnamed files are not
// available, at any point of the write) leaves that file behind. Only our saves make such names next
// to our files, so each save removes the ones its target left earlier. Such a name belongs to a save
// still running only when two processes save the same file at the same moment, and then one of the
// two saves is lost either way.
void RemoveStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDir folder = target.absoluteDir();
    const QStringList names =
        folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(prefix, Qt::CaseSensitive) || name.size() != prefix.size() + 6)
            continue;
        bool ours = true;
        for (qsizetype i = prefix.size(); i < name.size(); ++i) {
            const char16_t c = name[i].unicode();
            ours = ours && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
        }
        if (ours)
            QFile::remove(folder.filePath(name));
    }
}

} // namespace

QString SaveToFile(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create folder %1").arg(folder);
    RemoveStaleTemporaries(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // QSaveFile buffers small writes and commit() does not notice a failed flush of that buffer
    // (QTBUG-75077): it would put a truncated file in place of the old one. Flushing here first
    // makes a full disk or a size limit show up while the old file is still untouched.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
