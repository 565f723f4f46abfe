#pragma once

// Helpers for window tests: a real TForm1 over a temporary data folder, driven like a user would.

#include "base_entries.h"
#include "system_clipboard.h"
#include "test_support.h"
#include "text/codec.h"
#include "ui/controls/edit.h"
#include "ui/controls/list_view.h"
#include "ui/controls/memo.h"
#include "ui/controls/pasteable_edit.h"
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// Owns the temporary data folder and the window. Files may be put into the folder before Start().
class Window
{
public:
    TempDataFolder data;
    std::unique_ptr<TForm1> form;

    TForm1 *Start()
    {
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("window not active");
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("window not exposed");
        return form.get();
    }
    // Closes the window as its close button does (runs the close sequence).
    void Close()
    {
        if (form)
            form->close();
        form.reset();
    }
    TForm1 *operator->() const { return form.get(); }
};

#ifdef Q_OS_WIN
// The program writes the Windows clipboard itself (Qt would turn LF into CR LF); read it as other programs do.
// What a test puts there goes to Qt's clipboard too, from which a paste reads (on the offscreen platform the
// two are apart).
inline QString Clipboard()
{
    return SystemClipboardText();
}
inline void SetClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    SetSystemClipboardText(text);
}
#else
inline QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}
inline void SetClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}
#endif

// Types text into a widget as key presses; "\n" presses Enter.
inline void Type(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::OtherFocusReason);
    for (QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else // keyClicks would pass the character through Latin-1
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Shows the page as the user does: a click on its tab.
inline void ClickTab(TForm1 *form, QWidget *page)
{
    QTabBar *bar = form->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(form->PageControl1->indexOf(page)).center());
    if (!QTest::qWaitFor([form, page] { return form->PageControl1->currentWidget() == page; }))
        qWarning("the tab was not shown");
}

// A base file holding the entries, as the program writes it.
inline QByteArray BaseFile(const QList<QByteArray> &entries)
{
    QByteArray file;
    for (QByteArray entry : entries)
        file += entry.replace('\n', '\xA0') + "\r\n";
    return file;
}

// Starts the window over a base file holding the entries and goes to the base tab with Alt+B, as the
// user does; the list there gets the keyboard focus.
inline TForm1 *StartOnBase(Window &w, const QList<QByteArray> &entries)
{
    w.data.writeFile(QStringLiteral("opisy.txt"), BaseFile(entries));
    TForm1 *f = w.Start();
    QTest::keyClick(f->windowHandle(), Qt::Key_B, Qt::AltModifier);
    if (!QTest::qWaitFor([f] { return f->ListView1->hasFocus(); }))
        qWarning("the list did not get the focus");
    return f;
}

// The base as a list of entries, top first.
inline QList<QByteArray> BaseEntriesOf(TForm1 *form)
{
    return EntriesOf(*form->Base);
}
