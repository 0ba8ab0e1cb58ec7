#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// A short sound decoded whole into memory, as the engine plays it.
struct SoundClip
{
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
};

// An endless loop of one sound file. Volumes are ramped sample by sample,
// so a fade is never heard as steps.
class SoundLoop
{
public:
    virtual ~SoundLoop() = default;
    virtual bool isPlaying() const = 0;
    // Plays on from where it paused.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Pauses and goes back to the start.
    virtual void stop() = 0;
    // Moves the volume to `volume` over `seconds` (at once for 0).
    virtual void setVolume(float volume, double seconds = 0) = 0;
};

// Where the ambience makes its sound: loops, and click voices that each
// play one clip at their own volume. It may run on its own thread; every
// call returns without waiting for the sound server.
class SoundEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int voiceCount = 8;

    using QObject::QObject;

    // Nothing when the file cannot be opened. The loop decodes in the
    // background and sounds once it has.
    virtual std::unique_ptr<SoundLoop> openLoop(const QString &path) = 0;
    // Nothing when the file cannot be read.
    virtual std::shared_ptr<const SoundClip> loadClip(const QString &path) = 0;

    virtual bool isRunning() const = 0;
    // Connects to the sound server if need be; a failure is announced by
    // `failed`, after which the engine is not running.
    virtual void start() = 0;
    // Goes quiet and lets the sound server rest until the next start.
    virtual void pause() = 0;
    // Cuts off whatever `voice` plays and plays `clip` on it.
    virtual void playClip(int voice, std::shared_ptr<const SoundClip> clip, float volume) = 0;

Q_SIGNALS:
    void failed(const QString &reason);
};
