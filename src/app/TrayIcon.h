#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

// The brand glyph in the system tray. A click with any button opens the
// menu, as a menu-bar item does.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    TrayIcon(QMenu *menu, QObject *parent = nullptr);

private:
    void updateIcon();

    QSystemTrayIcon *m_icon;
    QMenu *m_menu;
};
