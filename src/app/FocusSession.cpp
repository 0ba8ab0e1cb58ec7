/*
 * Runs one overlay writing session at a time. toggle() opens either the docs window's front
 * document or the shared paste draft, records the target application, pauses media and starts the
 * ambience. commit() closes a document session, types the draft into the target after hiding the
 * overlay, or leaves it on the clipboard with a notice. m_session numbers the sessions, and every
 * delayed callback and coroutine checks that number and a QPointer so it leaves a newer session,
 * or a destroyed object, alone. Dictation goes through a DictationEngine, and m_finishingDictation
 * with m_commitPending makes a commit wait until the dictated words are in and smoothed.
 */
#include "FocusSession.h"

#include "core/delivery/LastText.h"
#include "core/dictation/DictationCleanup.h"
#include "core/dictation/DictationSetting.h"
#include "core/docs/DocumentDesk.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/log/Log.h"
#include "core/manuscript/Manuscript.h"
#include "core/media/MediaPause.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/sound/Ambience.h"
#include "core/system/AccessibilityTrust.h"
#include "platform/delivery/TextInserter.h"
#include "platform/system/ActiveWindow.h"
#include "ui/overlay/FocusOverlay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace {
// Wait between the overlay's hide finishing and the text being inserted into the target.
constexpr int kPasteDelayMs = 120;
// The tour's sound comes back this long after a session has closed.
constexpr int kTourAmbienceResumeMs = 800;
}

FocusSession::FocusSession(FocusOverlay &overlay, std::shared_ptr<Manuscript> draft, UserDefaults &defaults,
                           const AccessibilityTrust &trust, ActiveWindow &activeWindow, TextInserter &inserter,
                           QObject *parent)
    : QObject(parent)
    , m_overlay(overlay)
    , m_draft(std::move(draft))
    , m_defaults(defaults)
    , m_trust(trust)
    , m_activeWindow(activeWindow)
    , m_inserter(inserter)
{
    connect(&m_overlay, &FocusOverlay::committed, this, &FocusSession::commit);
    connect(&m_overlay, &FocusOverlay::cancelled, this, &FocusSession::close);
    // Toggles are ignored while a dictation is being finished, so a stop cannot overlap a new
    // start.
    connect(&m_overlay, &FocusOverlay::dictationToggled, this, [this] {
        if (!m_finishingDictation)
            toggleDictation();
    });
    connect(&m_overlay, &FocusOverlay::typedWhileDictating, this, &FocusSession::discardDictation);
    // Switching dictation off stops a running dictation with its notice, then updates whether the
    // overlay offers dictation.
    m_defaults.onChange(SettingsKey::dictationEnabled, this, [this] {
        if (!DictationSetting::isEnabled(m_defaults) && isDictationRunning())
            stopDictation(true);
        configureDictation();
    });
}

QString FocusSession::changedApplicationNotice()
{
    // %1 becomes the paste shortcut in the form the platform displays it; the other notices below
    // do the same.
    return QStringLiteral("Die App im Hintergrund hat gewechselt. Der Text liegt in der Zwischenablage – mit %1 einfügen.")
        .arg(KeyDisplay::shown(QStringLiteral("\u2318V")));
}

QString FocusSession::noTargetNotice()
{
    return QStringLiteral("Kein Fenster im Hintergrund. Der Text liegt in der Zwischenablage – mit %1 einfügen.")
        .arg(KeyDisplay::shown(QStringLiteral("\u2318V")));
}

QString FocusSession::pasteFailedNotice()
{
    return QStringLiteral("Einfügen hat nicht geklappt. Der Text liegt in der Zwischenablage – mit %1 einfügen.")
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
    // A second press of the hot key closes the open session.
    if (m_overlay.isVisible()) {
        close();
        return;
    }
    // A session closing right now gives its document back before the next
    // one looks at the docs window.
    handBack();
    // The document in front of the docs window takes priority over the paste draft.
    if (m_desk) {
        if (const std::optional<QUrl> front = m_desk->frontDocument()) {
            writeInDocument(*front);
            return;
        }
    }
    showDraft();
    beginSession();
}

