/*
 * Creates a frameless, always-on-top window covering one screen and lets MoodBackdrop crossfades
 * paint it. It reports its first painted frame and the end of the newest crossfade.
 */
#include "OverlayPanel.h"

#include <QScreen>

OverlayPanel::OverlayPanel(QScreen *screen, bool hostsEditor)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint
                           | (hostsEditor ? Qt::WindowFlags() : Qt::WindowDoesNotAcceptFocus))
    , m_screen(screen)
    , m_hostsEditor(hostsEditor)
{
    // Closing a panel also deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!hostsEditor) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }
    setScreen(screen);
    setGeometry(screen->geometry());
    setWindowTitle(QStringLiteral("Quillmere"));
}

void OverlayPanel::showMood(const Mood &mood, const Palette &palette, const MoodBackdrop::Setup &setup)
{
    MoodBackdrop *backdrop = MoodBackdrop::crossfade(this, mood, palette, setup);
    connect(backdrop, &MoodBackdrop::fadedIn, this, [this, backdrop] {
        // A crossfade that finishes after a newer one has begun is ignored; only the newest
        // backdrop's fade-in ends the crossfade.
        if (MoodBackdrop::in(this).constLast() == backdrop)
            Q_EMIT crossfadeEnded();
    });
}

bool OverlayPanel::isBusy() const
{
    const QList<MoodBackdrop *> backdrops = MoodBackdrop::in(this);
    return std::any_of(backdrops.begin(), backdrops.end(), [](MoodBackdrop *b) { return b->isFading(); });
}

void OverlayPanel::paintEvent(QPaintEvent *)
{
    // The backdrop paints every pixel; the panel only learns that it showed.
    if (!m_painted) {
        m_painted = true;
        Q_EMIT firstFramePainted();
    }
}
