#pragma once

#include "core/app/AppActions.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class ActiveWindow;
class AppModel;
class FocusSession;
class HotKey;
class TextInserter;
struct Shortcut;
class FocusOverlay;
class Manuscript;
class MainMenu;
class QSystemTrayIcon;
class StatusMenu;
class TrayIcon;
class Updater;
class XTestTrust;
class XdgAutostart;

// The application controller: owns the settings model and every long-lived
// service, builds the menus and the tray icon, and answers the entry points
// of the program.
class AppDelegate : public AppActions
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    AppModel &model() const { return *m_model; }
    bool openedByUser() const { return m_openedByUser; }

    // `arguments` without the program name; "--autostart" marks a start at login.
    void applicationWillFinishLaunching(const QStringList &arguments);
    void applicationDidFinishLaunching();
    // A later start handed over its command line.
    void handleCommandLine(const QStringList &arguments);

    void selectMood(const QString &moodId);
    void copyRecentText(int index);
    void clearRecentTexts();
    void closeKeyWindow();
    void openAccessibilitySettings();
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
    void switchOverlayMood(const Mood &mood) override;
    void setAmbienceSound(const QString &sound) override;
    void setAmbienceVolume(float volume) override;
    void setAmbienceKeySound(const QString &id) override;
    bool isDictationRunning() const override;
    void stopDictationAnnounced() override;
    void configureDictation() override;

private:
    void buildMainMenu();
    void buildStatusItem();
    void refreshStatusMenu();

    void wireOverlay(FocusOverlay &overlay);
    void registerShortcutAtLaunch();

    std::unique_ptr<XdgAutostart> m_loginItem;
    std::unique_ptr<XTestTrust> m_trust;
    AppModel *m_model;
    Updater *m_updater;
    MainMenu *m_mainMenu = nullptr;
    StatusMenu *m_statusMenu = nullptr;
    TrayIcon *m_trayIcon = nullptr;
    bool m_openedByUser = false;
    std::shared_ptr<Manuscript> m_draft;
    FocusOverlay *m_overlay = nullptr;
    ActiveWindow *m_activeWindow;
    TextInserter *m_textInserter;
    FocusSession *m_session = nullptr;
    std::unique_ptr<HotKey> m_hotKey;
};
