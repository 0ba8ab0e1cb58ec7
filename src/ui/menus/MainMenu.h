#pragma once

#include <QHash>
#include <QMetaMethod>
#include <QObject>

class QAction;
class QMenuBar;
class QWidget;

// The program's menu bar, shown on its own windows. The actions are made
// once and shared by every window's bar; items that act on the focused text
// are sent to the focused widget.
class MainMenu : public QObject
{
    Q_OBJECT
public:
    explicit MainMenu(QObject *parent = nullptr);

    // A bar for `window` with the application, "Ablage", "Darstellung" and
    // "Bearbeiten" menus, in that order. Items nobody listens to yet are
    // disabled.
    QMenuBar *createMenuBar(QWidget *window) const;

Q_SIGNALS:
    void settingsChosen();
    void closeWindowChosen();
    void quitChosen();
    void newDocumentChosen();
    void docsChosen();
    void exportPdfChosen();
    void printChosen();
    void chooseLibraryFolderChosen();
    void showLibraryInFileManagerChosen();
    void markdownDefaultChosen();
    void welcomeChosen();
    void toggleLibraryChosen();
    void togglePreviewChosen();
    void toggleOutlineChosen();
    void searchLibraryChosen();

private:
    struct Menu
    {
        QString title;
        QList<QAction *> items; // null = separator
    };

    QAction *item(const QString &title, const QString &keys, void (MainMenu::*chosen)());
    QAction *focusedItem(const QString &title, const QString &keys, const char *method, int tag = -1);

    QList<Menu> m_menus;
    QHash<QAction *, QMetaMethod> m_chosenSignals;
};
