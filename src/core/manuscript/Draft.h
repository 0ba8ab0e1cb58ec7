#pragma once

#include <QString>

// The paste draft on disk: "Entwurf.txt" in the per-user data folder,
// UTF-8, present only while the draft is not empty.
namespace Draft {

// Empty when the platform names no data folder.
QString path();
// The file's text; empty when there is no file. A file that cannot be read
// or is not valid UTF-8 is moved aside ("Entwurf.txt.unreadable", numbered
// when that exists) and reads as empty.
QString load();
// Writes atomically; an empty text deletes the file. False (and logged)
// when the file could not be written or deleted.
bool save(const QString &text);

}
