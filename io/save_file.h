#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// What reading a data file found.
struct ReadFile
{
    QByteArray bytes; // what could be read (nothing when the file is no regular file)
    // False when something is at the path that could not be read in full: no permission, a folder, a
    // FIFO, a socket or a device (never waited on), a dangling link, a read error part of the way.
    // Replacing such a file would lose it. True for a missing file and for a regular one read whole.
    bool whole = true;
};

// Reads the regular file at path (a link to one is followed) without ever waiting on it.
ReadFile ReadWholeFile(const QString &path);

// Writes bytes to path atomically: the folder (with its parents) is created, the bytes go to a
// temporary file beside the target, and only a complete write replaces the old file; a link at path is
// followed and stays. A target that is there but may not be written (a read-only file) is not
// replaced. A failure at any point leaves the previous file as it was. Temporary files that an earlier
// save of the same target left behind when it was killed are removed; they have names that only these
// saves make, so no other file is ever touched. Returns an empty string on success, otherwise a short
// description of what failed.
QString SaveToFile(const QString &path, const QByteArray &bytes);
// The same with the file's bytes written by write into the open temporary, in as many pieces as it likes
// (a large file need not be made in memory first); write returning false fails the save.
QString SaveToFile(const QString &path, const std::function<bool(QIODevice &file)> &write);

// Writes bytes into a new file in folder, never over a file that is there: "<stem><suffix>", or when
// that name is taken "<stem>-2<suffix>", "<stem>-3<suffix>" and so on. The name is taken by creating
// the file exclusively, so two processes saving at the same moment get two names. The file is then
// written as SaveToFile writes. Returns an empty string on success (name then holds the file's name),
// otherwise what failed; nothing is left behind then.
QString SaveToNewFile(const QString &folder, const QString &stem, const QString &suffix, const QByteArray &bytes,
                      QString *name = nullptr);
