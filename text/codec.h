#pragma once

#include <QByteArray>
#include <QString>

// Description text is held as Windows-1250 bytes, one character per byte. Only the window turns it
// into QString, through these two functions. All 256 bytes map both ways (the five bytes the code
// page leaves unassigned map to U+0081, U+0083, U+0088, U+0090, U+0098), so any file round-trips.
QString DecodeText(const QByteArray &bytes);
// A character the code page cannot hold becomes '?' (a surrogate pair counts as one character).
QByteArray EncodeText(const QString &text);
// True when the character has a Windows-1250 byte.
bool IsEncodable(QChar c);
