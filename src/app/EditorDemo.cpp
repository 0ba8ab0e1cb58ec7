/*
 * Builds the window for --editor-demo. It reads the given file if there is one, styles a
 * FocusTextView with the selected mood's palette, and loads either the built-in sample or the
 * file's text. With a file, a debounce timer writes the text back, and the window is kept on close
 * so pending text is still saved when the program quits. The title shows the character count and
 * the last commit or cancel.
 */
#include "EditorDemo.h"

#include "app/PictureSource.h"

#include "core/files/TextFile.h"
#include "core/moods/Mood.h"
#include "core/text/WritingFonts.h"
#include "platform/system/DesktopAppearance.h"
#include "ui/editor/FocusTextView.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace EditorDemo {

namespace {

// Writes the document a moment after typing pauses, and what is left when
// the program ends.
void keepSaved(FocusTextView *view, const QString &file)
{
    // The single-shot timer restarts on every change, so a save comes 600 ms after the last
    // keystroke; typing at 0, 300 and 500 ms saves at about 1100 ms. As a child of the view it
    // goes away with it.
    auto *pause = new QTimer(view);
    pause->setSingleShot(true);
    pause->setInterval(600);
    auto save = [view, file, pause] {
        // Stopping first keeps a save made at quit from being followed by a late timeout.
        pause->stop();
        // TextFile::write() returns an error text or none; a failure is only printed to stderr.
        if (const std::optional<QString> error = TextFile::write(file, view->text()))
            std::fprintf(stderr, "quillmere: %s lässt sich nicht sichern: %s\n", qPrintable(file), qPrintable(*error));
    };
    QObject::connect(pause, &QTimer::timeout, view, save);
    QObject::connect(view->document(), &QTextDocument::contentsChanged, pause, qOverload<>(&QTimer::start));
    // At quit, a save happens only when a timeout is still pending, since everything before that
    // was already written.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, view, [pause, save] {
        if (pause->isActive())
            save();
    });
}

}

QWidget *create(const UserDefaults &defaults, const QString &file, QString *problem)
{
    QString text;
    // An empty name or a file that does not exist yet starts with empty text; only an existing
    // file that cannot be read stops the demo.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        TextFile::Reading reading = TextFile::read(file);
        if (!reading.text) {
            *problem = reading.problem;
            return nullptr;
        }
        text = *reading.text;
    }

    // The palette follows the selected mood and the desktop's current appearance, as on the
    // writing surface.
    const Palette &palette = Mood::selected(defaults).palette(DesktopAppearance::instance().current());
    // The text in a column, as on the writing surface.
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(1000, 760);
    QPalette background = window->palette();
    // The window and the text view get the same background colour, so the 72-pixel margins blend
    // into the column.
    background.setColor(QPalette::Window, palette.tintBottom.withAlpha(1).toColor());
    window->setPalette(background);
    window->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(72, 0, 72, 0);
    auto *view = new FocusTextView(window);
    column->addWidget(view);
    view->setFocus();

    view->setLook(WritingFonts::serif(), palette.text.toColor(), palette.caret.toColor());
    view->setStyleSheet(QStringLiteral("QTextEdit { background: %1; border: none; }")
                            .arg(palette.tintBottom.withAlpha(1).toColor().name()));
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setTopInset(80);
    view->setWritingLine(260);
    view->setMarkdownStyling(true);
    const QString sample = QStringLiteral(
        "# Ein ruhiger Ort zum Schreiben\n"
        "\n"
        "Die Zeichen von **Markdown** bleiben im Text; nur der Absatz mit dem Cursor zeigt sie, "
        "alle anderen zeigen, was sie *meinen*.\n"
        "\n"
        "## Listen\n"
        "\n"
        "- Gedanken sammeln\n"
        "  - ordnen\n"
        "    - verdichten\n"
        "- Ohne Eile schreiben\n"
        "\n"
        "1. Entwurf\n"
        "2. Überarbeitung\n"
        "\n"
        "## Aufgaben\n"
        "\n"
        "- [x] Tee kochen\n"
        "- [ ] Das erste Kapitel beenden\n"
        "\n"
        "> Schreiben ist Denken auf Papier.\n"
        "> Was man nicht aufschreibt, hat man nicht gedacht.\n"
        "\n"
        "```sh\n"
        "quillmere --editor-demo\n"
        "```\n"
        "\n"
        "| Taste | Wirkung |\n"
        "|:--|:--|\n"
        "| Strg+↩ | übergibt den Text |\n"
        "| Esc | legt ihn beiseite |\n"
        "| Strg+Z | nimmt zurück |\n"
        "\n"
        "---\n"
        "\n"
        "Weiter unten ist Platz für eigene Gedanken.\n");
    // An empty file name shows the sample; a file name shows the file's own text.
    if (file.isEmpty()) {
        // The caret on the heading shows its syntax; everything else is styled.
        view->loadText(sample, sample.indexOf(QLatin1Char('\n')));
    } else {
        // Kept when closed, so what is pending is saved as the program ends.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Relative links and pictures in the file are resolved against its absolute path.
        view->setLinkBase(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        // The picture source is parented to the window and lives as long as it does.
        view->setImages((new PictureSource(window))->images());
        view->loadText(text, 0);
        keepSaved(view, QFileInfo(file).absoluteFilePath());
    }

    // Any edit clears the event suffix; after a commit of 120 characters the title ends "120
    // Zeichen – übergeben" until the next keystroke.
    auto retitle = [window, view](const QString &event) {
        window->setWindowTitle(QStringLiteral("Quillmere Editor – %1 Zeichen%2").arg(view->text().size()).arg(event));
    };
    QObject::connect(view->document(), &QTextDocument::contentsChanged, view, [retitle] { retitle(QString()); });
    QObject::connect(view, &FocusTextView::committed, view, [retitle] { retitle(QStringLiteral(" – übergeben")); });
    QObject::connect(view, &FocusTextView::cancelled, view, [retitle] { retitle(QStringLiteral(" – beiseitegelegt")); });
    retitle(QString());
    return window;
}

}
