#include "settings/save_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString SaveToFile(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create folder %1").arg(folder);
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
