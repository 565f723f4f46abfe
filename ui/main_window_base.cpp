// The base tab (placeholder until its handlers are written).
#include "ui/main_window.h"

void TForm1::ListView1Change(int) {}
void TForm1::ListView1SelectItem(int, bool) {}
void TForm1::u(int) {}
void TForm1::ListView1Edited(int, QByteArray &) {}
void TForm1::TabSheet2Enter() {}
void TForm1::PopupMenu1Popup() {}
void TForm1::BitBtn1Click() {}
void TForm1::BitBtn2Click() {}
void TForm1::Usuwszystkie1Click() {}
void TForm1::Zmie1Click() {}
void TForm1::Przeniewgre1Click() {}
void TForm1::Przeniewd1Click() {}
void TForm1::Zaznaczwszystkie1Click() {}
void TForm1::Kopiujdoschowka1Click() {}
void TForm1::Edit2Change() {}
bool TForm1::ListView1ShortcutKey(QKeyEvent *) { return false; }
