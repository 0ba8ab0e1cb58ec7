/*
 * Puts the brand glyph in the system tray, opens the given menu at the pointer on plain, middle or
 * double clicks, and redraws the glyph whenever the desktop appearance changes; notices go out as
 * tray messages.
 */
#include "TrayIcon.h"

#include "core/brand/BrandMark.h"
#include "core/log/Log.h"
#include "platform/system/DesktopAppearance.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(this))
    , m_menu(menu)
{
    updateIcon();
    m_icon->setToolTip(QStringLiteral("Quillmere"));
    m_icon->setContextMenu(menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A context click already opens the menu through setContextMenu, so only these other
        // activations pop it at the cursor.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::MiddleClick
            || reason == QSystemTrayIcon::DoubleClick)
            m_menu->popup(QCursor::pos());
    });
    connect(&DesktopAppearance::instance(), &DesktopAppearance::changed, this, &TrayIcon::updateIcon);
    m_icon->show();
}

void TrayIcon::showNotice(const QString &text)
{
    qCDebug(lcNotice).noquote() << "notice:" << text;
    // The message is logged first under the notice category and then shown for 6000 ms, six
    // seconds.
    m_icon->showMessage(QStringLiteral("Quillmere"), text, QSystemTrayIcon::Information, 6000);
}

void TrayIcon::updateIcon()
{
    // Panels do not tint tray icons, so the glyph takes the desktop's text
    // colour; hosts that honour masks recolour it themselves.
    const bool dark = DesktopAppearance::instance().current() == Appearance::DarkAqua;
    const QColor color = dark ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x1e, 0x1e, 0x1e);
    QIcon icon;
    // One pixmap per common tray size lets the host pick the nearest one instead of scaling a
    // single image.
    for (int pixels : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(BrandMark::image(pixels, color)));
    icon.setIsMask(true);
    m_icon->setIcon(icon);
}
