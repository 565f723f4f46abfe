#pragma once

#include <QByteArray>

// Puts Windows-1250 text on the system clipboard as plain text, LF characters kept as single LFs on
// every platform. Returns false when the clipboard could not be written.
bool SetClipboardText(const QByteArray &text);

// Called once as the program ends, after its event loop has returned. Where the clipboard dies with
// the program that set it (X11), and the program still owns it with a text SetClipboardText put there,
// and no clipboard manager runs to take it over, hands the text to a small process of ours that keeps
// serving it until another program takes the clipboard. Elsewhere it does nothing.
void KeepClipboardAfterExit();
