/*
 * Starts the program: it exits with status 1 when no display is reachable, runs the standalone
 * editor demo when asked, else hands its arguments to an already running instance and exits, or
 * becomes the instance that listens for later launches and starts the application controller.
 */
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/EditorDemo.h"
#include "core/settings/UserDefaults.h"
#include "platform/app/DisplayProbe.h"
#include "platform/app/InstanceChannel.h"
#include "platform/app/QuitSignals.h"
#include "platform/app/WebEngineSandbox.h"
#include "platform/log/JournalLog.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <cstdio>

namespace {

// Paths are made absolute here: the running instance has another working folder.
QStringList absoluteArguments(QStringList arguments)
{
    // Arguments beginning with a dash are options and stay as given; a relative file such as
    // notes.md becomes its absolute path under this process's working folder.
    for (QString &argument : arguments) {
        if (!argument.startsWith(QLatin1Char('-')))
            argument = QFileInfo(argument).absoluteFilePath();
    }
    return arguments;
}

}

int main(int argc, char *argv[])
{
    const CommandLine command = CommandLine::parse(argc, argv);
    if (const std::optional<QString> problem = DisplayProbe::unreachable()) {
        std::fprintf(stderr, "quillmere: keine grafische Sitzung erreichbar (%s) – cannot open the display\n",
                     qPrintable(problem.value()));
        return 1;
    }

    // Both must be settled before the application object: the engine reads
    // them when it starts, and shares its GL context with the window's.
    WebEngineSandbox::prepare();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("app.quillmere.Quillmere"));
    // The program keeps running with no window open; the demo turns this back on so closing it
    // ends the process.
    QApplication::setQuitOnLastWindowClosed(false);
    JournalLog::install();
    UserDefaults defaults(UserDefaults::standardPath());

    if (command.editorDemo) {
        QApplication::setQuitOnLastWindowClosed(true);
        QString problem;
        // With no file argument, value(0) yields an empty QString rather than failing.
        QWidget *demo = EditorDemo::create(defaults, command.files.value(0), &problem);
        if (!demo) {
            std::fprintf(stderr, "quillmere: %s lässt sich nicht öffnen: %s\n", qPrintable(command.files.value(0)),
                         qPrintable(problem));
            return 1;
        }
        demo->show();
        return app.exec();
    }

    const QStringList arguments = absoluteArguments(app.arguments().mid(1));
    // True means a running instance took the arguments, so this process ends with status 0.
    if (InstanceChannel::handToRunning(arguments))
        return 0;

    InstanceChannel channel;
    // Listening starts only after no running instance answered, so later launches reach this one.
    channel.listen();
    QuitSignals quitSignals;

    AppDelegate delegate(defaults);
    QObject::connect(&channel, &InstanceChannel::commandLineReceived, &delegate, &AppDelegate::handleCommandLine);
    delegate.applicationWillFinishLaunching(arguments);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
