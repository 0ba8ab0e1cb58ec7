#pragma once

#include "core/sound/SystemVolume.h"

#include <QObject>

#include <memory>
#include <qcoro/qcorotask.h>

class NowPlayingQuery;
class UserDefaults;

// Pauses the media another program plays while a session is open, and
// plays it again when the session ends: only what we paused, and only if
// nobody started it meanwhile. The output fades down before the pause and
// up after the play, so neither sounds like a cut.
class MediaPause : public QObject
{
    Q_OBJECT
public:
    static constexpr float fadeThreshold = 0.01f;
    static constexpr double fadeBeforePause = 0.45;
    static constexpr int settleAfterPauseMs = 150;
    static constexpr int delayBeforeResumeMs = 450;
    static constexpr double fadeAfterResume = 0.9;

    // `sleep` waits out the delay before resuming and the settle after
    // pausing; tests pass the clock they give the volume's fades.
    MediaPause(const UserDefaults &defaults, NowPlayingQuery &query, SystemVolume &volume, QObject *parent = nullptr,
               SystemVolume::Sleep sleep = SystemVolume::sleepOnTimer);

    // "pauseMedia"; absent or not a Boolean reads as true.
    static bool isEnabled(const UserDefaults &defaults);
    static void setEnabled(UserDefaults &defaults, bool enabled);

    // A session opens: pauses what plays, fading the output around it.
    // Returns once the output is back at its level, or nothing had to be done.
    QCoro::Task<> pauseIfPlaying();
    // The session has ended: plays what we paused, after a short delay in
    // which a new session keeps it paused. Returns at once.
    void resume();

    // We paused a player and have not played it again.
    bool isHolding() const { return m_paused; }

Q_SIGNALS:
    // A pause or resume sequence has ended; a session that opened meanwhile
    // waits for it.
    void pauseFinished();
    void resumeFinished();

private:
    // One pause or resume sequence; the flag is how it is cancelled.
    struct Run
    {
        bool cancelled = false;
    };

    QCoro::Task<> pauseSequence(std::shared_ptr<Run> run);
    void startResume();
    QCoro::Task<> resumeSequence(std::shared_ptr<Run> run);
    void finishResume(const std::shared_ptr<Run> &run);

    const UserDefaults &m_defaults;
    NowPlayingQuery &m_query;
    SystemVolume &m_volume;
    SystemVolume::Sleep m_sleep;
    bool m_paused = false;
    std::shared_ptr<Run> m_pausing;
    std::shared_ptr<Run> m_resuming;
    bool m_resumeSent = false;
    // The player we paused, so that resuming asks about that one.
    qint32 m_pausedPid = 0;
    // Counts the ends of sessions: a pause decided before the latest end
    // belongs to a session that is gone.
    int m_sessionEnds = 0;
};
