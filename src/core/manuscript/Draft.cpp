#include "Draft.h"

#include "core/log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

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
    QFile file(path());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(file.readAll());
    return decoder.hasError() ? QString() : text;
}

void save(const QString &text)
{
    const QString target = path();
    if (target.isEmpty())
        return;
    if (text.isEmpty()) {
        QFile::remove(target);
        return;
    }
    const QString folder = QFileInfo(target).absolutePath();
    QString error;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create %1").arg(folder);
    } else {
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            error = file.errorString();
    }
    if (!error.isEmpty())
        Log::line(QStringLiteral("saving the draft failed: %1").arg(error));
}

}
