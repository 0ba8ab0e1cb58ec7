#pragma once

#include <QtGlobal>

// A stretch of a text in UTF-16 code units: where it starts and how long it is.
struct TextRange
{
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    // An empty range contains no position.
    bool contains(qsizetype position) const { return position >= start && position < end(); }
    // Whether the two share at least one code unit.
    bool intersects(const TextRange &other) const { return qMax(start, other.start) < qMin(end(), other.end()); }

    friend bool operator==(const TextRange &, const TextRange &) = default;
};
