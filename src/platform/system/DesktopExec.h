#pragma once

#include <QString>

// A program's path as the first word of a desktop entry's Exec line.
namespace DesktopExec {
// Always in quotes, escaped as freedesktop desktop entries require.
QString quoted(const QString &path);
// Bare where nothing in the path needs quoting: xdg-mime takes the first
// word as it stands when it checks that an entry's program exists.
QString bareWherePossible(const QString &path);
}
