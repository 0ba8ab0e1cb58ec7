#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// What typing means on a Markdown line: Return carries a list, a task list
// or a quote on to the next line, and "[ ] " at a line's start becomes a
// task item.
namespace MarkdownEditing {

struct Continuation
{
    // What the new line starts with.
    QString mark;
    // The length of the marker matched at the line's start.
    qsizetype prefix = 0;
    // Nothing but the marker: Return ends the list instead.
    bool empty = false;
};

// The continuation of `line` (without its line break): a task item, a
// numbered item, a bullet item or a quote, the first that matches.
std::optional<Continuation> continuation(QStringView line);

// The task item that `typed` (a line's start up to the caret, ending in the
// space just typed) stands for: "[ ] " or "[] " after optional indentation
// becomes that indentation and "- [ ] ".
std::optional<QString> taskItem(QStringView typed);

}
