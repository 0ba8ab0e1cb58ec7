#pragma once

#include <QString>

namespace FilePath {

// `path` made absolute and clean, with its symbolic links resolved as far
// as it exists, so that two names of one place compare equal even when
// the last part of one of them is still to be created.
QString resolved(const QString &path);

}
