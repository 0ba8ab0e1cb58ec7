#pragma once

class QWidget;
class UserDefaults;

#include <QString>

// `quillmere --editor-demo [file]`: the writing view alone in a window, to
// look at and to type into, with a sample text or with a Markdown file as
// its document (saved shortly after typing pauses, pictures beside it).
// Its title counts the characters, so a script can tell when typed keys
// have arrived.
namespace EditorDemo {
// Null, with the reason in `problem`, when `file` exists but cannot be read.
QWidget *create(const UserDefaults &defaults, const QString &file, QString *problem);
}
