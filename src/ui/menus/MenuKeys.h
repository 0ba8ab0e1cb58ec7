#pragma once

#include <QString>

class QAction;

// Gives a menu item its key equivalent from the glyph form ("⇧⌘E"): the
// keys are bound, and the menu shows them the PC way ("Strg+⇧+E").
namespace MenuKeys {
void assign(QAction *action, const QString &glyphs);
void clear(QAction *action);
}
