// Text styles and special characters (placeholder until their handlers are written).
#include "ui/main_window.h"

void TForm1::ComboBox2Change() {}
void TForm1::ComboBox1Change() {}
