#pragma once

#include <QRegularExpression>
#include <QString>

// Regular expressions compiled once per run and kept for the whole run,
// keyed by their pattern text. Any thread: the preview converts Markdown
// on a worker, and a compiled expression matches from several at once.
namespace Regex {

// The pattern compiled with Unicode properties (so \s, \w, \d and \b see
// all of Unicode, as the patterns are written for). A pattern that does
// not compile is a programming error and stops the program.
const QRegularExpression &cached(const QString &pattern);

}
