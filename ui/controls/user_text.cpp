/*
 * Turns user input into code page bytes, tells typing keys from commands by their first character
 * and modifiers, and shows menus without their submenus.
 */
#include "user_text.h"

#include "text/codec.h"

#include <QKeyEvent>
#include <QMenu>

QByteArray UserTextToBytes(QString text)
{
    text.remove(QChar::Null);
    // Done before encoding, which would make '?' of both separators.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return EncodeText(text);
}

bool IsTypedText(const QKeyEvent *e, bool tabIsText)
{
    const QString text = e->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Whole sets are compared, so Ctrl+Alt goes on to the character tests.
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse)
        return true;
    if (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return true;
    return tabIsText && c == u'\t';
}

void PopUpStandardMenu(QMenu *menu, const QPoint &globalPos)
{
    const QList<QMenu *> submenus = menu->findChildren<QMenu *>();
    for (QMenu *sub : submenus)
        sub->menuAction()->setVisible(false);
    // popup() returns at once, so the menu must delete itself later.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}
