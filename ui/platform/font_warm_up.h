#pragma once

class QThread;

// The first text the window measures makes fontconfig read its configuration and font caches: a
// fifth of the work until the window is shown. FontWarmUp has that read on a thread of its own
// from the start of the process, while Qt loads its platform plugin and connects to the display.
// Wait() is called before the window is made, so that the window never reads the configuration a
// second time beside the thread. Where the system's fonts are not fontconfig's (Windows), it does
// nothing.
class FontWarmUp
{
public:
    FontWarmUp();
    // Waits for the thread, for a start that ends before its window is made.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    void Wait();

private:
    QThread *m_thread = nullptr;
};
