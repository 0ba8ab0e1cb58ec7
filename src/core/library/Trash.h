#pragma once

#include <QString>

// The desktop's trash: what is moved there can be put back from the file
// manager.
class Trash
{
public:
    virtual ~Trash() = default;
    // Moves the file or folder at `path` (a symbolic link itself, not what
    // it points to) into the trash. False with a readable reason in
    // `error` when it stayed where it was.
    virtual bool moveToTrash(const QString &path, QString *error) = 0;
};
