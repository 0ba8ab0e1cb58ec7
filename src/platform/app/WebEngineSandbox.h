#pragma once

#include <QProcessEnvironment>

// The web engine's sandbox refuses to start for root and then ends the
// whole program. Running as root (a live system, a container) the preview
// works without it; everyone else keeps it.
namespace WebEngineSandbox {

// Whether the sandbox must be switched off for this user and environment:
// only for root, and not when the environment already switches it off.
bool mustSwitchOff(uint effectiveUid, const QProcessEnvironment &environment);

// Call before the application object exists: switches the sandbox off for
// this process when it must, with one line in the log.
void prepare();

}
