/*
 * Records a new global hot key. click() toggles between start() and stop(). start() drops the
 * current hot key and installs an application-wide event filter. eventFilter() hands window
 * key-downs to the registry for conversion. keyPressed() checks the result with Shortcut::from,
 * then registers and stores it, or restores the previous one, before stopping. stop() re-registers
 * the stored shortcut whenever a recording was running, and the change signals fire only on real
 * changes.
 */
#include "ShortcutRecorder.h"

#include "core/hotkey/HotKeyRegistry.h"
#include "core/hotkey/KeyCodes.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/hotkey/Shortcut.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// The stored code of the Escape key in KeyCodes' table.
constexpr int kEscape = 53;

QString needsModifierMessage()
{
    // The modifiers are named through KeyDisplay, so the message shows Strg, Alt and Super.
    return QStringLiteral("Kombinier die Taste mit %1, %2 oder %3.")
        .arg(KeyDisplay::shown(QStringLiteral("\u2318")), KeyDisplay::shown(QStringLiteral("\u2325")),
             KeyDisplay::shown(QStringLiteral("\u2303")));
}

}

ShortcutRecorder::ShortcutRecorder(UserDefaults &defaults, HotKeyRegistry &hotKeys, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_hotKeys(hotKeys)
{
}

QString ShortcutRecorder::buttonTitle() const
{
    if (m_recording)
        return QStringLiteral("K\u00FCrzel dr\u00FCcken \u2026");
    // While idle, the button shows the stored shortcut in PC form, "Alt+M" for the default.
    return KeyDisplay::shown(Shortcut::selected(m_defaults).display());
}

QString ShortcutRecorder::toolTip()
{
    return QStringLiteral("Klicken und die neue Tastenkombination dr\u00FCcken");
}

void ShortcutRecorder::click()
{
    if (m_recording)
        stop();
    else
        start();
}

void ShortcutRecorder::start()
{
    setMessage(std::nullopt);
    setRecording(true);
    // The current combination must reach the recorder, not open the overlay.
    m_hotKeys.releaseHotKey();
    // The flag keeps the filter from being installed a second time if start() runs while it is
    // already in place.
    if (!m_monitoring) {
        QCoreApplication::instance()->installEventFilter(this);
        m_monitoring = true;
    }
}

void ShortcutRecorder::stop()
{
    if (m_monitoring) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_monitoring = false;
    }
    // Whatever the outcome, a global hot key exists after every recording.
    if (m_recording)
        m_hotKeys.registerHotKey(Shortcut::selected(m_defaults));
    setRecording(false);
}

void ShortcutRecorder::keyPressed(const KeyStroke &press)
{
    if (!m_recording)
        return;
    // Escape cancels whatever modifiers are held, leaving the stored shortcut as it was.
    if (KeyCodes::fromKeysym(press.keysym) == kEscape) {
        stop();
        return;
    }

    const std::variant<Shortcut, Shortcut::RecordingError> recorded = Shortcut::from(press);
    // noKey shows nothing, so pressing a modifier first raises no error before the combination is
    // complete.
    if (const auto *error = std::get_if<Shortcut::RecordingError>(&recorded)) {
        switch (*error) {
        case Shortcut::RecordingError::needsModifier:
            setMessage(needsModifierMessage());
            break;
        case Shortcut::RecordingError::reserved:
            setMessage(QStringLiteral("Dieses K\u00FCrzel brauchen andere Apps. Nimm lieber ein anderes."));
            break;
        case Shortcut::RecordingError::noKey:
            break;
        }
        return;
    }

    const Shortcut shortcut = std::get<Shortcut>(recorded);
    // Read before registering, so it can be restored if the new combination is taken.
    const Shortcut previous = Shortcut::selected(m_defaults);
    // registerHotKey releases the current key first, so after a failure nothing is held until the
    // previous shortcut is registered again.
    if (m_hotKeys.registerHotKey(shortcut)) {
        Shortcut::setSelected(m_defaults, shortcut);
        setMessage(std::nullopt);
    } else {
        m_hotKeys.registerHotKey(previous);
        setMessage(KeyDisplay::shown(shortcut.display()) + QStringLiteral(" ist schon belegt."));
    }
    // stop() then registers the stored shortcut once more: the new one on success, the unchanged
    // previous one otherwise.
    stop();
}

bool ShortcutRecorder::eventFilter(QObject *watched, QEvent *event)
{
    // Outside a recording, every event passes through untouched.
    if (!m_recording)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so no menu shortcut of the window fires while recording.
        event->accept();
        return true;
    case QEvent::KeyPress:
        // A key-down reaches the window first, then its focus widget; taking
        // it at the window swallows it once and entirely.
        if (!watched->isWindowType())
            return false;
        // A key-down the registry cannot map is still swallowed, because the return below is true
        // either way.
        if (const std::optional<KeyStroke> press = m_hotKeys.keyStroke(*static_cast<QKeyEvent *>(event)))
            keyPressed(*press);
        return true;
    default:
        return false;
    }
}

void ShortcutRecorder::setRecording(bool recording)
{
    // Emitting only on a real change keeps repeated stop() or start() calls from firing signals.
    if (m_recording == recording)
        return;
    m_recording = recording;
    Q_EMIT recordingChanged();
}

void ShortcutRecorder::setMessage(const std::optional<QString> &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}
