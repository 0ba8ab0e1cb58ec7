#include "EditorDemo.h"

#include "core/moods/Mood.h"
#include "core/text/WritingFonts.h"
#include "platform/system/DesktopAppearance.h"
#include "ui/editor/FocusTextView.h"

#include <QVBoxLayout>

namespace EditorDemo {

QWidget *create(const UserDefaults &defaults)
{
    const Palette &palette = Mood::selected(defaults).palette(DesktopAppearance::instance().current());
    // The text in a column, as on the writing surface.
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(1000, 760);
    QPalette background = window->palette();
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
    // The caret on the heading shows its syntax; everything else is styled.
    view->loadText(sample, sample.indexOf(QLatin1Char('\n')));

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
