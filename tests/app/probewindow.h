// Shared by the probes that drive the program's start-up from inside.
#pragma once

#include <QApplication>

#include "app/drovalinte.h"

namespace probe {

// The program's main window once it is shown; null before.
inline Drovalinte *shownwindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<Drovalinte *>(widget);
        if (window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace probe
