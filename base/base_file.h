#pragma once

#include "base/base_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The base file: one entry per line, every line ending in CR LF, each LF inside an entry written
// as 0xA0. Reading accepts CR LF, lone CR and lone LF; a last line without a break is a line; a zero
// byte ends the text. Lines are returned as in the file (0xA0 still in them).
QList<QByteArray> ParseBaseFile(const QByteArray &bytes);
QByteArray FormatBaseFile(const BaseModel &base);

// "opisy.txt"
QString BaseFileName();

// Reads the file at path into base, appending its lines as one insertion. A missing or unreadable file adds nothing.
// Returns false when something is at path that could not be read in full (no permission, a
// folder, an I/O error, a file another program holds locked): replacing it would lose it.
bool LoadBase(BaseModel &base, const QString &path);
// Writes base to path atomically. Returns an empty string on success, otherwise what failed; the
// previous file is then left whole.
QString SaveBase(const BaseModel &base, const QString &path);

// Where the base of a run goes when the base file was there but could not be read at start, so
// that neither the file nor what the run added is lost: "opisy-dodane-<date>_<time>.txt" in folder
// (with "-2", "-3", ... when that name is taken), in the base file's format.
QString AddedBaseFileName(const QString &folder, const QDateTime &when);
