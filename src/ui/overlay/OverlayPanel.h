#pragma once

#include <QImage>
#include <QWidget>

class QScreen;
class QVariantAnimation;

// One borderless window per screen, above every other window (full-screen
// ones included) and on every workspace. The window manager does not
// manage it, so it never shows in task or window switchers; only the
// panel that hosts the editor takes the keyboard.
class OverlayPanel : public QWidget
{
    Q_OBJECT
public:
    OverlayPanel(QScreen *screen, bool hostsEditor);

    bool hostsEditor() const { return m_hostsEditor; }
    QScreen *panelScreen() const { return m_screen; }

    void setBackdrop(const QImage &backdrop);
    // Fades from the current backdrop to `backdrop` over 0.9 s.
    void crossfadeTo(const QImage &backdrop);
    bool isBusy() const;

Q_SIGNALS:
    void firstFramePainted();
    // A crossfade reached its new backdrop.
    void crossfadeEnded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QScreen *m_screen;
    bool m_hostsEditor;
    bool m_painted = false;
    QImage m_backdrop;
    QImage m_previous;
    qreal m_progress = 1;
    QVariantAnimation *m_crossfade;
};
