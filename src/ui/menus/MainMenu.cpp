/*
 * Builds one set of menu actions in the constructor and hands them out to every bar
 * createMenuBar() makes. item() ties an action to one of the class's own signals and records that
 * signal, so each new bar enables only the items something listens to. focusedItem() instead
 * forwards the action, by method name, to the focused widget or one of its parents. Null entries
 * in a menu's item list become separators.
 */
#include "MainMenu.h"

#include "ui/menus/MenuKeys.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMetaMethod>

namespace {

// Calls `method` on the focused widget or the nearest parent that has it.
void sendToFocus(const char *method, int tag)
{
    // The walk goes from the focused widget up through its parents; the first object whose
    // meta-object has the method gets the call, and if none has it the action does nothing.
    for (QObject *target = QApplication::focusWidget(); target; target = target->parent()) {
        const QMetaObject *meta = target->metaObject();
        const bool tagged = tag >= 0;
        // A tag of zero or more selects the int overload: "performFindPanelAction" with tag 2
        // becomes "performFindPanelAction(int)" called with 2, while "undo" with the default -1
        // becomes "undo()".
        const QByteArray signature = QByteArray(method) + (tagged ? "(int)" : "()");
        if (meta->indexOfMethod(signature.constData()) < 0)
            continue;
        if (tagged)
            QMetaObject::invokeMethod(target, method, Q_ARG(int, tag));
        else
            QMetaObject::invokeMethod(target, method);
        return;
    }
}

}

MainMenu::MainMenu(QObject *parent)
    : QObject(parent)
{
    // The order here is the menus' order on the bar; the untitled first menu is the application
    // menu.
    m_menus = {
        {QString(),
         {item(QStringLiteral("Einstellungen \u2026"), QStringLiteral("\u2318,"), &MainMenu::settingsChosen),
          item(QStringLiteral("Fenster schließen"), QStringLiteral("\u2318W"), &MainMenu::closeWindowChosen),
          item(QStringLiteral("Quillmere beenden"), QStringLiteral("\u2318Q"), &MainMenu::quitChosen)}},
        {QStringLiteral("Ablage"),
         {item(QStringLiteral("Neues Dokument"), QStringLiteral("\u2318N"), &MainMenu::newDocumentChosen),
          item(QStringLiteral("Dokumente"), QStringLiteral("\u23180"), &MainMenu::docsChosen),
          nullptr,
          item(QStringLiteral("Als PDF exportieren \u2026"), QStringLiteral("\u21E7\u2318E"), &MainMenu::exportPdfChosen),
          item(QStringLiteral("Drucken \u2026"), QStringLiteral("\u2318P"), &MainMenu::printChosen),
          nullptr,
          item(QStringLiteral("Bibliotheksordner wählen \u2026"), QString(), &MainMenu::chooseLibraryFolderChosen),
          item(QStringLiteral("Bibliothek im Dateimanager zeigen"), QString(), &MainMenu::showLibraryInFileManagerChosen),
          item(QStringLiteral("Markdown-Dateien immer mit Quillmere öffnen \u2026"), QString(),
               &MainMenu::markdownDefaultChosen),
          item(QStringLiteral("Willkommensdokument öffnen"), QString(), &MainMenu::welcomeChosen)}},
        {QStringLiteral("Darstellung"),
         {item(QStringLiteral("Bibliothek ein-/ausblenden"), QStringLiteral("\u2303\u2318S"), &MainMenu::toggleLibraryChosen),
          item(QStringLiteral("Vorschau ein/aus"), QStringLiteral("\u21E7\u2318P"), &MainMenu::togglePreviewChosen),
          item(QStringLiteral("Gliederung ein-/ausblenden"), QStringLiteral("\u2325\u2318I"), &MainMenu::toggleOutlineChosen)}},
        {QStringLiteral("Bearbeiten"),
         {focusedItem(QStringLiteral("Widerrufen"), QStringLiteral("\u2318Z"), "undo"),
          focusedItem(QStringLiteral("Wiederholen"), QStringLiteral("\u21E7\u2318Z"), "redo"),
          nullptr,
          focusedItem(QStringLiteral("Ausschneiden"), QStringLiteral("\u2318X"), "cut"),
          focusedItem(QStringLiteral("Kopieren"), QStringLiteral("\u2318C"), "copy"),
          focusedItem(QStringLiteral("Einsetzen"), QStringLiteral("\u2318V"), "paste"),
          focusedItem(QStringLiteral("Alles auswählen"), QStringLiteral("\u2318A"), "selectAll"),
          nullptr,
          focusedItem(QStringLiteral("Im Dokument suchen \u2026"), QStringLiteral("\u2318F"), "performFindPanelAction", 1),
          focusedItem(QStringLiteral("Weitersuchen"), QStringLiteral("\u2318G"), "performFindPanelAction", 2),
          item(QStringLiteral("In allen Dokumenten suchen \u2026"), QStringLiteral("\u21E7\u2318F"),
               &MainMenu::searchLibraryChosen)}},
    };
}

QAction *MainMenu::item(const QString &title, const QString &keys, void (MainMenu::*chosen)())
{
    auto *action = new QAction(title, this);
    // An empty key string leaves the item without a shortcut.
    if (!keys.isEmpty())
        MenuKeys::assign(action, keys);
    connect(action, &QAction::triggered, this, chosen);
    // Remembered so createMenuBar() can ask whether this signal has a receiver.
    m_chosenSignals.insert(action, QMetaMethod::fromSignal(chosen));
    return action;
}

QAction *MainMenu::focusedItem(const QString &title, const QString &keys, const char *method, int tag)
{
    auto *action = new QAction(title, this);
    MenuKeys::assign(action, keys);
    // `method` is kept as a raw pointer, so it must outlive the action; the string literals passed
    // in the constructor do.
    connect(action, &QAction::triggered, this, [method, tag] { sendToFocus(method, tag); });
    return action;
}

// The actions are shared, so enabling one here changes it on every bar made before as well.
QMenuBar *MainMenu::createMenuBar(QWidget *window) const
{
    // What nobody answers yet (a part still to come) is shown, not offered.
    for (auto it = m_chosenSignals.cbegin(); it != m_chosenSignals.cend(); ++it)
        it.key()->setEnabled(isSignalConnected(it.value()));
    auto *bar = new QMenuBar(window);
    for (const Menu &menu : m_menus) {
        // The application menu carries the program's name where a title is needed.
        QMenu *added = bar->addMenu(menu.title.isEmpty() ? QStringLiteral("Quillmere") : menu.title);
        for (QAction *action : menu.items) {
            if (action)
                added->addAction(action);
            else
                added->addSeparator();
        }
    }
    return bar;
}
