#pragma once

#include <QString>

namespace FilePath {

// `path` made absolute and clean, with its symbolic links resolved as far
// as it exists, so that two names of one place compare equal even when
// the last part of one of them is still to be created.
QString resolved(const QString &path);

// The path in `folder` of "<base>.<extension>", or of "<base> 2.<extension>",
// " 3" and so on: the first at which nothing exists, not even a dangling
// symbolic link. An empty extension adds no dot.
QString unique(const QString &base, const QString &extension, const QString &folder);

}
