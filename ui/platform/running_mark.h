#pragma once

// Windows: marks this session as running Tolvan for as long as the process lives, with a named mutex
// (TOLVAN_RUNNING_MUTEX, "Local\" namespace). The installer and the uninstaller look for it and ask
// the user to close Tolvan before they replace or remove its files.
void MarkRunning();
