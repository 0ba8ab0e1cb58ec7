#pragma once

#include <QString>

// A Markdown document of about `bytes` UTF-8 bytes with the mix a real
// library holds: headings, paragraphs, lists, tasks, quotes, code, tables.
inline QString sampleMarkdown(qsizetype bytes)
{
    const QString section = QStringLiteral(
        "## Abschnitt %1\n\n"
        "Ein ruhiger Absatz mit **fetten** und *kursiven* Wörtern, `Code` und einem "
        "[Verweis](https://example.org/%1) sowie https://example.org/seite-%1 als Adresse.\n\n"
        "- erster Punkt\n  - eingerückt\n    - tiefer\n- [ ] offene Aufgabe\n- [x] erledigt\n\n"
        "1. eins\n2. zwei\n\n"
        "> Ein Zitat, das über\n> zwei Zeilen geht.\n\n"
        "```swift\nlet x = %1\nprint(x)\n```\n\n"
        "| Spalte | Wert |\n|:--|--:|\n| a | %1 |\n| b | 2 |\n\n"
        "---\n\n");
    QString text = QStringLiteral("# Großes Dokument\n\nEinleitung.\n\n");
    qsizetype size = text.toUtf8().size();
    for (int i = 0; size < bytes; ++i) {
        const QString next = section.arg(i);
        text += next;
        size += next.toUtf8().size();
    }
    return text;
}

// One paragraph of `characters` characters of prose, with some inline
// Markdown as a writer's long paragraph has it.
inline QString longParagraph(qsizetype characters)
{
    const QString sentence = QStringLiteral(
        "Der Fluss zieht ruhig durch das Tal, und wer am Ufer sitzt, hört ihn **lange** bevor er ihn sieht; "
        "manchmal trägt er *Blätter* und `Zweige` mit sich. ");
    QString text;
    while (text.size() + sentence.size() <= characters)
        text += sentence;
    // Plain words to the exact length, so no emphasis is left open.
    while (text.size() < characters)
        text += QStringLiteral("und weiter ");
    text.truncate(characters);
    return text;
}
