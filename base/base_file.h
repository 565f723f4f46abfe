#pragma once

#include "base/description_base.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The base file: one entry per line, every line ending in CR LF, each LF inside an entry written
// as 0xA0. Reading accepts CR LF, lone CR and lone LF; a last line without a break is a line; a zero
// byte ends the text. Lines are returned as in the file (0xA0 still in them).
QList<QByteArray> ParseBaseFile(const QByteArray &bytes);
QByteArray FormatBaseFile(const BaseEntries &base);

// "opisy.txt"
QString BaseFileName();

// Reads the file at path into base (appending). A missing or unreadable file adds nothing.
void LoadBase(BaseEntries &base, const QString &path);
// Writes base to path atomically. Returns an empty string on success, otherwise what failed; the
// previous file is then left whole.
QString SaveBase(const BaseEntries &base, const QString &path);
