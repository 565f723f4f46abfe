#include "ui/platform/running_mark.h"

#include <windows.h>

void MarkRunning()
{
    // Never closed: Windows drops the mutex when the process ends, however it ends.
    ::CreateMutexW(nullptr, FALSE, L"Local\\" TOLVAN_RUNNING_MUTEX);
}
