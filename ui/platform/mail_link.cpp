#include "ui/platform/mail_link.h"

#include <QDesktopServices>
#include <QUrl>

void OpenMailLink(const QString &address)
{
    // The address is a build setting, but it still goes through QUrl as one path component so that
    // no character in it can add headers or change the kind of link.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QDesktopServices::openUrl(url);
}
