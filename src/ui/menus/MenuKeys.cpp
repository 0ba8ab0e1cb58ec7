#include "MenuKeys.h"

#include "core/hotkey/KeyDisplay.h"

#include <QAction>

namespace {

QString titleOf(const QAction *action)
{
    return action->text().section(QLatin1Char('\t'), 0, 0);
}

}

namespace MenuKeys {

void assign(QAction *action, const QString &glyphs)
{
    // QMenu shows the text after a tab in place of Qt's own rendering of the shortcut.
    action->setShortcut(KeyDisplay::sequence(glyphs));
    action->setText(titleOf(action) + QLatin1Char('\t') + KeyDisplay::shown(glyphs));
}

void clear(QAction *action)
{
    action->setShortcut(QKeySequence());
    action->setText(titleOf(action));
}

}
