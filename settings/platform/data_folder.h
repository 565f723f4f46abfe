#pragma once

#include <QString>

// The per-user folder that holds the base file and the settings file, with a trailing
// separator. Looked up anew at every call; never created here.
// Windows: the "AppData" value of the user's Explorer shell folders, then "Tolvan\".
// Elsewhere: $XDG_CONFIG_HOME/Tolvan/, or ~/.config/Tolvan/ when that variable is unset or empty.
QString GetDataFolder();

#ifdef Q_OS_WIN
// For tests only (tests/support TempDataFolder): while set to a non-empty folder, GetDataFolder() puts it in
// place of the user's application-data folder, so that no test reads or writes the user's own files. The
// program never calls this, and nothing from outside the process (environment, registry, files) reaches it.
void OverrideApplicationDataFolderForTests(const QString &folder);
#endif
