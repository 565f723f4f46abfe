#include "ui/platform/font_warm_up.h"

// Windows' fonts are the system's own, read when Qt starts: nothing to read ahead.
FontWarmUp::FontWarmUp() = default;
FontWarmUp::~FontWarmUp() = default;
void FontWarmUp::Wait() {}
