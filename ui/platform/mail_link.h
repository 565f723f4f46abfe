#pragma once

#include <QString>

// Opens a new message to address in the user's mail program. Nothing is reported when none opens.
void OpenMailLink(const QString &address);
