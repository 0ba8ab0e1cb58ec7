#include "AppDelegate.h"

#include "app/FocusSession.h"
#include "app/TrayIcon.h"
#include "core/app/AppModel.h"
#include "core/delivery/LastText.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/hotkey/Shortcut.h"
#include "core/log/Log.h"
#include "core/manuscript/Manuscript.h"
#include "core/moods/Mood.h"
#include "core/settings/UserDefaults.h"
#include "core/update/Updater.h"
#include "platform/delivery/TextInserter.h"
#include "platform/hotkey/HotKey.h"
#include "platform/system/ActiveWindow.h"
#include "platform/system/XTestTrust.h"
#include "platform/system/XdgAutostart.h"
#include "ui/menus/MainMenu.h"
#include "ui/overlay/FocusOverlay.h"
#include "ui/status/StatusMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

Q_LOGGING_CATEGORY(lcInstance, "quillmere.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAlert, "quillmere.alert", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHotKey, "quillmere.hotkey", QtWarningMsg)

AppDelegate::AppDelegate(QObject *parent)
    : AppActions(parent)
    , m_loginItem(std::make_unique<XdgAutostart>(QCoreApplication::applicationFilePath()))
    , m_trust(std::make_unique<XTestTrust>())
    , m_model(new AppModel(*m_loginItem, *m_trust, this))
    , m_updater(new Updater(this))
    , m_draft(Manuscript::pasteDraft())
    , m_activeWindow(new ActiveWindow(this))
    , m_textInserter(new TextInserter(*m_trust, this))
{
}

AppDelegate::~AppDelegate()
{
    // The model refers to the login item and trust query; it goes first.
    delete m_model;
}

void AppDelegate::applicationWillFinishLaunching(const QStringList &arguments)
{
    const bool loginLaunch = arguments.contains(QStringLiteral("--autostart"));
    UserDefaults &defaults = UserDefaults::standard();
    const bool relaunched = defaults.flag(QStringLiteral("RelaunchedAfterUpdate"), false);
    defaults.remove(QStringLiteral("RelaunchedAfterUpdate"));
    m_openedByUser = !loginLaunch && !relaunched;
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_model->setActions(this);
    buildMainMenu();
    buildStatusItem();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    configureDictation();
    m_updater->start();
    registerShortcutAtLaunch();
}

void AppDelegate::registerShortcutAtLaunch()
{
    const Shortcut shortcut = Shortcut::selected();
    if (registerHotKey(shortcut)) {
        qCDebug(lcHotKey).noquote() << "hot key:" << KeyDisplay::shown(shortcut.display());
        return;
    }
    // The program runs on without a shortcut; the tray menu still opens the overlay.
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Quillmere"),
                      KeyDisplay::shown(shortcut.display()) + QStringLiteral(" ist bereits belegt"), QMessageBox::Ok);
    alert.setInformativeText(QStringLiteral("Eine andere App nutzt dieses Tastenkürzel. In den Einstellungen von "
                                            "Quillmere kannst du ein anderes wählen."));
    qCDebug(lcAlert).noquote() << "alert:" << alert.text();
    alert.exec();
}

bool AppDelegate::registerHotKey(const Shortcut &shortcut)
{
    m_hotKey.reset();
    QPointer<AppDelegate> self(this);
    m_hotKey = HotKey::create(shortcut.keyCode, shortcut.carbonModifiers, [self] {
        if (self)
            self->toggle();
    });
    return bool(m_hotKey);
}

FocusSession &AppDelegate::session()
{
    if (!m_session)
        m_session = new FocusSession(overlay(), m_draft, *m_trust, *m_activeWindow, *m_textInserter, this);
    return *m_session;
}

void AppDelegate::applicationWillTerminate()
{
    if (m_overlay)
        m_overlay->saveDraft();
}

FocusOverlay &AppDelegate::overlay()
{
    if (!m_overlay) {
        m_overlay = new FocusOverlay(Mood::selected(), m_draft, this);
        wireOverlay(*m_overlay);
    }
    return *m_overlay;
}

