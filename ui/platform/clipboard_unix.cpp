#include "ui/platform/clipboard.h"

#include "text/codec.h"

#include <QClipboard>
#include <QGuiApplication>

bool SetClipboardText(const QByteArray &text)
{
    // Qt writes text as it is here; only its Windows backend would turn LF into CR LF.
    QGuiApplication::clipboard()->setText(DecodeText(text));
    return true;
}
