#pragma once

#include "core/app/AppActions.h"

#include <QStringList>
#include <memory>

class ActiveWindow;
class AppModel;
class FocusOverlay;
class PictureSource;
class FocusSession;
class HotKey;
class MainMenu;
class Manuscript;
class StatusMenu;
class TextInserter;
class TrayIcon;
class Updater;
class UserDefaults;
class XTestTrust;
class XdgAutostart;
struct Shortcut;

// Where the program is put together: it builds the settings model and every
// long-lived service, the menus and the tray icon, connects them, and
// answers the entry points of the program. The logic lives in the services;
// what follows a setting listens to the settings store.
class AppDelegate : public AppActions
{
    Q_OBJECT
public:
    explicit AppDelegate(UserDefaults &defaults, QObject *parent = nullptr);
    ~AppDelegate() override;

    AppModel &model() const { return *m_model; }
    bool openedByUser() const { return m_openedByUser; }
    // Built when launching finishes.
    StatusMenu *statusMenu() const { return m_statusMenu; }

    // `arguments` without the program name; "--autostart" marks a start at login.
    void applicationWillFinishLaunching(const QStringList &arguments);
    void applicationDidFinishLaunching();
    // A later start handed over its command line.
    void handleCommandLine(const QStringList &arguments);

    void selectMood(const QString &moodId);
    void copyRecentText(int index);
    void clearRecentTexts();
    void closeKeyWindow();
    // Opens the overlay on the paste draft, or closes it.
    void toggle();
    void applicationWillTerminate();
    FocusOverlay &overlay();
    FocusSession &session();
    // Replaces the global shortcut; false when another program holds it.
    bool registerHotKey(const Shortcut &shortcut);

    // AppActions
    bool automaticUpdateChecks() const override;
    void setAutomaticUpdateChecks(bool enabled) override;
    bool isMarkdownDefault() const override;

private:
    void buildMainMenu();
    void buildStatusItem();
    void refreshStatusMenu();
    void followSettings();
    void registerShortcutAtLaunch();

    UserDefaults &m_defaults;
    std::unique_ptr<XdgAutostart> m_loginItem;
    std::unique_ptr<XTestTrust> m_trust;
    AppModel *m_model;
    Updater *m_updater;
    MainMenu *m_mainMenu = nullptr;
    StatusMenu *m_statusMenu = nullptr;
    TrayIcon *m_trayIcon = nullptr;
    bool m_openedByUser = false;
    std::shared_ptr<Manuscript> m_draft;
    PictureSource *m_pictures = nullptr;
    FocusOverlay *m_overlay = nullptr;
    ActiveWindow *m_activeWindow;
    TextInserter *m_textInserter;
    FocusSession *m_session = nullptr;
    std::unique_ptr<HotKey> m_hotKey;
};
