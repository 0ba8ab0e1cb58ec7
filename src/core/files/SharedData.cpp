/*
 * Resolves a shipped file against the executable's folder as ../share/quillmere/<relativePath>,
 * with cleanPath removing the "..".
 */
#include "SharedData.h"

#include <QCoreApplication>
#include <QDir>

namespace SharedData {

QString path(const QString &relativePath)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quillmere/")
                           + relativePath);
}

}
