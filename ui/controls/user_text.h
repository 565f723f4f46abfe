#pragma once

// What the user brings into a box (keys, the clipboard, a drop, an input method), as the boxes of the
// control layer take it.

#include <QByteArray>
#include <QString>

class QKeyEvent;
class QMenu;
class QPoint;

// The text as bytes: the Unicode paragraph and line separators are line breaks to the user, a zero
// character is dropped (no file may hold one), anything else the code page cannot hold becomes '?'.
QByteArray UserTextToBytes(QString text);

// A key press that inserts its text, by the rule the Qt text widgets use: printable, a format
// character, private use or a surrogate pair, and not a Ctrl or Ctrl+Shift combination (Ctrl+Alt
// is AltGr on Windows and types characters).
bool IsTypedText(const QKeyEvent *e, bool tabIsText);

// Shows a box's standard context menu, deleted once closed. Where the platform enables right-to-left
// extensions, Qt's standard menus offer "Insert Unicode control character"; none of those characters
// exists in the code page and the submenu would bypass the maximum length, so it goes.
void PopUpStandardMenu(QMenu *menu, const QPoint &globalPos);
