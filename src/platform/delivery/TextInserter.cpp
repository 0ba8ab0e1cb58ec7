/*
 * Pastes text into another window. The text goes on the clipboard; the code waits for modifier
 * keys to be released and for the target to be active, then synthesizes Ctrl+V with XTest. Before
 * writing, previousContents saves what the clipboard held. scheduleRestore puts it back after
 * kRestoreDelay, but only if m_changeCount is still the value recorded after our text went on.
 * m_changeCount grows with every Clipboard-mode change. Only the most recently scheduled restore
 * can fire, and an insert arriving before it takes its snapshot over.
 */
#include "TextInserter.h"

#include "core/log/Log.h"
#include "core/system/AccessibilityTrust.h"
#include "platform/system/ActiveWindow.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <X11/keysym.h>
#include <xcb/xtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Time between Ctrl+V and the restore, so the target reads our text before the old contents
// return.
constexpr auto kRestoreDelay = 600ms;
constexpr auto kPollInterval = 20ms;
// How long a held modifier or a slow window manager is waited for before
// the text is left on the clipboard instead.
constexpr auto kModifierPatience = 5s;
constexpr auto kActivationPatience = 1s;

// Ctrl+V while Alt is still down from the hot key would be Ctrl+Alt+V.
QCoro::Task<bool> modifiersReleased()
{
    const QDeadlineTimer patience(kModifierPatience);
    // No keyboard instance counts as released.
    while (X11Keyboard::instance() && X11Keyboard::instance()->modifierKeyHeld()) {
        if (patience.hasExpired())
            co_return false;
        co_await QCoro::sleepFor(kPollInterval);
    }
    co_return true;
}

QCoro::Task<bool> broughtToFront(uint32_t window)
{
    // Activation is requested only when the window is not already in front.
    if (ActiveWindow::isInFront(window))
        co_return true;
    ActiveWindow::activate(window);
    const QDeadlineTimer patience(kActivationPatience);
    while (!patience.hasExpired()) {
        co_await QCoro::sleepFor(kPollInterval);
        if (ActiveWindow::isInFront(window))
            co_return true;
    }
    co_return false;
}

// Real key events through XTest: toolkits ignore events sent with
// SendEvent.
bool postPaste()
{
    const X11Keyboard *keyboard = X11Keyboard::instance();
    if (!keyboard)
        return false;
    const QList<uint8_t> control = keyboard->keycodes({XK_Control_L, XK_Control_R});
    const QList<uint8_t> v = keyboard->keycodes({XK_v});
    if (control.isEmpty() || v.isEmpty())
        return false;
    xcb_connection_t *c = X11Connection::connection();
    const auto post = [c](uint8_t type, uint8_t keycode) {
        xcb_test_fake_input(c, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    };
    // The order of a typed Ctrl+V, using the first keycode found for each keysym.
    post(XCB_KEY_PRESS, control.first());
    post(XCB_KEY_PRESS, v.first());
    post(XCB_KEY_RELEASE, v.first());
    post(XCB_KEY_RELEASE, control.first());
    xcb_flush(c);
    return true;
}

}

TextInserter::TextInserter(const AccessibilityTrust &trust, QObject *parent)
    : QObject(parent)
    , m_trust(trust)
    , m_reader(new ClipboardReader(this))
{
    // Every Clipboard-mode change counts, including our own writes and restores.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++m_changeCount;
    });
}

QCoro::Task<TextInserter::Outcome> TextInserter::insert(QString text, uint32_t target)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!m_trust.isTrusted()) {
        clipboard->setText(text);
        co_return Outcome::NotTrusted;
    }

    const QPointer<TextInserter> self(this);
    std::optional<ClipboardSnapshot> previous = co_await previousContents();
    if (!self)
        co_return Outcome::TargetNotActive;
    auto *contents = new QMimeData;
    contents->setText(text);
    // The marker travels alongside the text in the same MIME data.
    contents->setData(QString::fromLatin1(transientMarker), QByteArrayLiteral("secret"));
    clipboard->setMimeData(contents);
    // The restore compares against this value; any clipboard change after this point makes them
    // differ and cancels the restore.
    const quint64 changeCount = m_changeCount;

    if (!co_await modifiersReleased()) {
        Log::line(QStringLiteral("a modifier key stayed down; the text stays on the clipboard"));
        co_return Outcome::ModifiersHeld;
    }
    if (!co_await broughtToFront(target)) {
        Log::line(QStringLiteral("window %1 did not become active; the text stays on the clipboard").arg(target));
        co_return Outcome::TargetNotActive;
    }
    if (!postPaste()) {
        Log::line(QStringLiteral("the keyboard has no Control or V key; the text stays on the clipboard"));
        co_return Outcome::NoPasteKeys;
    }
    // The object may be gone after the awaits; the paste still happened, and only the restore is
    // skipped.
    if (self)
        self->scheduleRestore(std::move(previous), changeCount);
    co_return Outcome::Pasted;
}

QCoro::Task<std::optional<ClipboardSnapshot>> TextInserter::previousContents()
{
    // A paste less than 0.6 s ago left our last text on the clipboard; the
    // user's own contents are still in that paste's snapshot.
    if (m_pending) {
        // Moved out before the signal, so a slot reacting to restoreFinished finds no pending
        // restore.
        const PendingRestore pending = std::move(*m_pending);
        m_pending.reset();
        Q_EMIT restoreFinished(false);
        // An equal count means nothing but our own text was written since, so the saved contents
        // are still the user's. Otherwise the current clipboard is newer and is read below.
        if (pending.snapshot && pending.changeCount == m_changeCount)
            co_return pending.snapshot;
    }
    // Our own contents are at hand; another owner is asked without
    // holding up the program.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard())
        co_return ClipboardSnapshot::capture(clipboard->mimeData(QClipboard::Clipboard));
    co_return co_await m_reader->read(m_budget);
}

void TextInserter::scheduleRestore(std::optional<ClipboardSnapshot> snapshot, quint64 changeCount)
{
    // Pastes at 0 s and 0.3 s get ids 1 and 2. The first timer fires at 0.6 s, finds id 2 pending
    // and returns; the second restores at 0.9 s.
    const quint64 id = ++m_lastRestoreId;
    m_pending = PendingRestore{std::move(snapshot), changeCount, id};
    QTimer::singleShot(kRestoreDelay, this, [this, id] {
        if (!m_pending || m_pending->id != id)
            return;
        const PendingRestore pending = std::move(*m_pending);
        m_pending.reset();
        // Someone wrote to the clipboard since our text: the newer contents win.
        const bool restore = pending.snapshot && pending.changeCount == m_changeCount;
        if (restore) {
            QClipboard *clipboard = QGuiApplication::clipboard();
            // An empty snapshot stands for an unowned clipboard, so clearing brings that state
            // back.
            if (pending.snapshot->isEmpty())
                clipboard->clear();
            else
                clipboard->setMimeData(pending.snapshot->toMimeData());
        }
        Q_EMIT restoreFinished(restore);
    });
}
