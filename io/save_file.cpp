#include "io/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A save writes its file under ".<name>.tolvan-" and six letters beside the target, then renames it
// over the target. QSaveFile alone would name its temporary "<name>." and six letters, a name a user's
// own file may have ("opisy.txt.backup"), so a leftover of a killed save could not be told from it.
// Where files cannot be made unnamed, QSaveFile writes that temporary through one more file named after
// it, "." and six more letters.
QString TemporaryPrefix(const QString &fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".tolvan-");
}

bool IsLetters(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

bool IsOwnTemporary(QStringView rest)
{
    return (rest.size() == 6 && IsLetters(rest)) ||
           (rest.size() == 13 && IsLetters(rest.left(6)) && rest[6] == u'.' && IsLetters(rest.mid(7)));
}

// Only a killed save leaves such a name, except while another process saves the same file at the same
// moment, and then one of the two saves is lost either way.
void RemoveStaleTemporaries(const QFileInfo &target)
{
    const QString prefix = TemporaryPrefix(target.fileName());
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.startsWith(prefix, Qt::CaseSensitive) && IsOwnTemporary(QStringView(name).mid(prefix.size())))
            QFile::remove(folder.filePath(name));
    }
}

QString RandomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(52)]);
    return text;
}

std::filesystem::path NativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

ReadFile ReadWholeFile(const QString &path)
{
    ReadFile result;
    QFile file;
#ifdef Q_OS_UNIX
    // QFile's open() would wait on a FIFO until some program opened it for writing; this open never
    // waits, and what it opened is read only when it is a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.whole = (errno == ENOENT || errno == ENOTDIR) && !QFileInfo(path).isSymLink();
        return result;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.whole = false;
        return result;
    }
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        result.whole = !info.isSymLink();
        return result;
    }
    file.setFileName(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.whole = false;
        return result;
    }
#endif
    result.bytes = file.readAll();
    // An error part of the way leaves the file's rest unread.
    result.whole = file.error() == QFileDevice::NoError;
    return result;
}

QString SaveToFile(const QString &path, const QByteArray &bytes)
{
    return SaveToFile(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

QString SaveToFile(const QString &path, const std::function<bool(QIODevice &file)> &write)
{
    // A link stays a link: the file it leads to is replaced, as QSaveFile does.
    QFileInfo target(path);
    for (int depth = 0; depth < 128 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    if (target.isSymLink())
        target.setFile(path);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create folder %1").arg(folder);
    target.refresh();
    // A rename would replace a read-only file as well; its owner made it so, and QSaveFile refuses too.
    if (target.exists() && !target.isWritable())
        return QStringLiteral("%1 may not be written").arg(target.absoluteFilePath());
    RemoveStaleTemporaries(target);

    const QString temporary = QDir(folder).filePath(TemporaryPrefix(target.fileName()) + RandomLetters());
    QSaveFile file(temporary);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // QSaveFile buffers small writes and commit() does not notice a failed flush of that buffer
    // (QTBUG-75077): it would put a truncated file in place. Flushing here first makes a full disk or
    // a size limit show up while the old file is still untouched.
    if (!write(file) || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    if (target.exists())
        QFile::setPermissions(temporary, target.permissions());
    // Qt renames over a file only inside QSaveFile; the standard library's rename replaces it in one step.
    std::error_code error;
    std::filesystem::rename(NativePath(temporary), NativePath(target.absoluteFilePath()), error);
    if (error) {
        QFile::remove(temporary);
        return QString::fromStdString(error.message());
    }
    return {};
}

QString SaveToNewFile(const QString &folder, const QString &stem, const QString &suffix, const QByteArray &bytes,
                      QString *name)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create folder %1").arg(folder);
    const QDir dir(folder);
    for (int n = 1; n < 100000; ++n) {
        const QString candidate = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        QFile reserved(dir.filePath(candidate));
        if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QFileInfo taken(reserved.fileName());
            if (taken.exists() || taken.isSymLink())
                continue;
            return reserved.errorString();
        }
        reserved.close();
        // The empty file holds the name; the bytes replace it whole.
        const QString error = SaveToFile(reserved.fileName(), bytes);
        if (!error.isEmpty()) {
            reserved.remove();
            return error;
        }
        if (name)
            *name = candidate;
        return {};
    }
    return QStringLiteral("no free name for %1 in %2").arg(stem + suffix, folder);
}
