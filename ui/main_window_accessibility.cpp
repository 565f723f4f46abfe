// What a screen reader says for each control. The form names them: boxes and lists by the label beside
// them (also their buddy: on Linux a drop-down list is named by its chosen item otherwise, which leaves
// it unnamed while nothing is chosen), controls without a label by a name of their own. Here the hints
// become the accessible descriptions.
#include "ui/main_window.h"

#include <QTabBar>

void TForm1::SetAccessibleNames()
{
    PageControl1->tabBar()->setAccessibleName(PageControl1->accessibleName());
    for (QWidget *widget : findChildren<QWidget *>())
        if (!widget->toolTip().isEmpty())
            widget->setAccessibleDescription(widget->toolTip());
    NameCharacterButton();
}

void TForm1::NameCharacterButton()
{
    const QString character = sbZnak->text();
    sbZnak->setAccessibleName(character.isEmpty() ? QStringLiteral("Wstaw znak")
                                                  : QStringLiteral("Wstaw znak %1").arg(character));
}
