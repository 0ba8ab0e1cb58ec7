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

    // A message beside the icon (or the desktop's notification), for what
    // the user must know while no window of ours is open.
    void showNotice(const QString &text);

private:
    void updateIcon();

    QSystemTrayIcon *m_icon;
    QMenu *m_menu;
};