void AppDelegate::wireOverlay(FocusOverlay &overlay)
{
    connect(&overlay, &FocusOverlay::moodChosen, this, [this](const Mood &mood) {
        Mood::setSelected(mood);
        switchOverlayMood(mood);
        setAmbienceSound(mood.sound);
        m_model->refresh();
    });
}

void AppDelegate::toggle()
{
    session().toggle();
}

void AppDelegate::handleCommandLine(const QStringList &arguments)
{
    qCDebug(lcInstance).noquote() << "command line from a later start:" << arguments.join(QLatin1Char(' '));
}

void AppDelegate::buildMainMenu()
{
    m_mainMenu = new MainMenu(this);
    connect(m_mainMenu, &MainMenu::closeWindowChosen, this, &AppDelegate::closeKeyWindow);
    connect(m_mainMenu, &MainMenu::quitChosen, qApp, &QApplication::quit);
}

void AppDelegate::buildStatusItem()
{
    m_statusMenu = new StatusMenu(QCoreApplication::applicationVersion(), this);
    connect(m_statusMenu, &StatusMenu::aboutToOpen, this, &AppDelegate::refreshStatusMenu);
    connect(m_statusMenu, &StatusMenu::writeChosen, this, &AppDelegate::toggle);
    connect(m_statusMenu, &StatusMenu::moodChosen, this, &AppDelegate::selectMood);
    connect(m_statusMenu, &StatusMenu::recentTextChosen, this, &AppDelegate::copyRecentText);
    connect(m_statusMenu, &StatusMenu::clearRecentChosen, this, &AppDelegate::clearRecentTexts);
    connect(m_statusMenu, &StatusMenu::accessibilityChosen, this, &AppDelegate::openAccessibilitySettings);
    connect(m_statusMenu, &StatusMenu::quitChosen, qApp, &QApplication::quit);
    m_trayIcon = new TrayIcon(m_statusMenu->menu(), this);
}

void AppDelegate::refreshStatusMenu()
{
    m_statusMenu->refresh({Shortcut::selected(), m_trust->isTrusted(), m_updater->pendingVersion(),
                           Mood::selected().id, LastText::recent(), LastText::isEnabled()});
}

void AppDelegate::selectMood(const QString &moodId)
{
    const std::optional<Mood> mood = Mood::withId(moodId, false);
    if (!mood)
        return;
    Mood::setSelected(*mood);
    switchOverlayMood(*mood);
    setAmbienceSound(mood->sound);
    m_model->refresh();
}

void AppDelegate::copyRecentText(int index)
{
    const QStringList recent = LastText::recent();
    if (index < 0 || index >= recent.size())
        return;
    QApplication::clipboard()->setText(recent.at(index));
}

void AppDelegate::clearRecentTexts()
{
    LastText::clear();
    m_model->refresh();
}

void AppDelegate::closeKeyWindow()
{
    if (QWidget *window = QApplication::activeWindow())
        window->close();
}

void AppDelegate::openAccessibilitySettings()
{
    const QUrl url = m_trust->settingsUrl();
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

bool AppDelegate::automaticUpdateChecks() const
{
    return m_updater->automaticChecks();
}

void AppDelegate::setAutomaticUpdateChecks(bool enabled)
{
    m_updater->setAutomaticChecks(enabled);
}

// The services below arrive with sound and the docs window; until then
// the settings that reach them only persist.
bool AppDelegate::isMarkdownDefault() const
{
    return false;
}

void AppDelegate::switchOverlayMood(const Mood &mood)
{
    if (m_overlay)
        m_overlay->switchMood(mood);
}

void AppDelegate::setAmbienceSound(const QString &)
{
}

void AppDelegate::setAmbienceVolume(float)
{
}

void AppDelegate::setAmbienceKeySound(const QString &)
{
}

bool AppDelegate::isDictationRunning() const
{
    return m_session && m_session->isDictationRunning();
}

void AppDelegate::stopDictationAnnounced()
{
    session().stopDictation(true);
}

void AppDelegate::configureDictation()
{
    session().configureDictation();
}
