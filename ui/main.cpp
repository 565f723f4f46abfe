#include "settings/platform/data_folder.h"
#include "ui/platform/clipboard.h"
#include "ui/platform/close_signals.h"
#include "ui/platform/single_instance.h"
#ifdef Q_OS_WIN
#include "ui/platform/running_mark.h"
#endif
#include "ui/controls/text_box.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvan"));
    QApplication::setApplicationVersion(QStringLiteral("1.4"));
    // The installed desktop entry's name, which Wayland desktops take as the window's app id to find
    // the entry and its icon (X11 desktops match the window class "Tolvan" with its StartupWMClass).
    QApplication::setDesktopFileName(QStringLiteral(TOLVAN_APP_ID));

    SingleInstance instance(GetDataFolder());
    if (!instance.TryStartFirst()) {
        instance.RaiseRunning();
        return 0;
    }
#ifdef Q_OS_WIN
    MarkRunning();
#endif

    TForm1 form;
    instance.SetWindow(&form);
    InstallCloseSignals(&form);
    form.show();
    form.Memo1->setFocus(Qt::OtherFocusReason);
    const int code = app.exec();
    KeepClipboardAfterExit();
    return code;
}
