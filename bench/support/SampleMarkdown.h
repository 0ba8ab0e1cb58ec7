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