void FocusSession::writeInDocument(const QUrl &url)
{
    // Ignored while a session is open or when no docs window is attached.
    if (m_overlay.isVisible() || !m_desk)
        return;
    handBack();
    std::shared_ptr<Manuscript> manuscript = m_desk->manuscriptForWriting(url);
    // A read-only document gets a log line and no session.
    if (manuscript->readOnly) {
        // Typing there could never be saved, and the docs editor would show
        // it as if it were.
        Log::line(QStringLiteral("%1 cannot be written, not opening it in the overlay").arg(url.toLocalFile()));
        return;
    }
    m_writingDocument = url;
    m_overlay.open(std::move(manuscript));
    m_overlay.setDocumentUrl(url);
    m_overlay.setMarkdown(true);
    m_overlay.setLabels(QStringLiteral("Fertig"), QStringLiteral("Zurück"));
    beginSession();
}

void FocusSession::showDraft()
{
    m_overlay.open(m_draft);
    m_overlay.setDocumentUrl({});
    m_overlay.setMarkdown(false);
    m_overlay.setLabels(QStringLiteral("Einfügen"), QStringLiteral("Beiseitelegen"));
}

void FocusSession::handBack()
{
    if (!m_writingDocument || m_overlay.isVisible())
        return;
    // Clearing the URL while reading it makes sure each document is handed back only once.
    const QUrl url = *std::exchange(m_writingDocument, std::nullopt);
    // Off the document's buffer before the docs window reloads it.
    showDraft();
    if (m_desk)
        m_desk->finishedWriting(url);
}

void FocusSession::beginSession()
{
    // The new number makes every callback of earlier sessions stand down.
    ++m_session;
    // The panels never take the window manager's focus, so this is the
    // application the user was in.
    m_targetApp = m_activeWindow.sessionTarget();
    m_overlay.show();
    startSound(m_session);
}

QCoro::Task<> FocusSession::startSound(int session)
{
    QPointer<FocusSession> self(this);
    if (m_media)
        co_await m_media->pauseIfPlaying();
    // The ambience starts only if the media pause finished within the same session and the overlay
    // is still open.
    if (self && m_session == session && m_overlay.isVisible() && m_ambience)
        m_ambience->start();
}

void FocusSession::resumeMedia()
{
    if (m_media)
        m_media->resume();
}

void FocusSession::close()
{
    // Closing cancels a commit that was waiting for dictation.
    m_commitPending = false;
    if (isDictationRunning()) {
        // A dictation running at the close is dropped as it stands.
        m_overlay.endDictation();
        discardDictation();
    }
    if (m_ambience)
        m_ambience->stop();
    // Hiding stores the last keys; a newer session has handed back already.
    const int session = m_session;
    QPointer<FocusSession> self(this);
    // The session number is captured so the hide callback can tell whether a newer session began
    // meanwhile.
    m_overlay.hide([self, session] {
        // A newer session keeps the media paused; its own close resumes it.
        if (!self || self->m_session != session)
            return;
        // Only a draft session may bring the settings window back; a document session hands back
        // to the docs window instead.
        if (!self->m_writingDocument)
            self->returnToSettingsWindowIfNeeded();
        self->handBack();
        self->resumeMedia();
    });
    // The tour's ambience comes back after kTourAmbienceResumeMs, if the tour is still running
    // then.
    resumeTourAmbience();
}

void FocusSession::beginTourAmbience()
{
    // Repeated calls do nothing, so the ambience is not restarted.
    if (m_tourAmbience)
        return;
    m_tourAmbience = true;
    if (m_ambience)
        m_ambience->start();
}

void FocusSession::endTourAmbience()
{
    if (!m_tourAmbience)
        return;
    m_tourAmbience = false;
    // An open session keeps its own sound.
    if (m_ambience && !m_overlay.isVisible())
        m_ambience->stop();
}

void FocusSession::keyClick()
{
    if (m_ambience)
        m_ambience->click();
}

void FocusSession::resumeTourAmbience()
{
    if (!m_tourAmbience)
        return;
    // Each condition is checked again when the timer fires, because the tour may have ended or a
    // session opened in between.
    QTimer::singleShot(kTourAmbienceResumeMs, this, [this] {
        if (m_tourAmbience && !m_overlay.isVisible() && m_ambience)
            m_ambience->start();
    });
}

void FocusSession::returnToSettingsWindowIfNeeded()
{
    // The settings window is raised only when the session's target was this program itself and
    // that window is still visible.
    if (!m_targetApp || !m_targetApp->isThisProgram() || !m_settingsWindow || !m_settingsWindow->isVisible())
        return;
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
    ActiveWindow::activate(uint32_t(m_settingsWindow->winId()));
}

QCoro::Task<> FocusSession::discardDictation()
{
    // Stops the engine without ending the overlay's dictation or smoothing the text.
    QPointer<DictationEngine> engine = m_dictation;
    if (engine)
        co_await engine->stop();
}

