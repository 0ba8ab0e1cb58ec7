#include "Draft.h"

#include "core/files/TextFile.h"
#include "core/files/UnreadableFile.h"
#include "core/log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Draft {

QString path()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return QDir(data).filePath(QStringLiteral("Quillmere/Entwurf.txt"));
}

QString load()
{
    const QString target = path();
    if (target.isEmpty() || !QFileInfo::exists(target))
        return {};
    const TextFile::Reading reading = TextFile::read(target);
    if (reading.text)
        return *reading.text;
    // The writer starts on an empty draft; what was there must not be
    // replaced by it, or deleted when it stays empty.
    if (const std::optional<QString> aside = UnreadableFile::keepAside(target))
        Log::line(QStringLiteral("the draft %1 is unreadable (%2); kept as %3").arg(target, reading.problem, *aside));
    else
        Log::line(QStringLiteral("the draft %1 is unreadable (%2) and cannot be moved aside").arg(target, reading.problem));
    return {};
}

bool save(const QString &text)
{
    const QString target = path();
    if (target.isEmpty()) {
        Log::line(QStringLiteral("saving the draft failed: no data folder"));
        return false;
    }
    if (text.isEmpty()) {
        QFile file(target);
        // An old draft left behind would come back after the user cleared it.
        if (file.exists() && !file.remove()) {
            Log::line(QStringLiteral("deleting the draft %1 failed: %2").arg(target, file.errorString()));
            return false;
        }
        return true;
    }
    if (const std::optional<QString> error = TextFile::write(target, text)) {
        Log::line(QStringLiteral("saving the draft failed: %1").arg(*error));
        return false;
    }
    return true;
}

}
