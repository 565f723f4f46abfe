#include "ui/platform/font_warm_up.h"

#include <QThread>

#include <dlfcn.h>

FontWarmUp::FontWarmUp()
    : m_thread(QThread::create([] {
          // Qt's font database is fontconfig's wherever Qt was built with it, and then the library
          // is already loaded with Qt: the symbol is looked up, not linked, so that a Qt without
          // fontconfig only skips this.
          if (auto init = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "FcInit")))
              init();
      }))
{
    m_thread->start();
}

FontWarmUp::~FontWarmUp()
{
    Wait();
    delete m_thread;
    if (m_freeAtEnd)
        if (auto fini = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "FcFini")))
            fini();
}

void FontWarmUp::Wait()
{
    m_thread->wait();
}
