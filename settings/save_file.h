#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to path atomically: the folder (with its parents) is created, the bytes go to a
// temporary file beside the target, and only a complete write replaces the old file. A failure at
// any point leaves the previous file as it was, and temporary files that an earlier save of the same
// target left behind when it was killed are removed. Returns an empty string on success, otherwise a
// short description of what failed.
QString SaveToFile(const QString &path, const QByteArray &bytes);
