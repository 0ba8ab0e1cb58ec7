#pragma once

#include "core/sound/SystemVolume.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>

class RandomSource;

// Types a headline, a line break and a sentence one character at a time,
// with a human unevenness and a pause after punctuation, then blinks the
// caret. It only keeps count of what shows; drawing is the view's. Waits go
// through an injected sleep and draws through an injected random source,
// so a test walks the typing without a clock.
class Typewriter : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds initialWait{400};
    static constexpr std::chrono::milliseconds lineBreakWait{450};
    static constexpr std::chrono::milliseconds letterWaitMin{30};
    static constexpr std::chrono::milliseconds letterWaitMax{65};
    static constexpr std::chrono::milliseconds punctuationWait{200};
    static constexpr std::chrono::milliseconds blinkInterval{650};

    explicit Typewriter(RandomSource &random, SystemVolume::Sleep sleep = SystemVolume::sleepOnTimer,
                        QObject *parent = nullptr);

    // Starts over from nothing with these words.
    void start(const QString &headline, const QString &text);
    // Other words in the running typing (a changed shortcut in the
    // sentence): as many characters as before stay shown.
    void setTexts(const QString &headline, const QString &text);
    // Shows everything at once and finishes; nothing once finished.
    void skip();
    // No more typing or blinking, for a view that leaves the screen.
    void stop();

    QString headline() const { return m_headline; }
    QString text() const { return m_text; }
    // Characters shown, the line break counted as one.
    int count() const { return m_count; }
    int length() const { return int(m_ends.size()); }
    QString shownHeadline() const;
    QString shownText() const;
    // The caret follows the last shown character: on the headline until
    // the line break shows.
    bool caretOnHeadline() const { return shownUnits() <= m_headline.size(); }
    bool caretVisible() const { return m_caretVisible; }
    bool isFinished() const { return m_finished; }

    // The wait after `character` has appeared.
    static std::chrono::nanoseconds waitAfter(const QString &character, RandomSource &random);

Q_SIGNALS:
    void shownChanged();
    // A visible character appeared (a key click's moment).
    void keystroke();
    void finished();
    void caretVisibleChanged();

private:
    QCoro::Task<> type(int generation);
    QCoro::Task<> blink(int generation);
    void finishTyping();
    void setTextsKeepingCount(const QString &headline, const QString &text, int count);
    void setCaretVisible(bool visible);
    QString character(int index) const;
    qsizetype shownUnits() const { return m_count == 0 ? 0 : m_ends.at(m_count - 1); }

    RandomSource &m_random;
    const SystemVolume::Sleep m_sleep;
    QString m_headline;
    QString m_text;
    // Headline, line break and text, and where each character ends in it.
    QString m_all;
    QList<qsizetype> m_ends;
    int m_count = 0;
    bool m_running = false;
    bool m_finished = false;
    bool m_caretVisible = true;
    // A newer start, a skip or a stop ends the waits of an older run.
    int m_generation = 0;
};
