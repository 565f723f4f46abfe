#include "settings/platform/data_folder.h"
#include "ui/controls/memo.h"
#include "ui/main_window.h"
#include "ui/platform/clipboard.h"
#include "ui/platform/close_signals.h"
#include "ui/platform/display_loss.h"
#include "ui/platform/font_warm_up.h"
#include "ui/platform/single_instance.h"
#ifdef Q_OS_WIN
#include "ui/platform/running_mark.h"
#endif

#include <QApplication>

int main(int argc, char **argv)
{
    FontWarmUp fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvan"));
    QApplication::setApplicationVersion(QStringLiteral("1.4"));
    // The installed desktop entry's name, which Wayland desktops take as the window's app id to find
    // the entry and its icon (X11 desktops match the window class "Tolvan" with its StartupWMClass).
    QApplication::setDesktopFileName(QStringLiteral(TOLVAN_APP_ID));

    SingleInstance instance(GetDataFolder());
    const SingleInstance::Start start = instance.Begin();
    if (start == SingleInstance::Start::HandedOver) {
        fonts.FreeAtEnd();
        return 0;
    }
#ifdef Q_OS_WIN
    MarkRunning();
#endif

    fonts.Wait();
    TForm1 form;
    if (start == SingleInstance::Start::Unlocked)
        form.SetDataFolderHeldElsewhere();
    CloseSignals stops;
    QObject::connect(&stops, &CloseSignals::closeRequested, &form, &TForm1::CloseFromOutside);
    QObject::connect(&stops, &CloseSignals::saveRequested, &form, &TForm1::SaveFromOutside);
    const DisplayLossSave displayLoss([&form] { form.SaveWithoutDisplay(); });
    // A later start is taken only by a window that is not closing, nor about to: one that came while
    // the close runs waits for this copy to end and then starts over the files it saved.
    bool closing = false;
    QObject::connect(&form, &TForm1::closeStarted, &form, [&] {
        closing = true;
        instance.EndHandOvers();
    });
    instance.SetHandOver([&] {
        if (closing || stops.Pending())
            return false;
        BringToFront(&form);
        return true;
    });

    form.show();
    form.Memo1->setFocus(Qt::OtherFocusReason);
    const int code = app.exec();
    instance.EndHandOvers();
    KeepClipboardAfterExit();
    return code;
}
