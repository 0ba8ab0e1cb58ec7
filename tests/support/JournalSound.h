/*
 * Stands in for the sound engine by turning every call on the engine, or on a loop it opens, into
 * a line in a shared Journal that a test empties with take() and compares. Every JournalLoop holds
 * a reference to the engine's Journal, so the Journal must outlive the engine and every loop; a
 * loop logs its release from its destructor. Clips carry no sound, only a length that identifies
 * them by load order.
 */
#pragma once

#include "core/sound/SoundEngine.h"

#include <QFileInfo>
#include <QStringList>
#include <memory>
#include <utility>

// Writes what the ambience asks of the engine into one shared log, as
// lines such as "winter: volume 0.25 over 1.5".
struct Journal
{
    QStringList lines;
    void add(const QString &line) { lines << line; }
    // The lines since the last take.
    QStringList take() { return std::exchange(lines, {}); }
};

// Three significant digits, so 0.25 prints "0.25", 1.0 prints "1" and 1.0/3 prints "0.333".
inline QString number(double value)
{
    return QString::number(value, 'g', 3);
}

class JournalLoop : public SoundLoop
{
public:
    JournalLoop(Journal &journal, QString name) : m_journal(journal), m_name(std::move(name)) {}
    ~JournalLoop() override { m_journal.add(m_name + QStringLiteral(": released")); }
    bool isPlaying() const override { return m_playing; }
    void play() override
    {
        m_playing = true;
        m_journal.add(m_name + QStringLiteral(": play"));
    }
    void pause() override
    {
        m_playing = false;
        m_journal.add(m_name + QStringLiteral(": pause"));
    }
    void stop() override
    {
        m_playing = false;
        m_journal.add(m_name + QStringLiteral(": stop"));
    }
    void setVolume(float volume, double seconds) override
    {
        // A fade time of zero or less drops the "over" part, as in "rain: volume 0.5".
        m_journal.add(seconds > 0 ? QStringLiteral("%1: volume %2 over %3").arg(m_name, number(volume), number(seconds))
                                  : QStringLiteral("%1: volume %2").arg(m_name, number(volume)));
    }

private:
    Journal &m_journal;
    QString m_name;
    bool m_playing = false;
};

// The engine as the ambience sees it; files named "broken" cannot be read.
class JournalEngine : public SoundEngine
{
public:
    explicit JournalEngine(Journal &journal) : m_journal(journal) {}

    std::unique_ptr<SoundLoop> openLoop(const QString &path) override
    {
        // completeBaseName drops only the last suffix, so "broken.ogg" fails here, while
        // "broken.a.ogg" gives the name "broken.a" and opens.
        const QString name = QFileInfo(path).completeBaseName();
        if (name == QStringLiteral("broken"))
            return {};
        return std::make_unique<JournalLoop>(m_journal, name);
    }
    std::shared_ptr<const SoundClip> loadClip(const QString &path) override
    {
        const QString name = QFileInfo(path).completeBaseName();
        // Unlike openLoop, any name starting with "broken" fails, such as "broken-bell".
        if (name.startsWith(QStringLiteral("broken")))
            return {};
        m_clipNames.push_back(name);
        auto clip = std::make_shared<SoundClip>();
        clip->sampleRate = 48000;
        clip->channels = 1;
        clip->samples.assign(std::size_t(m_clipNames.size()), 0.0f); // tells the clips apart
        return clip;
    }
    bool isRunning() const override { return m_running; }
    void start() override
    {
        m_journal.add(QStringLiteral("engine: start"));
        // A start while m_failNextStart is set still logs "engine: start", leaves the engine
        // stopped and emits failed; clearing the flag makes only that one start fail.
        m_running = !m_failNextStart;
        if (m_failNextStart)
            Q_EMIT failed(QStringLiteral("Connection refused"));
        m_failNextStart = false;
    }
    void pause() override
    {
        m_running = false;
        m_journal.add(QStringLiteral("engine: pause"));
    }
    void playClip(int voice, std::shared_ptr<const SoundClip> clip, float volume) override
    {
        // The clip's length gives back its name: the third clip loaded has three samples and so
        // reads m_clipNames[2].
        m_journal.add(QStringLiteral("voice %1: %2 at %3")
                          .arg(voice)
                          .arg(m_clipNames[clip->samples.size() - 1], number(volume)));
    }

    // Set by a test to make the next start() fail.
    bool m_failNextStart = false;

private:
    Journal &m_journal;
    bool m_running = false;
    QStringList m_clipNames;
};
