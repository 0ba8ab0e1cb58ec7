#pragma once

#include <QWidget>

class QLabel;
class QuietTextButton;
class ShortcutRecorder;

// The shortcut recorder on screen: its message above a button titled with
// the current shortcut or the prompt to press one. Leaving the screen ends
// a recording, so the global hot key never stays released.
class ShortcutRecorderView : public QWidget
{
    Q_OBJECT
public:
    explicit ShortcutRecorderView(ShortcutRecorder &recorder, QWidget *parent = nullptr);

    QuietTextButton *button() const { return m_button; }
    QLabel *message() const { return m_message; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showState();

    ShortcutRecorder &m_recorder;
    QLabel *m_message;
    QuietTextButton *m_button;
};
