/*
 * Lays out a dictation's text: a space goes before the words unless a space or newline already
 * precedes them, and tentative words get a space only after confirmed words.
 */
#include "DictationMarkup.h"

DictationMarkup DictationMarkup::compose(QChar before, const QString &confirmed, const QString &tentative)
{
    const QString said = confirmed.trimmed();
    const QString guessed = tentative.trimmed();
    const bool anything = !said.isEmpty() || !guessed.isEmpty();
    const bool separated = before == QLatin1Char(' ') || before == QLatin1Char('\n');

    DictationMarkup markup;
    // For example, with 'x' before and " hallo " confirmed, the result is " hallo"; with nothing
    // dictated, it is empty.
    markup.confirmed = (anything && !separated ? QStringLiteral(" ") : QString()) + said;
    if (!guessed.isEmpty())
        markup.tentative = (said.isEmpty() ? QString() : QStringLiteral(" ")) + guessed;
    return markup;
}
