/*
 * Wires the program's long-lived parts together (settings, tray and main menus, global hot key,
 * sound, dictation, updates) and builds the overlay, focus session, documents window, picture
 * source and settings window only on first use, through accessors that create and cache them.
 * Launch runs in two steps: applicationWillFinishLaunching keeps the non-option arguments as files
 * and decides whether the user opened the program, then applicationDidFinishLaunching builds menus
 * and tray, registers the shortcut, starts updates and defers slower work to the running event
 * loop. Setting changes reach the running objects through the callbacks registered in
 * followSettings, so menus and overlay only write the mood setting. On quit or session end the
 * open draft and documents are saved and an interrupted volume fade is undone.
 */
#include "AppDelegate.h"

#include "app/DocsWindow.h"
#include "app/FocusSession.h"
#include "app/PictureSource.h"
#include "app/TrayIcon.h"
#include "core/app/AppModel.h"
#include "core/delivery/LastText.h"
#include "core/dictation/Dictation.h"
#include "core/dictation/DictationCleanup.h"
#include "core/docs/LinkPolicy.h"
#include "core/docs/ReaderModel.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/hotkey/Shortcut.h"
#include "core/hotkey/ShortcutRecorder.h"
#include "core/manuscript/Manuscript.h"
#include "core/media/MediaPause.h"
#include "core/files/SharedData.h"
#include "core/moods/AmbienceLevel.h"
#include "core/moods/BackdropLook.h"
#include "core/moods/KeySound.h"
#include "core/moods/LandscapeImages.h"
#include "core/moods/Mood.h"
#include "core/scenes/RandomSource.h"
#include "core/settings/SettingsKey.h"
#include "core/sound/Ambience.h"
#include "core/sound/SystemVolume.h"
#include "core/settings/UserDefaults.h"
#include "core/suggestions/SuggestionOffer.h"
#include "core/update/Updater.h"
#include "platform/delivery/TextInserter.h"
#include "platform/dictation/Microphone.h"
#include "platform/dictation/PocketSphinxRecognizer.h"
#include "platform/hotkey/HotKey.h"
#include "platform/hotkey/X11HotKeyRegistry.h"
#include "platform/media/NowPlaying.h"
#include "platform/net/HttpsFeedFetcher.h"
#include "platform/net/LocalLanguageModel.h"
#include "platform/sound/PulseSoundEngine.h"
#include "platform/sound/PulseVolumeDevice.h"
#include "platform/system/ActiveWindow.h"
#include "platform/system/DesktopAppearance.h"
#include "platform/system/Feedback.h"
#include "platform/system/MarkdownDefault.h"
#include "platform/system/ReduceMotion.h"
#include "platform/system/XTestTrust.h"
#include "platform/system/XdgAutostart.h"
#include "ui/docs/DocumentEditorView.h"
#include "ui/editor/FocusTextView.h"
#include "ui/menus/MainMenu.h"
#include "ui/overlay/FocusOverlay.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/WindowRoot.h"
#include "ui/tour/TourView.h"
#include "ui/status/StatusMenu.h"
#include "ui/update/UpdateOffer.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

