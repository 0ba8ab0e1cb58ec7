/*
 * Turns the raw process arguments into a CommandLine value with QCommandLineParser. The options
 * are declared and parsed before any application object exists. Only a failed parse, --help or
 * --version builds a short-lived QCoreApplication, and that branch always ends the process.
 * Otherwise the two flags and the positional file names are returned.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

CommandLine CommandLine::parse(int argc, char *argv[])
{
    // Argument zero stays the program name, because QCommandLineParser::parse() expects it first
    // and skips it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillmere – ruhig schreiben, wo immer du gerade bist.\n"
                                                    "Läuft im Systembereich der Leiste; Alt+M öffnet die Schreibfläche."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption autostart(QStringLiteral("autostart"),
                                       QStringLiteral("Start bei der Anmeldung: kein Fenster öffnet sich."));
    const QCommandLineOption editorDemo(QStringLiteral("editor-demo"),
                                        QStringLiteral("Zeigt nur den Schreibbereich mit einem Markdown-Beispiel."));
    parser.addOptions({autostart, editorDemo});
    parser.addPositionalArgument(QStringLiteral("dateien"), QStringLiteral("Markdown-Dateien zum Öffnen."),
                                 QStringLiteral("[dateien…]"));

    // parse(), unlike process(), reports an error instead of exiting, so the message and exit code
    // below can be chosen here.
    const bool parsed = parser.parse(arguments);
    if (!parsed || parser.isSet(help) || parser.isSet(version)) {
        // showHelp() and friends need an application object, but no display.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
        QCoreApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
        if (!parsed) {
            std::fprintf(stderr, "quillmere: %s\n", qPrintable(parser.errorText()));
            std::fprintf(stderr, "quillmere --help zeigt, was Quillmere versteht.\n");
            // A usage error ends with exit code 2, after the parser's message and a hint line.
            std::exit(2);
        }
        if (parser.isSet(version))
            parser.showVersion();
        // showVersion() and showHelp() both end the process, so the return below is reached only
        // after a clean parse without either option.
        parser.showHelp(0);
    }
    return {parser.isSet(autostart), parser.isSet(editorDemo), parser.positionalArguments()};
}
