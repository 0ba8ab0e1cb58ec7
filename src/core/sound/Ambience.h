#pragma once

#include "core/sound/SoundEngine.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class RandomSource;

// The program's only sound maker: the mood's ambient loop while a session
// is open, faded in and out and lowered while dictation listens, and a
// short click for every key. Delayed work (pausing after a fade-out)
// carries a generation number, so a later start cancels it.
class Ambience : public QObject
{
    Q_OBJECT
public:
    static constexpr int fadeInMs = 1500;
    static constexpr int fadeOutMs = 600;
    static constexpr int pauseAfterFadeOutMs = 700;
    static constexpr int duckFadeMs = 500;
    static constexpr int crossFadeMs = 800;
    static constexpr int stopOldLoopMs = 900;
    static constexpr float duckFactor = 0.3f;
    static constexpr float clickVolumeMin = 0.35f;
    static constexpr float clickVolumeMax = 0.5f;

    // `resources` holds sounds/<name>.ogg and keys/<set>/*.wav.
    Ambience(SoundEngine &engine, RandomSource &random, QString resources, const QString &sound,
             const QString &keySound, float volume, QObject *parent = nullptr);

    // A session begins: the loop fades in.
    void start();
    // A session ends: the loop fades out and the engine rests afterwards.
    void stop();
    // The mood changed: the loops cross-fade.
    void setSound(const QString &name);
    void setVolume(float volume);
    void setKeySound(const QString &id);
    void setDucked(bool ducked);
    // One key click.
    void click();

    bool isActive() const { return m_isActive; }
    bool isDucked() const { return m_isDucked; }
    int clickCount() const { return int(m_clicks.size()); }

private:
    // The file's path, or empty (and a log line) when it is not there.
    QString resource(const QString &name, const QString &extension) const;
    std::shared_ptr<SoundLoop> openLoop(const QString &name);
    void startEngine();
    void fadeIn();
    void fadeOut(bool pausingEngine);
    float loopTarget() const;

    SoundEngine &m_engine;
    RandomSource &m_random;
    const QString m_resources;
    std::shared_ptr<SoundLoop> m_loop;
    float m_loopVolume;
    bool m_isActive = false;
    bool m_isDucked = false;
    std::vector<std::shared_ptr<const SoundClip>> m_clicks;
    // Clicks were loaded at some time: only then has the engine a reason to start.
    bool m_voicesReady = false;
    int m_nextVoice = 0;
    int m_lastClick = -1;
    int m_generation = 0;
    // The engine's last failure this session, already in the log.
    QString m_toldFailure;
};
