#include "ui/platform/close_signals.h"

#include "ui/main_window.h"

#include <QGuiApplication>
#include <QPointer>

// On Windows the session's end reaches the program as a commit-data request; there are no signals.
void InstallCloseSignals(TForm1 *form)
{
    QPointer<TForm1> target(form);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, form, [target] {
        if (target)
            target->CloseFromOutside();
    });
}
