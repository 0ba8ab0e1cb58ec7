#include "Feedback.h"

#include "core/app/BuildSettings.h"
#include "core/log/Log.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QSysInfo>

namespace Feedback {

QString machineModel(const QString &file)
{
    QFile product(file);
    if (!product.open(QIODevice::ReadOnly))
        return {};
    // A model name is a line; a file that is no such thing is not read whole.
    return QString::fromUtf8(product.read(256)).trimmed();
}

FeedbackMail mail()
{
    return {QCoreApplication::applicationVersion(), BuildSettings::build(), QSysInfo::prettyProductName(),
            machineModel(), BuildSettings::feedbackAddress()};
}

bool compose()
{
    const QUrl url = mail().url();
    if (url.isEmpty())
        return false;
    if (QDesktopServices::openUrl(url))
        return true;
    Log::line(QStringLiteral("no mail program opened the feedback message"));
    return false;
}

}
