/*
 * Returns the packager's compile-time definitions as strings; each macro is expanded only in this
 * file.
 */
#include "BuildSettings.h"

namespace BuildSettings {

QString build()
{
    return QStringLiteral(QM_BUILD);
}

QString feedbackAddress()
{
    return QStringLiteral(QM_FEEDBACK_ADDRESS);
}

QString updateFeed()
{
    return QStringLiteral(QM_UPDATE_FEED);
}

}
