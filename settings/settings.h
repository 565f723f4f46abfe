#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The settings record: one field per key of conf.ini. Strings are Windows-1250 bytes.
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
    QByteArray LastStatus;              // read, never written
    QList<QByteArray> Rows{{}, {}};     // RowsCount defaults to 1: two empty rows
};

// "conf.ini"
QString SettingsFileName();

// Reads the record from path; missing file, section or key and unreadable values give defaults.
Settings LoadSettings(const QString &path);
// Writes the record to path (atomically, creating the folder). Returns an empty string on success,
// otherwise "Unable to write to <path>"; the previous file is then left whole.
QString SaveSettings(const Settings &settings, const QString &path);
