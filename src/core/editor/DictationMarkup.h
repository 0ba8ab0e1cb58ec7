#pragma once

#include <QChar>
#include <QString>

// What the writing view shows for a dictation in progress: the confirmed
// words in the body colour, the tentative ones dimmed after them.
struct DictationMarkup
{
    QString confirmed; // with the leading space, when one is needed
    QString tentative; // with its separating space; shown dimmed

    QString text() const { return confirmed + tentative; }

    // `before` is the character in front of the dictated range (a newline
    // at the start of the text).
    static DictationMarkup compose(QChar before, const QString &confirmed, const QString &tentative);
};
