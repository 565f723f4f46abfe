#include "settings/settings.h"

#include "io/save_file.h"
#include "settings/profile_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The file sets no upper bound on RowsCount, and every row it lacks reads as an empty row. A damaged
// or hand-edited RowsCount (say 2147483647) must not make millions of empty rows, so at most this many
// rows beyond the row keys actually present are made up; a file the program wrote holds every row.
constexpr qint64 MaxMissingRows = 1000;

// The record's keys written into file, in the order of the save.
void WriteRecord(ProfileFile &file, const Settings &settings)
{
    file.WriteBool("Settings", "CopyToClipboard", settings.CopyToClipboard);
    file.WriteBool("Settings", "AddToBase", settings.AddToBase);
    file.WriteBool("Settings", "CloseAfterOK", settings.CloseAfterOK);
    file.WriteBool("Settings", "CharsLimit", settings.CharsLimit);
    file.WriteBool("Settings", "Limit", settings.Limit);
    file.WriteBool("Settings", "Clear", settings.Clear);
    file.WriteString("Char", "LastString", settings.LastString);
    file.WriteInteger("Char", "LastIndex", settings.LastIndex);
    file.WriteInteger("Position", "Left", settings.Left);
    file.WriteInteger("Position", "Top", settings.Top);
    // Rewritten whole, so that rows of a longer earlier description and LastStatus go.
    file.EraseSection("Status");
    file.WriteInteger("Status", "RowsCount", int(settings.Rows.size()) - 1);
    for (qsizetype k = 0; k < settings.Rows.size(); ++k)
        file.WriteString("Status", QByteArray::number(k), settings.Rows[k]);
}

QList<QByteArray> ReadRows(const ProfileFile &file, int rowsCount)
{
    if (rowsCount < 0)
        return {};
    const QHash<QByteArray, QByteArray> values = file.ReadSectionValues("Status");
    qint64 present = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bool ok = false;
        const int k = it.key().toInt(&ok);
        if (ok && k >= 0 && k <= rowsCount && QByteArray::number(k) == it.key())
            ++present;
    }
    const qint64 count = qMin(qint64(rowsCount) + 1, present + MaxMissingRows);
    QList<QByteArray> rows;
    rows.reserve(count);
    for (qint64 k = 0; k < count; ++k)
        rows.append(values.value(QByteArray::number(k)));
    return rows;
}

} // namespace

QString SettingsFileName()
{
    return QStringLiteral("conf.ini");
}

Settings LoadSettings(const QString &path, bool *readInFull)
{
    const ReadFile read = ReadWholeFile(path);
    if (readInFull)
        *readInFull = read.whole;
    const ProfileFile file(read.bytes);
    // Each field's default is the record's own (settings.h): a missing or unreadable value keeps it.
    Settings s;
    // The window applies the fields in this order, so it is kept here too.
    s.CopyToClipboard = file.ReadBool("Settings", "CopyToClipboard", s.CopyToClipboard);
    s.AddToBase = file.ReadBool("Settings", "AddToBase", s.AddToBase);
    s.CloseAfterOK = file.ReadBool("Settings", "CloseAfterOK", s.CloseAfterOK);
    s.CharsLimit = file.ReadBool("Settings", "CharsLimit", s.CharsLimit);
    s.Clear = file.ReadBool("Settings", "Clear", s.Clear);
    s.LastString = file.ReadString("Char", "LastString", s.LastString);
    s.LastIndex = file.ReadInteger("Char", "LastIndex", s.LastIndex);
    s.Left = file.ReadInteger("Position", "Left", s.Left);
    s.Top = file.ReadInteger("Position", "Top", s.Top);
    s.LastStatus = file.ReadString("Status", "LastStatus", s.LastStatus);
    s.Limit = file.ReadBool("Settings", "Limit", s.Limit);
    s.Rows = ReadRows(file, file.ReadInteger("Status", "RowsCount", int(s.Rows.size()) - 1));
    return s;
}

QString SaveSettings(const Settings &settings, const QString &path)
{
    const QString failure =
        QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));

    // Other sections and keys in the file are kept; a file that is there but cannot be read in full is
    // not replaced, as that would lose them.
    const ReadFile existing = ReadWholeFile(path);
    if (!existing.whole)
        return failure;
    ProfileFile file(existing.bytes);
    WriteRecord(file, settings);
    if (!SaveToFile(path, file.ToBytes()).isEmpty())
        return failure;
    return {};
}

QString SaveSettingsBeside(const Settings &settings, const QString &folder, const QDateTime &when, QString *name)
{
    ProfileFile file;
    WriteRecord(file, settings);
    const QString stem = QStringLiteral("conf-dodane-") + when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    if (!SaveToNewFile(folder, stem, QStringLiteral(".ini"), file.ToBytes(), name).isEmpty())
        return QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));
    return {};
}
