/*
 * Builds the path as plain text: XDG_CONFIG_HOME set to /tmp/x or /tmp/x/ gives /tmp/x/Tolvan/
 * either way.
 */
#include "settings/platform/data_folder.h"

#include <QDir>
#include <QFile>

QString GetDataFolder()
{
    QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    if (!config.endsWith(u'/'))
        config += u'/';
    return config + QStringLiteral("Tolvan/");
}
