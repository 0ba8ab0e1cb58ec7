#pragma once

#include <QList>
#include <QString>

// Counting in user-perceived characters, as the user sees text.
namespace Graphemes {

// The first `count` grapheme clusters of `text` (all of it when shorter).
QString prefix(const QString &text, int count);

// Whether `text` has more than `count` grapheme clusters.
bool isLongerThan(const QString &text, int count);

// Where each grapheme cluster of `text` ends, as a UTF-16 position.
QList<qsizetype> ends(const QString &text);

// How many grapheme clusters `text` has: an emoji family counts as one.
qsizetype count(const QString &text);

}