void FocusSession::commit(const QString &text)
{
    // A second commit while one already waits for dictation is dropped.
    if (isDictationRunning() || m_finishingDictation) {
        // The dictated words are still coming: deliver once they are in.
        if (m_commitPending)
            return;
        m_commitPending = true;
        m_overlay.showNotice(QStringLiteral("Diktat wird übernommen …"));
        commitAfterDictation(m_session);
        return;
    }
    if (m_writingDocument) {
        // Closing a document session is enough, because its typing was saved as it went.
        close(); // the document was saved as it was typed
        return;
    }
    if (text.trimmed().isEmpty()) {
        close(); // stores the empty draft, which deletes the file
        return;
    }
    // The text is recorded in the recent texts before either delivery path runs.
    LastText::add(m_defaults, text);

    // The overlay holds the keyboard outside the window manager's view, so
    // the application in front is the last one it made active.
    const std::optional<FrontmostApplication> front = m_activeWindow.frontmost();
    const bool trusted = m_trust.isTrusted();
    // A target closed meanwhile may still be the last one the window manager named.
    const bool targetStayed = m_targetApp && front && front->isSameApplication(*m_targetApp)
        && ActiveWindow::exists(m_targetApp->window);
    // Direct typing needs accessibility trust, and a target that is still in front and whose
    // window still exists.
    if (trusted && targetStayed) {
        if (m_ambience)
            m_ambience->stop();
        resumeTourAmbience();
        const int session = m_session;
        QPointer<FocusSession> self(this);
        m_overlay.hide([self, text, session] {
            if (!self)
                return;
            self->returnToSettingsWindowIfNeeded();
            self->deliver(text, session);
        });
        return;
    }

    QGuiApplication::clipboard()->setText(text);
    m_overlay.clearDraft();
    // The reason shown: missing trust first, then a target that changed, and last no target at
    // all; a trusted session whose user switched programs gets the changed-application notice.
    m_overlay.showNotice(!trusted ? notTrustedNotice() : m_targetApp ? changedApplicationNotice() : noTargetNotice());
    Q_EMIT delivered(false);
    const int session = m_session;
    // The notice stays for m_noticeCloseDelayMs, and the close only happens if no newer session
    // has begun.
    QTimer::singleShot(m_noticeCloseDelayMs, this, [this, session] {
        if (m_session == session)
            close();
    });
}

QCoro::Task<> FocusSession::deliver(QString text, int session)
{
    QPointer<FocusSession> self(this);
    // The pause lets the overlay's hiding settle before keys go to the target.
    co_await QCoro::sleepFor(std::chrono::milliseconds(kPasteDelayMs));
    if (!self)
        co_return;
    // Without a target there is nothing to insert into, so only media is resumed.
    if (!m_targetApp) {
        resumeMedia();
        co_return;
    }
    if (m_session != session) {
        // A new session has the overlay (and this text) on screen again:
        // typing into the old target now would pull the keyboard away.
        QGuiApplication::clipboard()->setText(text);
        co_return;
    }
    // The insert is awaited with the target's window; whether the text was pasted comes back as an
    // Outcome.
    const TextInserter::Outcome outcome = co_await m_inserter.insert(text, m_targetApp->window);
    if (!self)
        co_return;
    // Any other outcome is logged by its enum key name and leaves a notice for after the close.
    if (outcome != TextInserter::Outcome::Pasted) {
        Log::line(QStringLiteral("the text stayed on the clipboard (%1)")
                      .arg(QString::fromLatin1(QMetaEnum::fromType<TextInserter::Outcome>().valueToKey(int(outcome)))));
        Q_EMIT noticeAfterClose(pasteFailedNotice());
    }
    m_overlay.clearDraft();
    resumeMedia();
    // delivered() reports true only for Outcome::Pasted.
    Q_EMIT delivered(outcome == TextInserter::Outcome::Pasted);
}

QCoro::Task<> FocusSession::commitAfterDictation(int session)
{
    QPointer<FocusSession> self(this);
    // Stops without a notice; the session, the pending flag and the overlay are checked again
    // afterwards, because any of them may have changed meanwhile.
    co_await stopDictation(false);
    if (!self || !m_commitPending || m_session != session || !m_overlay.isVisible())
        co_return;
    m_commitPending = false;
    // The text is taken again from the overlay, now with the dictated words; with the flags
    // cleared, commit() takes its normal path.
    commit(m_overlay.text());
}

