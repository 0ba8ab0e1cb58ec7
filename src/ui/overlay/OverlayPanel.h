#pragma once

#include "ui/scenes/MoodBackdrop.h"

#include <QWidget>

class QScreen;

// One borderless window per screen, above every other window (full-screen
// ones included) and on every workspace. The window manager does not
// manage it, so it never shows in task or window switchers; only the
// panel that hosts the editor takes the keyboard. Its mood backdrop
// covers it; the panel itself paints nothing.
class OverlayPanel : public QWidget
{
    Q_OBJECT
public:
    OverlayPanel(QScreen *screen, bool hostsEditor);

    bool hostsEditor() const { return m_hostsEditor; }
    QScreen *panelScreen() const { return m_screen; }

    // The first mood shows at once; every later one fades in over 0.9 s.
    void showMood(const Mood &mood, const Palette &palette, const MoodBackdrop::Setup &setup);
    bool isBusy() const;

Q_SIGNALS:
    void firstFramePainted();
    // A crossfade reached the newest mood's backdrop.
    void crossfadeEnded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QScreen *m_screen;
    bool m_hostsEditor;
    bool m_painted = false;
};
