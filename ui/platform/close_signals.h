#pragma once

class TForm1;

// Runs the window's close sequence when the process is asked to stop (SIGTERM, SIGINT, SIGHUP) or
// the desktop session ends, so that nothing the user did in the run is lost. The signal handler only
// writes a byte to a pipe; the close itself runs in the event loop. Later signals are ignored.
void InstallCloseSignals(TForm1 *form);
