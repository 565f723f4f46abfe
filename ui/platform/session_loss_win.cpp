#include "ui/platform/session_loss.h"

// Windows has no session manager connection that can break under the program.
void SaveBeforeSessionManagerLoss(void (*)()) {}
