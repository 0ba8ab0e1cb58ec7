// Fades the system volume as the program does, for the tests.
//   volume_fader fade DEFAULTS SECONDS   notes the current level in the
//                                        settings file DEFAULTS, prints
//                                        "fading", fades to silence over
//                                        SECONDS and puts the level back
//   volume_fader repair DEFAULTS         puts back a level a fade left
//                                        noted, as the program's start does
#include "core/settings/UserDefaults.h"
#include "core/sound/SystemVolume.h"
#include "platform/sound/PulseVolumeDevice.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    UserDefaults defaults(arguments.value(2));
    PulseVolumeDevice device;
    SystemVolume volume(device, defaults);

    if (arguments.value(1) == QLatin1String("repair")) {
        volume.repairInterruptedFade();
        return 0;
    }
    const std::optional<float> level = volume.current();
    if (!level)
        return 1;
    volume.noteOriginal(*level);
    QTextStream(stdout) << "fading" << Qt::endl;
    QCoro::waitFor(volume.fade(*level, 0, arguments.value(3).toDouble()));
    volume.restore(*level);
    return 0;
}
