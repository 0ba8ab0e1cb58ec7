/*
 * A fixed-size tool button that paints the quiet patch and an idle ellipsis symbol in place of the
 * tool button's own look, and pops up its menu.
 */
#include "QuietMenuButton.h"

#include "ui/docs/QuietButtonStyle.h"
#include "ui/docs/QuietIcon.h"

#include <QMenu>
#include <QPainter>

QuietMenuButton::QuietMenuButton(const QString &help, QMenu *menu, QWidget *parent)
    : QToolButton(parent)
    , m_style(new QuietButtonStyle(this))
{
    // Passing the menu's own window flags keeps it a popup while the button takes ownership of it.
    if (menu && !menu->parent())
        menu->setParent(this, menu->windowFlags());
    setMenu(menu);
    // InstantPopup opens the menu on the press itself, with no separate click action.
    setPopupMode(QToolButton::InstantPopup);
    setToolTip(help);
    setAccessibleName(help);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(QuietIcon::kFrame);
}

void QuietMenuButton::setTextColor(const QColor &color)
{
    m_text = color;
    update();
}

QSize QuietMenuButton::sizeHint() const
{
    return QuietIcon::kFrame;
}

void QuietMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_style->paint(painter, rect(), m_text);
    QuietIcon::paint(painter, rect(), QStringLiteral("ellipsis"), m_text, false);
}
