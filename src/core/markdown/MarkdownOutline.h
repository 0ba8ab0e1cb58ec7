#pragma once

#include "core/text/TextRange.h"

#include <QList>
#include <QString>

// The headings of a Markdown text and how much it says, for the outline
// panel and the word count of the docs window. Works on the plain text,
// from any thread.
namespace MarkdownOutline {

struct Heading
{
    int level = 1; // 1 to 6
    QString title; // without the marks
    TextRange range; // the heading's line, without its line break

    // Unique within a text: every heading has a line of its own.
    qsizetype id() const { return range.start; }

    friend bool operator==(const Heading &, const Heading &) = default;
};

struct Stats
{
    qsizetype words = 0;
    qsizetype characters = 0; // as the reader sees them: an emoji is one

    // At 200 words a minute, rounded, at least 1 for any word.
    qsizetype readingMinutes() const;

    friend bool operator==(const Stats &, const Stats &) = default;
};

// Lines starting with 1 to 6 "#" and a space, with a title left once the
// closing "#" are dropped; lines inside fenced code blocks never count.
QList<Heading> headings(const QString &text);

// Words by the language's word boundaries (punctuation is no word) and
// grapheme clusters.
Stats stats(const QString &text);

}