void FocusSession::setDictation(DictationEngine *engine)
{
    m_dictation = engine;
    if (!engine)
        return;
    // Confirmed and tentative words both go to the overlay, which shows them apart.
    connect(engine, &DictationEngine::updated, this,
            [this](const QString &confirmed, const QString &tentative) { m_overlay.showDictation(confirmed, tentative); });
    connect(engine, &DictationEngine::stateChanged, this, &FocusSession::dictationChanged);
}

void FocusSession::setCleanup(DictationCleanup *cleanup)
{
    m_cleanup = cleanup;
}

void FocusSession::configureDictation()
{
    // Dictation is offered only when an engine is attached and the setting allows it.
    m_overlay.setOffersDictation(m_dictation && DictationSetting::isEnabled(m_defaults));
}

QCoro::Task<> FocusSession::toggleDictation()
{
    QPointer<DictationEngine> engine = m_dictation;
    if (!engine)
        co_return;
    if (engine->isRunning()) {
        co_await stopDictation(true);
        co_return;
    }
    // The overlay marks where dictation starts before the engine runs, and the cleanup is
    // prewarmed while the user speaks.
    m_overlay.beginDictation();
    if (m_cleanup)
        m_cleanup->prewarm();
    co_await engine->start();
}

QCoro::Task<> FocusSession::stopDictation(bool announce)
{
    QPointer<FocusSession> self(this);
    // A second stop waits for the first one's dictationFinished() instead of stopping the engine
    // again.
    if (m_finishingDictation) {
        co_await qCoro(this, &FocusSession::dictationFinished);
        co_return;
    }
    QPointer<DictationEngine> engine = m_dictation;
    if (!engine)
        co_return;
    // The flag is set before the await, so commits and toggles that arrive in the meantime wait or
    // are ignored.
    m_finishingDictation = true;
    co_await engine->stop();
    if (!self)
        co_return;
    // endDictation() gives the dictated range when there is one, and only that range is smoothed.
    if (const std::optional<TextRange> range = m_overlay.endDictation())
        co_await smooth(*range, announce);
    if (!self)
        co_return;
    // Clearing the flag and emitting the signal releases any stop and commit waiting on this one.
    m_finishingDictation = false;
    Q_EMIT dictationFinished();
}

QCoro::Task<> FocusSession::smooth(TextRange range, bool announce)
{
    // Smoothing is skipped when there is no cleanup, it is switched off, it is unavailable, or the
    // dictated text is blank.
    if (!m_cleanup || !DictationCleanup::isEnabled(m_defaults) || !m_cleanup->isAvailable())
        co_return;
    const std::optional<QString> dictated = m_overlay.textIn(range);
    if (!dictated || dictated->trimmed().isEmpty())
        co_return;
    if (announce)
        m_overlay.showNotice(QStringLiteral("Diktat wird geglättet …"));
    const int session = m_session;
    QPointer<FocusSession> self(this);
    const QString cleaned = co_await m_cleanup->clean(*dictated);
    // A closed overlay has stored its text as dictated.
    if (!self || m_session != session || !m_overlay.isVisible())
        co_return;
    if (announce)
        m_overlay.hideNotice();
    // The overlay is told only about a real change, and is given the old text together with the
    // new.
    if (cleaned != *dictated)
        m_overlay.replace(range, *dictated, cleaned);
}

void FocusSession::dictationChanged(DictationEngine::State state, const QString &message)
{
    switch (state) {
    case DictationEngine::State::Preparing:
        m_overlay.showNotice(QStringLiteral("Spracherkennung wird vorbereitet …"));
        break;
    case DictationEngine::State::Listening:
        m_overlay.setListening(true);
        // The ambience is ducked for as long as the microphone listens.
        setDucked(true);
        m_overlay.showNotice(QStringLiteral("Ich höre zu – %1 beendet das Diktat.")
                                 .arg(KeyDisplay::shown(QStringLiteral("\u2318D"))));
        break;
    case DictationEngine::State::Stopped:
        m_overlay.setListening(false);
        setDucked(false);
        m_overlay.hideNotice();
        break;
    case DictationEngine::State::Failed:
        m_overlay.setListening(false);
        setDucked(false);
        // A failure closes the overlay's dictation range and shows the engine's message.
        m_overlay.endDictation();
        m_overlay.showNotice(QStringLiteral("Diktat nicht möglich: ") + message);
        break;
    }
}

void FocusSession::setDucked(bool ducked)
{
    if (m_ambience)
        m_ambience->setDucked(ducked);
}
