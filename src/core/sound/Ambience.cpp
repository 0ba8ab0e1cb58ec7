/*
 * Drives the ambient loop and the key clicks through a SoundEngine, taking files from a resource
 * folder. start() and stop() fade the loop in and out. fadeOut() schedules a pause that any later
 * fade cancels by bumping m_generation. The engine starts when fadeIn() needs the loop to sound,
 * and click() starts it only after at least one clip has loaded. Clicks rotate over the engine's
 * voices and avoid repeating the last recording.
 */
#include "Ambience.h"

#include "core/log/Log.h"
#include "core/scenes/RandomSource.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
const QString loopExtension = QStringLiteral("ogg");
const QString clickExtension = QStringLiteral("wav");
}

Ambience::Ambience(SoundEngine &engine, RandomSource &random, QString resources, const QString &sound,
                   const QString &keySound, float volume, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_random(random)
    , m_resources(std::move(resources))
    , m_loopVolume(volume)
{
    // Logs each distinct failure reason once; start() clears it so that a new session reports
    // again.
    connect(&m_engine, &SoundEngine::failed, this, [this](const QString &reason) {
        // Without a server every key tries again: say so once a session.
        if (reason == m_toldFailure)
            return;
        m_toldFailure = reason;
        Log::line(QStringLiteral("audio engine failed to start: %1").arg(reason));
    });
    m_loop = openLoop(sound);
    setKeySound(keySound);
}

QString Ambience::resource(const QString &name, const QString &extension) const
{
    const QString path = QDir(m_resources).filePath(QStringLiteral("sounds/%1.%2").arg(name, extension));
    if (QFileInfo(path).isFile())
        return path;
    Log::line(QStringLiteral("sound %1.%2 missing from bundle").arg(name, extension));
    return {};
}

std::shared_ptr<SoundLoop> Ambience::openLoop(const QString &name)
{
    const QString path = resource(name, loopExtension);
    if (path.isEmpty())
        return {};
    return m_engine.openLoop(path);
}

void Ambience::start()
{
    m_isActive = true;
    m_toldFailure.clear();
    startEngine();
    fadeIn();
}

void Ambience::stop()
{
    m_isActive = false;
    fadeOut(true);
}

void Ambience::startEngine()
{
    // Clicks start the engine only once some clip set has loaded; until then they have nothing to
    // play.
    if (!m_engine.isRunning() && m_voicesReady)
        m_engine.start();
}

float Ambience::loopTarget() const
{
    // While ducked the loop plays at 0.3 of its volume, so 0.8 becomes 0.24.
    return m_loopVolume * (m_isDucked ? duckFactor : 1.0f);
}

void Ambience::fadeIn()
{
    // Bumped even when nothing will play, so a pause still pending from an earlier fadeOut() is
    // cancelled.
    ++m_generation;
    if (!m_loop || m_loopVolume <= 0)
        return;
    if (!m_loop->isPlaying()) {
        // The loop sounds through the engine too, clicks or not.
        if (!m_engine.isRunning())
            m_engine.start();
        // Starting from silence makes the ramp below a fade rather than a jump.
        m_loop->setVolume(0);
        m_loop->play();
    }
    m_loop->setVolume(loopTarget(), fadeInMs / 1000.0);
}

void Ambience::fadeOut(bool pausingEngine)
{
    const int generation = ++m_generation;
    if (m_loop && m_loop->isPlaying())
        m_loop->setVolume(0, fadeOutMs / 1000.0);
    // The pause comes 700 ms later, after the 600 ms ramp has reached silence.
    QTimer::singleShot(pauseAfterFadeOutMs, this, [this, generation, pausingEngine] {
        if (m_generation != generation)
            return; // a fade-in or another fade-out came since
        if (m_loop)
            m_loop->pause();
        if (pausingEngine)
            m_engine.pause();
    });
}

void Ambience::setVolume(float volume)
{
    m_loopVolume = volume;
    if (!m_isActive)
        return;
    if (volume > 0)
        fadeIn();
    else
        fadeOut(false); // the clicks go on
}

void Ambience::setDucked(bool ducked)
{
    m_isDucked = ducked;
    if (m_isActive && m_loop && m_loop->isPlaying())
        m_loop->setVolume(loopTarget(), duckFadeMs / 1000.0);
}

void Ambience::setSound(const QString &name)
{
    // The new loop takes over at once. An old loop that is playing ramps down over 800 ms and is
    // stopped 100 ms after that.
    std::shared_ptr<SoundLoop> old = std::exchange(m_loop, openLoop(name));
    if (old && old->isPlaying()) {
        old->setVolume(0, crossFadeMs / 1000.0);
        // Holds the old loop until it has faded, whatever happens meanwhile.
        QTimer::singleShot(stopOldLoopMs, this, [old] { old->stop(); });
    }
    if (m_isActive)
        fadeIn();
}

void Ambience::setKeySound(const QString &id)
{
    QFileInfoList files = QDir(QDir(m_resources).filePath(QStringLiteral("keys/") + id))
                              .entryInfoList({QStringLiteral("*.") + clickExtension}, QDir::Files);
    // Sorted by file name, so the clip indices of a set stay the same whatever order the folder
    // lists them in.
    std::sort(files.begin(), files.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
    m_clicks.clear();
    for (const QFileInfo &file : files) {
        if (std::shared_ptr<const SoundClip> clip = m_engine.loadClip(file.filePath()))
            m_clicks.push_back(std::move(clip));
    }
    // Reset because the old index may lie outside the new set.
    m_lastClick = -1;
    if (m_clicks.empty())
        return; // the voices keep what they had
    m_voicesReady = true;
}

void Ambience::click()
{
    if (m_clicks.empty())
        return;
    startEngine();
    const int count = int(m_clicks.size());
    int index = m_random.integer(0, count - 1);
    // With three clips and the last one at 2, drawing 2 plays 0 instead; a single clip may repeat.
    if (count > 1 && index == m_lastClick)
        index = (index + 1) % count; // never the same recording twice in a row
    m_lastClick = index;
    const int voice = m_nextVoice;
    // Voices are used round robin, so a ninth click in quick succession cuts off the clip on voice
    // 0.
    m_nextVoice = (m_nextVoice + 1) % SoundEngine::voiceCount;
    m_engine.playClip(voice, m_clicks[std::size_t(index)], float(m_random.uniform(clickVolumeMin, clickVolumeMax)));
}
