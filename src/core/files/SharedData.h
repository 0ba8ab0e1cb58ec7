#pragma once

#include <QString>

// Files shipped with the program live in share/quillmere beside bin/, in
// the build tree as in an installed copy.
namespace SharedData {

QString path(const QString &relativePath);

}
