#pragma once

#include <QString>

// The per-user folder that holds the base file and the settings file, with a trailing
// separator. Looked up anew at every call; never created here.
// Windows: the "AppData" value of the user's Explorer shell folders, then "Tolvan\".
// Elsewhere: $XDG_CONFIG_HOME/Tolvan/, or ~/.config/Tolvan/ when that variable is unset or empty.
QString GetDataFolder();
