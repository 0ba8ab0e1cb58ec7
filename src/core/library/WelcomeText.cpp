/*
 * Builds the welcome document's Markdown in German. The writing shortcut and each other key are
 * put into the text in shown form through KeyDisplay::shown.
 */
#include "WelcomeText.h"

#include "core/hotkey/KeyDisplay.h"

namespace WelcomeText {

QString text(const QString &shortcut)
{
    // Turns a glyph spelling such as "⌘⇧P" into the shown form that is written into the text.
    const auto keys = [](const char16_t *glyphs) { return KeyDisplay::shown(QString::fromUtf16(glyphs)); };
    // The member call binds tighter than "+", so arg fills %1 to %8 only in the last literal, in
    // order (%1 gets the result for "esc", %8 the one for "⌘V"). This happens before the three
    // parts are joined, so a "%" in the shown writing shortcut is never taken for a placeholder.
    return QStringLiteral(
               "# Willkommen in Quillmere Docs\n\n"
               "Hier liegen deine Texte als ganz normale Markdown-Dateien – in einem Ordner, den du im "
               "Dateimanager findest und mit jeder anderen App öffnen kannst. Schreib einfach los: Klick "
               "irgendwo in diesen Text.\n\n"
               "## Formatieren, ohne Zeichen zu lernen\n\n"
               "Tipp am Anfang einer Zeile **/** – eine kleine Leiste bietet Überschriften, Listen, "
               "Checklisten, Zitate, Code, Tabellen und Bilder an. Wer Markdown kennt, tippt es direkt: `#` "
               "für Überschriften, `**fett**`, `*kursiv*`. Die Zeichen siehst du nur in der Zeile, in der du "
               "gerade schreibst.\n\n"
               "- [ ] Hak mich ab – ein Klick aufs Kästchen genügt\n"
               "- [ ] Schreib eine neue Zeile mit **/** und wähle „Checkliste“\n"
               "- [ ] Füge mit **:herz** ein Emoji ein\n\n"
               "## In Ruhe schreiben\n\n"
               "Mit **")
        + KeyDisplay::shown(shortcut)
        + QStringLiteral("** öffnet sich dieses Dokument in Fokus: der Bildschirm wird unscharf, deine Stimmung "
                         "läuft leise mit, nur du und der Text. **%1** bringt dich zurück, alles ist gespeichert.\n\n"
                         "> Fokus und dieses Fenster teilen sich denselben Text. Was du dort schreibst, steht "
                         "hier – und umgekehrt.\n\n"
                         "## Kleine Helfer\n\n"
                         "| Was | Wie |\n"
                         "|---|---|\n"
                         "| Vorschau, so wie gesetzt | Augen-Knopf oder **%2** |\n"
                         "| Gliederung und Wortzahl | **%3** |\n"
                         "| Nur das Dokument, ohne Bibliothek | **%4** |\n"
                         "| In allen Dokumenten suchen | **%5** |\n"
                         "| Als PDF sichern | **%6** |\n"
                         "| Einen Link öffnen | **%7**-Klick |\n"
                         "| Ein Bild einfügen | Screenshot mit **%8**, hineinziehen oder **/Bild** |\n\n"
                         "Markdown-Dateien aus dem Dateimanager öffnest du mit „Öffnen mit“ – oder du machst "
                         "Quillmere in den Einstellungen zum Standard dafür.\n\n"
                         "---\n\n"
                         "Dieses Dokument kannst du behalten, ändern oder löschen, wie du magst.")
              .arg(keys(u"esc"), keys(u"⌘⇧P"), keys(u"⌥⌘I"), keys(u"⌃⌘S"), keys(u"⌘⇧F"), keys(u"⌘⇧E"),
                   keys(u"⌘"), keys(u"⌘V"));
}

}
