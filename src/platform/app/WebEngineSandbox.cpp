/*
 * Decides, before the web engine starts, whether to set QTWEBENGINE_DISABLE_SANDBOX. It does so
 * only for effective uid 0, and only when neither that variable nor a --no-sandbox flag already
 * turns the sandbox off.
 */
#include "WebEngineSandbox.h"

#include "core/log/Log.h"

#include <unistd.h>

namespace WebEngineSandbox {

namespace {
const char *const switchOff = "QTWEBENGINE_DISABLE_SANDBOX";
}

bool mustSwitchOff(uint effectiveUid, const QProcessEnvironment &environment)
{
    if (effectiveUid != 0)
        return false;
    // The engine takes the variable's presence, whatever its value, as off.
    if (environment.contains(QLatin1String(switchOff)))
        return false;
    const QStringList flags =
        environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Whole-token match after splitting on spaces, so "--a --no-sandbox" counts.
    return !flags.contains(QLatin1String("--no-sandbox"));
}

void prepare()
{
    if (!mustSwitchOff(geteuid(), QProcessEnvironment::systemEnvironment()))
        return;
    qputenv(switchOff, "1");
    Log::line(QStringLiteral("running as root: the preview's web engine runs without its sandbox"));
}

}
