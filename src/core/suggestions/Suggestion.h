#pragma once

#include <QString>
#include <optional>

// One entry of the suggestion bar: what its cell draws (a symbol before a
// label before an emoji, whichever is set first) and the name shown beside
// the cells while it is selected.
struct Suggestion
{
    std::optional<QString> glyph;
    std::optional<QString> symbol;
    std::optional<QString> label;
    QString name;

    bool operator==(const Suggestion &) const = default;
};
