#pragma once

class QWidget;
class UserDefaults;

// `quillmere --editor-demo`: the writing view alone in a window, to look at
// and to type into. Its title counts the characters, so a script can tell
// when typed keys have arrived.
namespace EditorDemo {
QWidget *create(const UserDefaults &defaults);
}
