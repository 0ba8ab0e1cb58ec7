#pragma once

#include "core/library/Trash.h"

// The trash of the freedesktop.org trash specification, which file
// managers read and restore from: an item on the home trash's device goes
// to $XDG_DATA_HOME/Trash, one on another device to that device's
// "$topdir/.Trash/$uid" (when the administrator made a sticky .Trash) or
// "$topdir/.Trash-$uid". The item is renamed there, never copied, and its
// ".trashinfo" records the original path percent-encoded, so that names
// with "%", spaces or umlauts are put back where they were.
class FreedesktopTrash : public Trash
{
public:
    bool moveToTrash(const QString &path, QString *error) override;
};
