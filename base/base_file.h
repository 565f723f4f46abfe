#pragma once

#include "base/base_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class QIODevice;

// The base file: one entry per line, every line ending in CR LF, each LF inside an entry written
// as 0xA0. Reading accepts CR LF, lone CR and lone LF; a last line without a break is a line; a zero
// byte ends the text. Lines are returned as in the file (0xA0 still in them).
QList<QByteArray> ParseBaseFile(const QByteArray &bytes);
QByteArray FormatBaseFile(const BaseModel &base);
// The same bytes written to device in pieces of about a megabyte, never the whole file in memory.
// False when a write failed.
bool WriteBaseFile(const BaseModel &base, QIODevice &device);

// "opisy.txt"
QString BaseFileName();

// Reads the file at path into base, appending its lines as one insertion. A missing or unreadable file
// adds nothing; a file read only in part adds the lines read. Returns false when something is at path
// that could not be read in full (no permission, a folder, a FIFO or another file that is not a regular
// one, an I/O error, a file another program holds locked, a zero byte that ended the text before the
// file's end): replacing it would lose it.
bool LoadBase(BaseModel &base, const QString &path);
// The same over the file's bytes, which the entries share: false when a zero byte ended the text before
// their end.
bool LoadBaseText(BaseModel &base, QByteArray bytes);
// Writes base to path atomically. Returns an empty string on success, otherwise what failed; the
// previous file is then left whole.
QString SaveBase(const BaseModel &base, const QString &path);

// Where the base of a run goes when the base file could not be read in full at start or cannot be
// replaced, so that neither the file nor what the run added is lost: a new file
// "opisy-dodane-<date>_<time>.txt" in folder (with "-2", "-3", ... when that name is taken, never over
// a file), in the base file's format. Returns an empty string on success (name then holds the file's
// name), otherwise what failed.
QString SaveBaseBeside(const BaseModel &base, const QString &folder, const QDateTime &when, QString *name = nullptr);
