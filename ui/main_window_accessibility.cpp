// What a screen reader says for each control: boxes and lists are named by the label beside them
// (the label's buddy, which also gives an accelerator in a label's caption its target), controls
// without a label get a name of their own, and the hints are the accessible descriptions.
#include "ui/main_window.h"

#include "ui/controls/list_view.h"
#include "ui/controls/memo.h"
#include "ui/controls/edit.h"
#include "ui/controls/pasteable_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

void TForm1::SetAccessibleNames()
{
    Label1->setBuddy(Memo1);
    Label20->setBuddy(ComboBox2);
    Label6->setBuddy(ComboBox1);
    Label4->setBuddy(ListView1);
    Label7->setBuddy(Edit2);
    // Qt names a box by its buddy's caption, but on Linux a drop-down list is named by its chosen
    // item (and the label only stands in a relation), which leaves it unnamed while nothing is chosen.
    for (QLabel *label : {Label1, Label20, Label6, Label4, Label7})
        label->buddy()->setAccessibleName(label->text().remove(u'&'));

    Edit1->setAccessibleName(QStringLiteral("Tekst do wklejenia"));
    Memo2->setAccessibleName(QStringLiteral("Edytowany opis"));
    PageControl1->setAccessibleName(QStringLiteral("Karty"));
    PageControl1->tabBar()->setAccessibleName(QStringLiteral("Karty"));
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->widget(i)->setAccessibleName(PageControl1->tabText(i).remove(u'&'));
    Panel2->setAccessibleName(cbLimit->text());
    Panel1->setAccessibleName(QStringLiteral("Autor"));
    StatusBar1->setAccessibleName(QStringLiteral("Liczniki"));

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
