#pragma once

#include <QString>

// Names the user or a title gives to files and folders, made fit for the
// file system.
namespace FileNames {

// A name typed for a file or folder: each "/", ":", backslash or line feed
// splits it, the pieces are joined by single spaces, and blanks and dots
// are trimmed from both ends. Empty when nothing is left.
QString safe(const QString &name);

// A document's title as a file name: " …" dropped, each character that
// file managers or other systems refuse turned into a space, blanks
// trimmed, at most 80 characters. Empty when nothing is left.
QString fromTitle(const QString &title);

}
