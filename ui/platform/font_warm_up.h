#pragma once

class QThread;

// The first text the window measures makes fontconfig read its configuration and font caches: a
// third of the instructions until the window is mapped. FontWarmUp has that read on a thread of its
// own from the start of the process, while Qt loads its platform plugin and connects to the display.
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
    // For a start that ends without a window: the destructor, which runs after the application's,
    // frees the configuration read ahead (FcFini), which nothing else uses or frees then.
    void FreeAtEnd() { m_freeAtEnd = true; }

private:
    QThread *m_thread = nullptr;
    bool m_freeAtEnd = false;
};
