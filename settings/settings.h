#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The settings record: one field per key of conf.ini, each with its default (what a missing or unreadable
// value gives). Strings are Windows-1250 bytes.
struct Settings
{
    bool CopyToClipboard = true;
    bool AddToBase = true;
    bool CloseAfterOK = false;
    bool CharsLimit = true;
    bool Limit = true; // GG when true, Tlen when false
    bool Clear = false;
    QByteArray LastString;
    int LastIndex = -1;
    int Left = 200;
    int Top = 200;
    QByteArray LastStatus;          // read, never written
    QList<QByteArray> Rows{{}, {}}; // RowsCount defaults to 1: two empty rows

    bool operator==(const Settings &) const = default;
};

// "conf.ini"
QString SettingsFileName();

// Reads the record from path; missing file, section or key and unreadable values give defaults.
// readInFull, when given, is set to false when something is at path that could not be read in full
// (no permission, a folder, a FIFO or another file that is not a regular one, a read error): replacing
// it would lose it. A zero byte in the file ends nothing: it stays in its line, which a save keeps.
Settings LoadSettings(const QString &path, bool *readInFull = nullptr);
// Writes the record to path (atomically, creating the folder). Returns an empty string on success,
// otherwise "Unable to write to <path>"; the previous file is then left whole.
QString SaveSettings(const Settings &settings, const QString &path);
// Where the record goes when the settings file could not be read in full at start or cannot be
// replaced: a new file "conf-dodane-<date>_<time>.ini" in folder ("-2", "-3", ... when the name is
// taken, never over a file), laid out as a new settings file. Returns an empty string on success (name
// then holds the file's name), otherwise "Unable to write to <folder>".
QString SaveSettingsBeside(const Settings &settings, const QString &folder, const QDateTime &when,
                           QString *name = nullptr);
