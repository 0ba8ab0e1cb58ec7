/*
 * Types the joined headline, line break and text one grapheme at a time in a coroutine that sleeps
 * through the injected sleep between characters, then blinks the caret in a second coroutine. Each
 * coroutine carries the generation it started with and quits once m_generation has moved on;
 * start, skip and stop all increment it, so an older run's pending wait ends without effect. The
 * count is in graphemes: m_ends holds where each one ends in m_all, and shownUnits turns the count
 * into UTF-16 units for slicing.
 */
#include "core/tour/Typewriter.h"

#include "core/scenes/RandomSource.h"
#include "core/text/Graphemes.h"

#include <QPointer>

#include <algorithm>

namespace {

bool isPunctuation(const QString &character)
{
    static const QString kMarks = QStringLiteral(".,:;\u2013?!");
    return character.size() == 1 && kMarks.contains(character.at(0));
}

}

Typewriter::Typewriter(RandomSource &random, SystemVolume::Sleep sleep, QObject *parent)
    : QObject(parent)
    , m_random(random)
    , m_sleep(std::move(sleep))
{
}

void Typewriter::start(const QString &headline, const QString &text)
{
    // Incrementing first ends any type() or blink() of an earlier start at its next generation
    // check.
    const int generation = ++m_generation;
    setTextsKeepingCount(headline, text, 0);
    m_running = true;
    m_finished = false;
    setCaretVisible(true);
    Q_EMIT shownChanged();
    type(generation);
}

void Typewriter::setTexts(const QString &headline, const QString &text)
{
    if (headline == m_headline && text == m_text)
        return;
    // The shown count is kept but clamped to the new length; finished typing then jumps to the
    // whole new text so nothing stays half shown.
    setTextsKeepingCount(headline, text, m_count);
    if (m_finished)
        m_count = length();
    Q_EMIT shownChanged();
}

void Typewriter::skip()
{
    if (!m_running || m_finished)
        return;
    // The sleeping type() sees the new generation and returns, so finishTyping runs once, here.
    ++m_generation;
    m_count = length();
    Q_EMIT shownChanged();
    finishTyping();
}

void Typewriter::stop()
{
    ++m_generation;
    m_running = false;
}

QString Typewriter::shownHeadline() const
{
    return m_headline.left(std::min(shownUnits(), m_headline.size()));
}

QString Typewriter::shownText() const
{
    // textStart skips the line break: with headline "Hi" the text starts at unit 3, and while
    // shownUnits is 2 or 3 the max yields an empty text.
    const qsizetype textStart = m_headline.size() + 1;
    return m_all.mid(textStart, std::max<qsizetype>(0, shownUnits() - textStart));
}

std::chrono::nanoseconds Typewriter::waitAfter(const QString &character, RandomSource &random)
{
    if (character == QStringLiteral("\n"))
        return lineBreakWait;
    // A letter waits a uniform draw between 30 and 65 ms; a comma drawn at 40 ms waits 240 ms. A
    // line break always waits 450 ms without a draw.
    const std::chrono::duration<double, std::milli> drawn(
        random.uniform(double(letterWaitMin.count()), double(letterWaitMax.count())));
    const std::chrono::nanoseconds letter = std::chrono::round<std::chrono::nanoseconds>(drawn);
    return isPunctuation(character) ? letter + punctuationWait : letter;
}

QCoro::Task<> Typewriter::type(int generation)
{
    // The QPointer tells whether the object was deleted during a co_await, and the local copy of
    // the sleep lives in the coroutine frame.
    QPointer<Typewriter> self(this);
    const SystemVolume::Sleep sleep = m_sleep;
    QCoro::Task<> firstWait = sleep(initialWait);
    co_await firstWait;
    while (self && generation == m_generation && m_count < length()) {
        const QString c = character(m_count);
        ++m_count;
        // Listeners of shownChanged may start, stop or delete the typewriter, hence the check
        // before the keystroke signal and again before sleeping.
        Q_EMIT shownChanged();
        if (!self || generation != m_generation)
            co_return;
        if (c != QStringLiteral("\n") && !c.at(0).isSpace())
            Q_EMIT keystroke();
        if (!self || generation != m_generation)
            co_return;
        QCoro::Task<> wait = sleep(waitAfter(c, m_random));
        co_await wait;
    }
    // Only the run still current finishes; a superseded one returns silently.
    if (self && generation == m_generation)
        finishTyping();
}

QCoro::Task<> Typewriter::blink(int generation)
{
    QPointer<Typewriter> self(this);
    const SystemVolume::Sleep sleep = m_sleep;
    for (;;) {
        QCoro::Task<> wait = sleep(blinkInterval);
        co_await wait;
        if (!self || generation != m_generation)
            co_return;
        setCaretVisible(!m_caretVisible);
    }
}

void Typewriter::finishTyping()
{
    m_finished = true;
    // A finished() listener may start new typing; then no blink is begun for the stale generation.
    const int generation = m_generation;
    Q_EMIT finished();
    if (generation == m_generation)
        blink(generation);
}

void Typewriter::setTextsKeepingCount(const QString &headline, const QString &text, int count)
{
    m_headline = headline;
    m_text = text;
    // The line break is one grapheme of m_all, so length() is headline graphemes plus one plus
    // text graphemes.
    m_all = headline + QLatin1Char('\n') + text;
    m_ends = Graphemes::ends(m_all);
    m_count = std::min(count, length());
}

void Typewriter::setCaretVisible(bool visible)
{
    if (visible == m_caretVisible)
        return;
    m_caretVisible = visible;
    Q_EMIT caretVisibleChanged();
}

QString Typewriter::character(int index) const
{
    // Character i spans from the previous grapheme's end to its own.
    const qsizetype begin = index == 0 ? 0 : m_ends.at(index - 1);
    return m_all.mid(begin, m_ends.at(index) - begin);
}
