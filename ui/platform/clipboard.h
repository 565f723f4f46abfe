#pragma once

#include <QByteArray>

// Puts Windows-1250 text on the system clipboard as plain text, LF characters kept as single LFs on
// every platform. Returns false when the clipboard could not be written.
bool SetClipboardText(const QByteArray &text);
