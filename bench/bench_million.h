#pragma once

// What the 1,000,000-entry benchmarks share: the base (every entry holds "o" and none holds "x", so a
// search for "o" selects all and one for "x" none; about 64 bytes an entry), its file, and a click.

#include <QApplication>
#include <QByteArray>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

constexpr int kMillion = 1000000;

inline QByteArray MillionEntry(int i)
{
    return "opis numer " + QByteArray::number(i) + "\xA0z drug\xB9 lini\xB9 i trzecim wierszem tekstu";
}

// The base file's bytes.
inline const QByteArray &MillionFile()
{
    static const QByteArray file = [] {
        QByteArray bytes;
        bytes.reserve(qsizetype(kMillion) * 68);
        for (int i = 0; i < kMillion; ++i)
            bytes += MillionEntry(i) + "\r\n";
        return bytes;
    }();
    return file;
}

// A left click at a point of a view's viewport, pressed and released.
inline void Click(QWidget *viewport, const QPoint &at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}
