#pragma once

// Runs save on the GUI thread when the connection to the X11 session manager breaks (the manager crashed
// or was killed), just before libICE ends the process with exit(1), as it does then. Elsewhere, nothing.
void SaveBeforeSessionManagerLoss(void (*save)());
