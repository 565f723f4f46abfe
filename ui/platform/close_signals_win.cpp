#include "ui/platform/close_signals.h"

#include <QGuiApplication>

// On Windows the session's end reaches the program as a commit-data request; there are no signals.
CloseSignals::CloseSignals(QObject *parent) : QObject(parent)
{
    connect(qApp, &QGuiApplication::commitDataRequest, this, &CloseSignals::closeRequested);
}

CloseSignals::~CloseSignals() = default;

bool CloseSignals::Pending() const
{
    return false;
}
