#pragma once

#include <QString>

#ifdef Q_OS_WIN
// The Windows clipboard's Unicode text (CF_UNICODETEXT) exactly as another program reads it through the
// Win32 API, with no line-break conversion on the way ("" when it holds no text).
QString SystemClipboardText();
// Puts Unicode text on the Windows clipboard as another program would.
void SetSystemClipboardText(const QString &text);
#endif
