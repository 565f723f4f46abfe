#include "ui/platform/clipboard.h"
#include "ui/platform/close_signals.h"
#include "ui/controls/text_box.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvan"));
    QApplication::setApplicationVersion(QStringLiteral("1.4"));

    TForm1 form;
    InstallCloseSignals(&form);
    form.show();
    form.Memo1->setFocus(Qt::OtherFocusReason);
    const int code = app.exec();
    KeepClipboardAfterExit();
    return code;
}
