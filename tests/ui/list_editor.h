#pragma once

#include "ui/controls/list_view.h"

#include <QLineEdit>

// The list's in-place editor while it is open (Qt hides it when the edit ends and deletes it later).
inline QLineEdit *Editor(const TListView *list)
{
    auto *editor = list->findChild<QLineEdit *>(QStringLiteral("InPlaceEditor"));
    return editor && editor->isVisible() ? editor : nullptr;
}
inline bool Editing(const TListView *list)
{
    return Editor(list) != nullptr;
}
