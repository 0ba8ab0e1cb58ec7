#pragma once

#include <QString>

// The document a new library starts with: what the docs window is, how to
// format without knowing Markdown, and the keys, shown as a PC keyboard
// has them.
namespace WelcomeText {

// `shortcut` is the writing shortcut, in glyph or shown form ("⌥M" or
// "Alt+M"); it is written in shown form. No line feed at the end.
QString text(const QString &shortcut);

}
