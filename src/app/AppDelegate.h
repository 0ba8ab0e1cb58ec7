#pragma once

#include "core/app/AppActions.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class ActiveWindow;
class Ambience;
class Dictation;
class DictationCleanup;
class DocsWindow;
class AppModel;
class FocusOverlay;
class PictureSource;
class RandomSource;
class SoundEngine;
class SystemVolume;
class VolumeDevice;
class FocusSession;
class HttpsFeedFetcher;
class LocalLanguageModel;
class Microphone;
class PocketSphinxRecognizer;
class MainMenu;
class MarkdownDefault;
class MediaPause;
class NowPlayingQuery;
class Manuscript;
class SettingsWindow;
class ShortcutRecorder;
class StatusMenu;
class TextInserter;
class TrayIcon;
class Updater;
class UpdateOffer;
class UserDefaults;
class X11HotKeyRegistry;
class WindowRoot;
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
    DocsWindow &docs();
    // The settings and tour window, made on first use.
    SettingsWindow &settingsWindow();
    // Replaces the global shortcut; false when another program holds it.
    bool registerHotKey(const Shortcut &shortcut);

    // AppActions
    bool automaticUpdateChecks() const override;
    void setAutomaticUpdateChecks(bool enabled) override;
    bool isMarkdownDefault() const override;
    QCoro::Task<bool> makeMarkdownDefault() override;

private:
    void buildMainMenu();
    void buildStatusItem();
    void refreshStatusMenu();
    // The update checks: their windows, the status menu's item, when they may interrupt.
    void connectUpdates();
    void showUpdateOffer(UpdateOffer *offer);
    void followSettings();
    // Paints the selected mood's landscape for every screen on a worker.
    void warmLandscapes();
    void registerShortcutAtLaunch();
    void connectDocsMenu();
    void connectSettingsMenus();
    // The tour goes into the settings window when the window is made.
    void addTour(WindowRoot *root);
    // Shared by the overlay and the docs editor.
    PictureSource &pictures();
    // A start by the user, or a second start: the docs window and its files.
    void reopen(const QStringList &files);

    UserDefaults &m_defaults;
    std::unique_ptr<XdgAutostart> m_loginItem;
    std::unique_ptr<XTestTrust> m_trust;
    std::unique_ptr<MarkdownDefault> m_markdownDefault;
    AppModel *m_model;
    HttpsFeedFetcher *m_feedFetcher;
    Updater *m_updater;
    QPointer<UpdateOffer> m_updateOffer;
    MainMenu *m_mainMenu = nullptr;
    StatusMenu *m_statusMenu = nullptr;
    TrayIcon *m_trayIcon = nullptr;
    bool m_openedByUser = false;
    QStringList m_launchFiles;
    std::shared_ptr<Manuscript> m_draft;
    PictureSource *m_pictures = nullptr;
    FocusOverlay *m_overlay = nullptr;
    ActiveWindow *m_activeWindow;
    TextInserter *m_textInserter;
    FocusSession *m_session = nullptr;
    DocsWindow *m_docs = nullptr;
    // Holds the global hot key; the shortcut recorder goes through it too.
    X11HotKeyRegistry *m_hotKeys;
    ShortcutRecorder *m_shortcutRecorder = nullptr;
    SettingsWindow *m_settingsWindow = nullptr;
    std::unique_ptr<VolumeDevice> m_volumeDevice;
    std::unique_ptr<SystemVolume> m_volume;
    std::unique_ptr<NowPlayingQuery> m_nowPlaying;
    MediaPause *m_media;
    SoundEngine *m_soundEngine;
    std::unique_ptr<RandomSource> m_clickRandom;
    Ambience *m_ambience;
    PocketSphinxRecognizer *m_recognizer;
    Microphone *m_microphone;
    Dictation *m_dictation;
    LocalLanguageModel *m_languageModel;
    DictationCleanup *m_cleanup;
};
