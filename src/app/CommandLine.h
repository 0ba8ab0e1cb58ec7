#pragma once

#include <QStringList>

// What the program is started with: a start at login, the editor demo, or
// Markdown files to open. --help and --version are answered before any
// window system is touched, so they work without a display.
struct CommandLine
{
    bool autostart = false;
    bool editorDemo = false;
    QStringList files;

    // Parses `arguments` (with the program name first). --help, --version
    // and unknown options print their answer and end the process.
    static CommandLine parse(int argc, char *argv[]);
};
