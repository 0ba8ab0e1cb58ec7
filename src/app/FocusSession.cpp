#include "FocusSession.h"

#include "core/delivery/LastText.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/log/Log.h"
#include "core/system/AccessibilityTrust.h"
#include "platform/delivery/TextInserter.h"
#include "platform/system/ActiveWindow.h"
#include "ui/overlay/FocusOverlay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace {
constexpr int kPasteDelayMs = 120;
constexpr int kFallbackCloseMs = 2500;
}

FocusSession::FocusSession(FocusOverlay &overlay, std::shared_ptr<Manuscript> draft, const AccessibilityTrust &trust,
                           ActiveWindow &activeWindow, TextInserter &inserter, QObject *parent)
    : QObject(parent)
    , m_overlay(overlay)
    , m_draft(std::move(draft))
    , m_trust(trust)
    , m_activeWindow(activeWindow)
    , m_inserter(inserter)
{
}

QString FocusSession::changedApplicationNotice()
{
    return QStringLiteral("Die App im Hintergrund hat gewechselt. Der Text liegt in der Zwischenablage – mit %1 einfügen.")
        .arg(KeyDisplay::shown(QStringLiteral("\u2318V")));
}

QString FocusSession::notTrustedNotice()
{
    return QStringLiteral("Der Text liegt in der Zwischenablage – mit %1 einfügen. Für automatisches Einfügen den "
                          "Bedienungshilfen-Zugriff erlauben.")
        .arg(KeyDisplay::shown(QStringLiteral("\u2318V")));
}

void FocusSession::toggle()
{
    if (m_overlay.isVisible()) {
        close();
        return;
    }
    m_overlay.open(m_draft);
    m_overlay.setMarkdown(false);
    m_overlay.setLabels(QStringLiteral("Einfügen"), QStringLiteral("Beiseitelegen"));
    beginSession();
}

void FocusSession::beginSession()
{
    ++m_session;
    // The panels never take the window manager's focus, so this is the
    // application the user was in.
    m_targetApp = m_activeWindow.frontmost();
    m_overlay.show();
}

void FocusSession::close()
{
    m_overlay.hide();
}

void FocusSession::commit(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        close(); // stores the empty draft, which deletes the file
        return;
    }
    LastText::add(text);

    // The overlay holds the keyboard outside the window manager's view, so
    // the application in front is the last one it made active.
    const std::optional<FrontmostApplication> front = m_activeWindow.frontmost();
    const bool trusted = m_trust.isTrusted();
    if (m_targetApp && trusted && front && front->isSameApplication(*m_targetApp)) {
        const int session = m_session;
        QPointer<FocusSession> self(this);
        m_overlay.hide([self, text, session] {
            if (self)
                self->deliver(text, session);
        });
        return;
    }

    QGuiApplication::clipboard()->setText(text);
    m_overlay.clearDraft();
    m_overlay.showNotice(trusted ? changedApplicationNotice() : notTrustedNotice());
    Q_EMIT delivered(false);
    const int session = m_session;
    QTimer::singleShot(kFallbackCloseMs, this, [this, session] {
        if (m_session == session)
            close();
    });
}

QCoro::Task<> FocusSession::deliver(QString text, int session)
{
    QPointer<FocusSession> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(kPasteDelayMs));
    if (!self || !m_targetApp)
        co_return;
    if (m_session != session) {
        // A new session has the overlay (and this text) on screen again:
        // typing into the old target now would pull the keyboard away.
        QGuiApplication::clipboard()->setText(text);
        co_return;
    }
    const TextInserter::Outcome outcome = co_await m_inserter.insert(text, m_targetApp->window);
    if (!self)
        co_return;
    if (outcome != TextInserter::Outcome::Pasted)
        Log::line(QStringLiteral("the text stayed on the clipboard (%1)")
                      .arg(QString::fromLatin1(QMetaEnum::fromType<TextInserter::Outcome>().valueToKey(int(outcome)))));
    m_overlay.clearDraft();
    Q_EMIT delivered(outcome == TextInserter::Outcome::Pasted);
}