// With warnings as the default level, the qCDebug lines in this file print only when logging rules
// enable these categories.
Q_LOGGING_CATEGORY(lcInstance, "quillmere.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAlert, "quillmere.alert", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHotKey, "quillmere.hotkey", QtWarningMsg)

AppDelegate::AppDelegate(UserDefaults &defaults, QObject *parent)
    : AppActions(parent)
    , m_defaults(defaults)
    , m_loginItem(std::make_unique<XdgAutostart>(QCoreApplication::applicationFilePath()))
    , m_trust(std::make_unique<XTestTrust>())
    , m_markdownDefault(std::make_unique<MarkdownDefault>(QCoreApplication::applicationFilePath()))
    , m_model(new AppModel(defaults, *m_loginItem, *m_trust, this))
    , m_feedFetcher(new HttpsFeedFetcher(this))
    , m_updater(new Updater(defaults, *m_feedFetcher, QCoreApplication::applicationVersion(), this))
    , m_draft(Manuscript::pasteDraft())
    , m_activeWindow(new ActiveWindow(this))
    , m_textInserter(new TextInserter(*m_trust, this))
    , m_hotKeys(new X11HotKeyRegistry(this))
    , m_volumeDevice(std::make_unique<PulseVolumeDevice>())
    , m_volume(std::make_unique<SystemVolume>(*m_volumeDevice, defaults))
    , m_nowPlaying(std::make_unique<NowPlaying>())
    , m_media(new MediaPause(defaults, *m_nowPlaying, *m_volume, this))
    , m_soundEngine(new PulseSoundEngine(this))
    , m_clickRandom(std::make_unique<SeededRandom>())
    , m_ambience(new Ambience(*m_soundEngine, *m_clickRandom, SharedData::path(QString()),
                              Mood::selected(defaults).sound, KeySound::selected(defaults),
                              AmbienceLevel::selected(defaults).volume, this))
    , m_recognizer(new PocketSphinxRecognizer(this))
    , m_microphone(new Microphone(this))
    , m_dictation(new Dictation(*m_recognizer, *m_microphone, this))
    , m_languageModel(new LocalLanguageModel(defaults, this))
    , m_cleanup(new DictationCleanup(defaults, *m_languageModel, this))
{
    // Each press of the registered global key toggles the writing overlay.
    connect(m_hotKeys, &X11HotKeyRegistry::activated, this, &AppDelegate::toggle);
    // Registered in the constructor, so a change made while launching already reaches the running
    // objects.
    followSettings();
}

// Member unique_ptrs are destroyed when this body ends, before the base class deletes the
// remaining children, so a child holding a reference to one must be deleted here by hand.
AppDelegate::~AppDelegate()
{
    // Its views refer to the model and the shortcut recorder.
    delete m_settingsWindow;
    // The model refers to the login item and trust query; it goes first.
    delete m_model;
}

// Registers one callback per setting that passes the new value to the object using it; the overlay
// is touched only if it was already built, since the mood is read again whenever it is created.
void AppDelegate::followSettings()
{
    // The one place a mood change reaches the running program, whoever chose it.
    m_defaults.onChange(SettingsKey::mood, this, [this] {
        if (m_overlay)
            m_overlay->switchMood(Mood::selected(m_defaults));
        // The ambience follows the mood even while no overlay exists.
        m_ambience->setSound(Mood::selected(m_defaults).sound);
        // The newly chosen mood's landscape is fetched ahead of its first showing.
        warmLandscapes();
    });
    m_defaults.onChange(SettingsKey::ambienceLevel, this,
                        [this] { m_ambience->setVolume(AmbienceLevel::selected(m_defaults).volume); });
    m_defaults.onChange(SettingsKey::keySound, this,
                        [this] { m_ambience->setKeySound(KeySound::selected(m_defaults)); });
    m_defaults.onChange(SettingsKey::landscapes, this, [this] { warmLandscapes(); });
    // A new address means the local model may have appeared or gone, so its availability is asked
    // again.
    m_defaults.onChange(SettingsKey::languageModelURL, this, [this] { m_languageModel->refresh(); });
    // The reason text shown in settings is recomputed from the cleanup whenever the model's
    // availability changes.
    connect(m_languageModel, &LanguageModel::availabilityChanged, this,
            [this] { m_model->setCleanupUnavailableReason(m_cleanup->unavailableReason()); });
}

void AppDelegate::warmLandscapes()
{
    // A backdrop shows without its landscape until the picture arrives:
    // have the selected mood's ready on every screen before it is asked for.
    const Mood mood = Mood::selected(m_defaults);
    const Palette &palette = mood.palette(DesktopAppearance::instance().current());
    // The look depends on the desktop's current light or dark appearance, so a change of
    // appearance calls this again.
    const BackdropLook look = BackdropLook::of(mood, palette, true, Landscape::isEnabled(m_defaults));
    // Nothing to fetch when the look has no landscape.
    if (!look.landscape)
        return;
    for (QScreen *screen : QGuiApplication::screens()) {
        // Device pixels, not logical ones: a 1920×1080 screen at ratio 1.5 asks for 2880×1620.
        const QSize pixels = (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
        // The delivered image is dropped here; the request is made only so the picture is ready
        // when a backdrop asks for it.
        LandscapeImages::request(*look.landscape, pixels, look.dark, this, [](const QImage &) {});
    }
}

// Runs before the launch finishes, so the files and the opened-by-user flag are known when
// applicationDidFinishLaunching decides what to show.
void AppDelegate::applicationWillFinishLaunching(const QStringList &arguments)
{
    // Cleared first, so a repeated call does not pile up files.
    m_launchFiles.clear();
    for (const QString &argument : arguments) {
        // Any argument not starting with "-" counts as a file: for "--autostart notes.md" the list
        // becomes "notes.md" and the launch counts as a login launch.
        if (!argument.startsWith(QLatin1Char('-')))
            m_launchFiles.append(argument);
    }
    const bool loginLaunch = arguments.contains(QStringLiteral("--autostart"));
    // Read and removed at once, so only the first start after an update counts as a relaunch.
    const bool relaunched = m_defaults.flag(SettingsKey::relaunchedAfterUpdate, false);
    m_defaults.remove(SettingsKey::relaunchedAfterUpdate);
    // Only a start by the user opens a window; autostart and update relaunches stay in the tray.
    m_openedByUser = !loginLaunch && !relaunched;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Set before any settings view can ask the model to act.
    m_model->setActions(this);
    // A run that ended mid-fade left the output turned down.
    m_volume->repairInterruptedFade();
    // The main menu comes first: the documents window and settings window are built with it, and
    // connectSettingsMenus needs both menus.
    buildMainMenu();
    buildStatusItem();
    connectSettingsMenus();
    // Both signals call the same save; it may run twice in one session, and each step in it
    // tolerates that.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    // The desktop session ends: save before it may kill us.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &AppDelegate::applicationWillTerminate);
    // The shortcut first: nothing slow may stand between the tray icon and a working Alt+M.
    registerShortcutAtLaunch();
    connectUpdates();
    // The draft is loaded once the event loop runs, after the tray icon has shown.
    QTimer::singleShot(0, this, [this] { session().configureDictation(); });
    // The reader may call back after the delegate is gone, so the callback holds a guarded pointer
    // and does nothing then.
    docs().reader().onWrite = [self = QPointer<AppDelegate>(this)](const QUrl &url) {
        if (self)
            self->session().writeInDocument(url);
    };
    QTimer::singleShot(0, this, [this] {
        connect(&DesktopAppearance::instance(), &DesktopAppearance::changed, this, &AppDelegate::warmLandscapes);
        warmLandscapes();
        // Asked once now, so that the first overlay does not wait for the portal.
        ReduceMotion::instance();
        // Known before the first dictation asks for smoothing.
        m_languageModel->refresh();
    });
    // The emoji table is read now, so the first ":" does not wait for it.
    // Only the table: searching reads the settings, which stay on this thread.
    QThreadPool::globalInstance()->start([] { SuggestionOffer::offeredEmoji(); });
    // A first start without files goes to the tour below instead; a first start with a file both
    // opens it and shows the tour.
    const bool onboarded = m_defaults.flag(SettingsKey::onboardingDone, false);
    if (m_openedByUser && (onboarded || !m_launchFiles.isEmpty()))
        QTimer::singleShot(0, this, [this] { reopen(m_launchFiles); });
    // A first start introduces itself, once the tray icon is there.
    if (!onboarded) {
        // Built at the next event loop turn and shown 600 ms later, after the tray icon is up.
        QTimer::singleShot(0, this, [this] { settingsWindow().prepare(); });
        QTimer::singleShot(600, this, [this] { settingsWindow().show(AppModel::Mode::Tour); });
    }
}

// Files take precedence; with none, a visible overlay is left alone, else the documents window
// opens or, before onboarding is done, the tour.
void AppDelegate::reopen(const QStringList &files)
{
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    if (!urls.isEmpty()) {
        docs().open(urls);
        return;
    }
    // overlay() builds the overlay if none exists yet, so this check can create it.
    if (overlay().isVisible())
        return;
    if (m_defaults.flag(SettingsKey::onboardingDone, false))
        docs().show();
    else
        settingsWindow().show(AppModel::Mode::Tour);
}

// Registers the selected shortcut and, on failure, tells the user with a non-blocking alert.
void AppDelegate::registerShortcutAtLaunch()
{
    const Shortcut shortcut = Shortcut::selected(m_defaults);
    if (registerHotKey(shortcut)) {
        qCDebug(lcHotKey).noquote() << "hot key:" << KeyDisplay::shown(shortcut.display());
        return;
    }
    // The program runs on without a shortcut; the tray menu still opens the overlay.
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quillmere"), QString(), QMessageBox::Ok);
    // The alert has no parent and deletes itself on close; open() returns at once, so launching
    // continues while it is shown.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The message depends on why registration failed: with global keys available the key is taken
    // by another program, otherwise the session allows no global shortcut at all.
    if (HotKey::isAvailable()) {
        alert->setText(KeyDisplay::shown(shortcut.display()) + QStringLiteral(" ist bereits belegt"));
        alert->setInformativeText(QStringLiteral("Eine andere App nutzt dieses Tastenkürzel. In den Einstellungen von "
                                                 "Quillmere kannst du ein anderes wählen."));
    } else {
        alert->setText(QStringLiteral("Kein globales Tastenkürzel in dieser Sitzung"));
        alert->setInformativeText(QStringLiteral("Diese Sitzung erlaubt Quillmere kein Tastenkürzel für alle Apps. "
                                                 "Fokus-Schreiben öffnest du über das Quillmere-Symbol in der Leiste."));
    }
    qCDebug(lcAlert).noquote() << "alert:" << alert->text();
    alert->open();
}

bool AppDelegate::registerHotKey(const Shortcut &shortcut)
{
    return m_hotKeys->registerHotKey(shortcut);
}

// Built on first use; building it also builds the overlay, which the session is given.
FocusSession &AppDelegate::session()
{
    if (!m_session) {
        m_session = new FocusSession(overlay(), m_draft, m_defaults, *m_trust, *m_activeWindow, *m_textInserter, this);
        m_session->setSound(m_media, m_ambience);
        m_session->setDictation(m_dictation);
        m_session->setCleanup(m_cleanup);
        // The notice is dropped if no tray icon exists to show it.
        connect(m_session, &FocusSession::noticeAfterClose, this, [this](const QString &text) {
            if (m_trayIcon)
                m_trayIcon->showNotice(text);
        });
    }
    return *m_session;
}

// Only windows already built are saved; one never created has nothing to save.
void AppDelegate::applicationWillTerminate()
{
    if (m_overlay)
        m_overlay->saveDraft();
    if (m_docs)
        m_docs->save();
    // Undone on the way out as well as at the next start.
    m_volume->repairInterruptedFade();
}

PictureSource &AppDelegate::pictures()
{
    if (!m_pictures)
        m_pictures = new PictureSource(this);
    return *m_pictures;
}

// Needs the main menu already built, since the window is created with it; building it also builds
// the session and the picture source.
DocsWindow &AppDelegate::docs()
{
    if (!m_docs) {
        m_docs = new DocsWindow(m_defaults, *m_mainMenu, this);
        m_docs->editor().textView()->setImages(pictures().images());
        // Gives the session the documents window so writing can go into a document.
        session().setDocumentDesk(m_docs);
    }
    return *m_docs;
}

// Created with the mood selected at that moment; later mood changes reach it through the callback
// in followSettings.
FocusOverlay &AppDelegate::overlay()
{
    if (!m_overlay) {
        m_overlay = new FocusOverlay(Mood::selected(m_defaults), m_draft, m_defaults, this);
        m_overlay->textView()->setImages(pictures().images());
        // Each keystroke in the overlay plays a key click.
        connect(m_overlay, &FocusOverlay::keystroke, m_ambience, &Ambience::click);
        // Only the setting is written; the mood callback then switches the overlay and sound.
        connect(m_overlay, &FocusOverlay::moodChosen, this,
                [this](const Mood &mood) { Mood::setSelected(m_defaults, mood); });
    }
    return *m_overlay;
}

// Asking isVisible builds the overlay on the first press, before the session toggles it.
void AppDelegate::toggle()
{
    // Told in the log so that a press that seemed to do nothing can be traced.
    qCDebug(lcHotKey) << "toggle:" << (overlay().isVisible() ? "closing" : "opening");
    session().toggle();
}

// Arguments from a later start of the program; files are picked as at launch, and without files
// reopen shows the documents window, the tour or nothing if the overlay is up.
void AppDelegate::handleCommandLine(const QStringList &arguments)
{
    qCDebug(lcInstance).noquote() << "command line from a later start:" << arguments.join(QLatin1Char(' '));
    QStringList files;
    for (const QString &argument : arguments) {
        if (!argument.startsWith(QLatin1Char('-')))
            files.append(argument);
    }
    reopen(files);
}

void AppDelegate::buildMainMenu()
{
    m_mainMenu = new MainMenu(this);
    connect(m_mainMenu, &MainMenu::closeWindowChosen, this, &AppDelegate::closeKeyWindow);
    connect(m_mainMenu, &MainMenu::quitChosen, qApp, &QApplication::quit);
    connectDocsMenu();
}

// Each entry goes through docs(), which builds the window on first use.
void AppDelegate::connectDocsMenu()
{
    connect(m_mainMenu, &MainMenu::docsChosen, this, [this] { docs().show(); });
    connect(m_mainMenu, &MainMenu::newDocumentChosen, this, [this] {
        docs().show();
        // The window is shown before the new document is made, so it appears in it.
        docs().reader().newDocument();
    });
    connect(m_mainMenu, &MainMenu::chooseLibraryFolderChosen, this, [this] { docs().chooseLibraryFolder(); });
    connect(m_mainMenu, &MainMenu::showLibraryInFileManagerChosen, this, [this] { docs().showLibraryInFileManager(); });
    connect(m_mainMenu, &MainMenu::markdownDefaultChosen, this, [this] { makeMarkdownDefault(); });
    connect(m_mainMenu, &MainMenu::welcomeChosen, this, [this] { docs().openWelcome(); });
    connect(m_mainMenu, &MainMenu::toggleLibraryChosen, this,
            [this] { docs().reader().setShowsLibrary(!docs().reader().showsLibrary()); });
    connect(m_mainMenu, &MainMenu::toggleOutlineChosen, this,
            [this] { docs().reader().setShowsOutline(!docs().reader().showsOutline()); });
    connect(m_mainMenu, &MainMenu::exportPdfChosen, this, [this] { docs().exportPdf(); });
    connect(m_mainMenu, &MainMenu::printChosen, this, [this] { docs().printDocument(); });
    connect(m_mainMenu, &MainMenu::togglePreviewChosen, this,
            [this] { docs().reader().setPreviewing(!docs().reader().previewing()); });
    connect(m_mainMenu, &MainMenu::searchLibraryChosen, this, [this] {
        // The library is shown before the search is asked for, so the search has somewhere to
        // appear.
        docs().show();
        docs().reader().setShowsLibrary(true);
        docs().reader().requestSearch();
    });
}

// Built on first use together with the shortcut recorder, which addTour needs later.
SettingsWindow &AppDelegate::settingsWindow()
{
    if (!m_settingsWindow) {
        m_shortcutRecorder = new ShortcutRecorder(m_defaults, *m_hotKeys, this);
        m_settingsWindow = new SettingsWindow(*m_model, m_defaults, *m_trust, *m_shortcutRecorder, *m_mainMenu, this);
        connect(m_settingsWindow, &SettingsWindow::rootCreated, this, &AppDelegate::addTour);
        connect(m_settingsWindow, &SettingsWindow::tourClosed, this, [this] { session().endTourAmbience(); });
        connect(m_settingsWindow, &SettingsWindow::feedbackRequested, this, [] { Feedback::compose(); });
        connect(m_settingsWindow, &SettingsWindow::updateCheckRequested, m_updater, &Updater::checkNow);
        // Without a feed there is nothing to check.
        m_settingsWindow->setUpdatesRowVisible(m_updater->hasFeed());
        // Tied to the settings window, so the callback ends with it; the updates row hides or
        // shows as a feed address is set or cleared.
        m_defaults.onChange(SettingsKey::updateFeedURL, m_settingsWindow,
                            [this] { m_settingsWindow->setUpdatesRowVisible(m_updater->hasFeed()); });
    }
    return *m_settingsWindow;
}

// Runs each time the settings window creates its root, after the shortcut recorder exists.
void AppDelegate::addTour(WindowRoot *root)
{
    auto *tour = new TourView(*m_model, session(), *m_shortcutRecorder);
    connect(tour, &TourView::finished, root, &WindowRoot::finishTour);
    // Every showing of the tour starts at its beginning.
    const auto restartInTour = [this, tour] {
        if (m_model->mode() == AppModel::Mode::Tour)
            tour->restart();
    };
    // The tour is the context, so this connection ends when the tour is destroyed.
    connect(m_model, &AppModel::modeChanged, tour, restartInTour);
    root->setTourView(tour);
    // Also called at once, for a window that opens directly in tour mode.
    restartInTour();
    // A text committed from the practice field goes back into it.
    session().setSettingsWindow(m_settingsWindow->window());
}

// Needs both menus built; applicationDidFinishLaunching builds them first.
void AppDelegate::connectSettingsMenus()
{
    const auto showSettings = [this] { settingsWindow().show(AppModel::Mode::Settings); };
    connect(m_mainMenu, &MainMenu::settingsChosen, this, showSettings);
    connect(m_statusMenu, &StatusMenu::settingsChosen, this, showSettings);
}

void AppDelegate::buildStatusItem()
{
    m_statusMenu = new StatusMenu(QCoreApplication::applicationVersion(), this);
    // Refreshed on every opening, so the menu shows the current shortcut, trust, update, mood and
    // recent texts.
    connect(m_statusMenu, &StatusMenu::aboutToOpen, this, &AppDelegate::refreshStatusMenu);
    connect(m_statusMenu, &StatusMenu::writeChosen, this, &AppDelegate::toggle);
    connect(m_statusMenu, &StatusMenu::docsChosen, this, [this] { docs().show(); });
    connect(m_statusMenu, &StatusMenu::moodChosen, this, &AppDelegate::selectMood);
    connect(m_statusMenu, &StatusMenu::recentTextChosen, this, &AppDelegate::copyRecentText);
    connect(m_statusMenu, &StatusMenu::clearRecentChosen, this, &AppDelegate::clearRecentTexts);
    connect(m_statusMenu, &StatusMenu::accessibilityChosen, this, [this] { m_trust->requestAccess(); });
    connect(m_statusMenu, &StatusMenu::feedbackChosen, this, [] { Feedback::compose(); });
    connect(m_statusMenu, &StatusMenu::quitChosen, qApp, &QApplication::quit);
    // The tray icon shows the status menu's own menu.
    m_trayIcon = new TrayIcon(m_statusMenu->menu(), this);
}

void AppDelegate::connectUpdates()
{
    // Never over the writing surface: a find waits in the status menu.
    m_updater->mayInterrupt = [this] { return !(m_overlay && m_overlay->isVisible()); };
    connect(m_updater, &Updater::offered, this, [this](const QString &version, const QUrl &page) {
        auto *offer = new UpdateOffer(version, page);
        connect(offer, &UpdateOffer::downloadPageChosen, this, [](const QUrl &url) { QDesktopServices::openUrl(url); });
        showUpdateOffer(offer);
    });
    // An offer built without a version answers a check that found nothing newer.
    connect(m_updater, &Updater::upToDate, this, [this] { showUpdateOffer(new UpdateOffer); });
    connect(m_statusMenu, &StatusMenu::updateChosen, m_updater, &Updater::checkNow);
    // Started after the hooks are set, so no answer goes unheard.
    m_updater->start();
}

void AppDelegate::showUpdateOffer(UpdateOffer *offer)
{
    // One answer at a time: a later one replaces what is still open.
    if (m_updateOffer)
        m_updateOffer->close();
    m_updateOffer = offer;
    offer->show();
    offer->raise();
    offer->activateWindow();
}

void AppDelegate::refreshStatusMenu()
{
    // Gathers every value fresh from settings, trust and updater at each opening.
    m_statusMenu->refresh({Shortcut::selected(m_defaults), m_trust->isTrusted(), m_updater->pendingVersion(),
                           Mood::selected(m_defaults).id, LastText::recent(m_defaults),
                           LastText::isEnabled(m_defaults)});
}

void AppDelegate::selectMood(const QString &moodId)
{
    // An unknown id leaves the setting as it was; a known one writes it, and the mood callback
    // does the rest.
    if (const std::optional<Mood> mood = Mood::withId(moodId, false))
        Mood::setSelected(m_defaults, *mood);
}

void AppDelegate::copyRecentText(int index)
{
    const QStringList recent = LastText::recent(m_defaults);
    // Indices outside the list are ignored: with three recent texts, index 3 does nothing.
    if (index < 0 || index >= recent.size())
        return;
    // Copied to the clipboard only; nothing is inserted.
    QApplication::clipboard()->setText(recent.at(index));
}

void AppDelegate::clearRecentTexts()
{
    LastText::clear(m_defaults);
}

void AppDelegate::closeKeyWindow()
{
    // With no active window nothing happens.
    if (QWidget *window = QApplication::activeWindow())
        window->close();
}

bool AppDelegate::automaticUpdateChecks() const
{
    return m_updater->automaticChecks();
}

void AppDelegate::setAutomaticUpdateChecks(bool enabled)
{
    m_updater->setAutomaticChecks(enabled);
}

bool AppDelegate::isMarkdownDefault() const
{
    return m_markdownDefault->isDefault();
}

// Waits for the desktop to answer, then refreshes the model so settings show the new state.
QCoro::Task<bool> AppDelegate::makeMarkdownDefault()
{
    QPointer<AppDelegate> self(this);
    const bool isDefault = co_await m_markdownDefault->makeDefault();
    // The delegate may be gone when the wait ends; then the model is not touched, but the result
    // is still returned.
    if (self)
        m_model->refresh();
    co_return isDefault;
}
