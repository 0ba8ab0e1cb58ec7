#include "MediaPause.h"

#include "core/log/Log.h"
#include "core/media/NowPlayingQuery.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/sound/SystemVolume.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace {
QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}

MediaPause::MediaPause(const UserDefaults &defaults, NowPlayingQuery &query, SystemVolume &volume, QObject *parent,
                       SystemVolume::Sleep sleep)
    : QObject(parent)
    , m_defaults(defaults)
    , m_query(query)
    , m_volume(volume)
    , m_sleep(std::move(sleep))
{
}

bool MediaPause::isEnabled(const UserDefaults &defaults)
{
    return defaults.flag(SettingsKey::pauseMedia, true);
}

void MediaPause::setEnabled(UserDefaults &defaults, bool enabled)
{
    defaults.setValue(SettingsKey::pauseMedia, enabled);
}

QCoro::Task<> MediaPause::pauseIfPlaying()
{
    if (!isEnabled(m_defaults))
        co_return;
    QPointer<MediaPause> self(this);
    const int sessionEnds = m_sessionEnds;
    // A pause that the last session left on its way ends first: it either
    // reached the player, and its resume below is cancelled, or it did not,
    // and this session asks afresh.
    if (m_pausing) {
        co_await qCoro(this, &MediaPause::pauseFinished);
        if (!self)
            co_return;
    }
    if (m_resuming) {
        if (!m_resumeSent) {
            // Still in its delay: what we paused stays paused, in our care.
            m_resuming->cancelled = true;
            m_resuming.reset();
            m_paused = true;
            co_return;
        }
        co_await qCoro(this, &MediaPause::resumeFinished);
        if (!self)
            co_return;
    }
    if (m_paused || m_pausing)
        co_return;
    const std::optional<NowPlayingState> state = co_await m_query.query(NowPlayingMode::State);
    // A session that ended while we asked must not pause anything.
    if (!self || !state || !state->playing || m_sessionEnds != sessionEnds || m_pausing)
        co_return;
    auto run = std::make_shared<Run>();
    m_pausing = run;
    co_await pauseSequence(run);
    if (!self)
        co_return;
    if (m_pausing == run)
        m_pausing.reset();
    // The session ended while the pause was on its way: play it again. A
    // session opened since then waits for this one and keeps it paused.
    if (run->cancelled && m_paused)
        startResume();
    Q_EMIT pauseFinished();
}

QCoro::Task<> MediaPause::pauseSequence(std::shared_ptr<Run> run)
{
    QPointer<MediaPause> self(this);
    SystemVolume &volume = m_volume;
    const SystemVolume::Sleep sleep = m_sleep;
    const std::optional<float> level = volume.current();
    const bool fades = level && *level > fadeThreshold;
    if (fades) {
        volume.noteOriginal(*level);
        co_await volume.fade(*level, 0, fadeBeforePause, [run] { return run->cancelled; });
    }
    if (!self || run->cancelled) {
        if (fades)
            volume.restore(*level);
        co_return;
    }
    const std::optional<NowPlayingState> answer = co_await m_query.query(NowPlayingMode::Pause);
    if (self) {
        m_paused = answer && answer->sent;
        if (m_paused)
            m_pausedPid = answer->pid;
        Log::media(QStringLiteral("paused: %1").arg(yesNo(m_paused)));
    }
    if (fades) {
        co_await sleep(std::chrono::milliseconds(settleAfterPauseMs));
        volume.restore(*level);
    }
}

void MediaPause::resume()
{
    ++m_sessionEnds;
    if (m_pausing)
        m_pausing->cancelled = true;
    startResume();
}

void MediaPause::startResume()
{
    if (!m_paused || m_resuming)
        return;
    m_paused = false;
    m_resumeSent = false;
    m_resuming = std::make_shared<Run>();
    resumeSequence(m_resuming);
}

QCoro::Task<> MediaPause::resumeSequence(std::shared_ptr<Run> run)
{
    QPointer<MediaPause> self(this);
    SystemVolume &volume = m_volume;
    co_await m_sleep(std::chrono::milliseconds(delayBeforeResumeMs));
    if (!self || run->cancelled)
        co_return; // whoever cancelled has taken over
    const qint32 pid = m_pausedPid;
    const std::optional<NowPlayingState> state = co_await m_query.query(NowPlayingMode::State, pid);
    if (!self)
        co_return;
    if (!state || state->pid == 0 || state->playing || run->cancelled) {
        Log::media(QStringLiteral("not resumed: already playing or nothing to play"));
        finishResume(run);
        co_return;
    }
    m_resumeSent = true;
    const std::optional<float> level = volume.current();
    const bool silenced = level && *level > fadeThreshold;
    if (silenced) {
        volume.noteOriginal(*level);
        volume.set(0);
    }
    const std::optional<NowPlayingState> played = co_await m_query.query(NowPlayingMode::Play, pid);
    if (self)
        Log::media(QStringLiteral("resumed: %1").arg(yesNo(played && played->sent)));
    if (silenced) {
        co_await volume.fade(0, *level, fadeAfterResume);
        volume.restore(*level);
    }
    if (self)
        finishResume(run);
}

void MediaPause::finishResume(const std::shared_ptr<Run> &run)
{
    // A run cancelled while it asked has been replaced already; the one
    // after it is not done.
    if (m_resuming != run)
        return;
    m_resuming.reset();
    Q_EMIT resumeFinished();
}
