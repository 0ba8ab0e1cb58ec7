#pragma once

#include "core/hotkey/KeyStroke.h"

#include <QObject>
#include <QString>
#include <optional>

class HotKeyRegistry;
class UserDefaults;

// The settings control that records a new global shortcut, without its
// view: the view shows message() above a button titled buttonTitle() and
// calls click(); it calls stop() when it leaves the screen. While recording
// there is no global hot key, and every key-down in the program's windows
// comes here instead of to its window.
class ShortcutRecorder : public QObject
{
    Q_OBJECT
public:
    ShortcutRecorder(UserDefaults &defaults, HotKeyRegistry &hotKeys, QObject *parent = nullptr);

    bool isRecording() const { return m_recording; }
    std::optional<QString> message() const { return m_message; }
    // "Kürzel drücken …" while recording, the current shortcut otherwise.
    QString buttonTitle() const;
    static QString toolTip();

    void click();
    void start();
    void stop();

    // Every key-down while recording; Escape ends recording.
    void keyPressed(const KeyStroke &press);

Q_SIGNALS:
    void recordingChanged();
    void messageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setRecording(bool recording);
    void setMessage(const std::optional<QString> &message);

    UserDefaults &m_defaults;
    HotKeyRegistry &m_hotKeys;
    bool m_recording = false;
    bool m_monitoring = false;
    std::optional<QString> m_message;
};
