/*
 * Mirrors the settings into observable properties: a static table pairs each property with the
 * store keys it follows and a reader, refresh() runs every reader in order, and settingChanged()
 * runs only those listening to the changed key. Bindings hand views a getter over the mirrored
 * field and a setter that writes only the store or the controller's actions, so the field changes
 * when the store's change signal comes back. Several setters do nothing until actions are set.
 */
#include "AppModel.h"

#include "core/app/AppActions.h"
#include "core/delivery/LastText.h"
#include "core/dictation/DictationCleanup.h"
#include "core/dictation/DictationSetting.h"
#include "core/log/Log.h"
#include "core/media/MediaPause.h"
#include "core/moods/AmbienceLevel.h"
#include "core/moods/KeySound.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/system/AccessibilityTrust.h"
#include "core/system/LoginItem.h"

AppModel::AppModel(UserDefaults &defaults, LoginItem &loginItem, AccessibilityTrust &trust, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_loginItem(loginItem)
    , m_trust(trust)
    , m_cleanupUnavailableReason(DictationCleanup::unavailableReason(LanguageModel::Availability::NotSetUp))
    , m_glossaryText(DictationCleanup::glossaryText(defaults))
{
    // Without the controller yet, this reads the initial values.
    refresh();
    // Every store write, from this model or from anywhere else, comes back through here.
    connect(&m_defaults, &UserDefaults::changed, this, &AppModel::settingChanged);
}

// In the order refresh() assigns them.
const QList<AppModel::Source> &AppModel::sources()
{
    namespace Key = SettingsKey;
    // Built once on the first call; captureless lambdas convert to the plain read pointers, and
    // entries with an empty key list are read only by refresh(), never by a store change.
    static const QList<Source> list{
        {{Key::mood}, [](AppModel &m) { m.assign(m.m_mood, Mood::selected(m.m_defaults), &AppModel::moodChanged); }},
        {{Key::ambienceLevel},
         [](AppModel &m) {
             m.assign(m.m_ambienceLevelID, AmbienceLevel::selected(m.m_defaults).id, &AppModel::ambienceLevelIDChanged);
         }},
        {{Key::keySound},
         [](AppModel &m) { m.assign(m.m_keySoundID, KeySound::selected(m.m_defaults), &AppModel::keySoundIDChanged); }},
        {{Key::dictationEnabled},
         [](AppModel &m) {
             m.assign(m.m_dictationEnabled, DictationSetting::isEnabled(m.m_defaults), &AppModel::dictationEnabledChanged);
         }},
        {{Key::updateAutomaticChecks},
         [](AppModel &m) {
             // Without actions, automatic update checks read as on.
             m.assign(m.m_autoUpdate, m.m_actions ? m.m_actions->automaticUpdateChecks() : true,
                      &AppModel::autoUpdateChanged);
         }},
        {{},
         [](AppModel &m) {
             // No store key follows this, so only refresh() updates it; without actions it reads
             // false.
             m.assign(m.m_markdownDefault, m.m_actions ? m.m_actions->isMarkdownDefault() : false,
                      &AppModel::markdownDefaultChanged);
         }},
        {{}, [](AppModel &m) { m.assign(m.m_launchAtLogin, m.m_loginItem.isEnabled(), &AppModel::launchAtLoginChanged); }},
        {{}, [](AppModel &m) { m.assign(m.m_trusted, m.m_trust.isTrusted(), &AppModel::trustedChanged); }},
        {{Key::shortcut},
         [](AppModel &m) { m.assign(m.m_shortcut, Shortcut::selected(m.m_defaults), &AppModel::shortcutChanged); }},
        {{Key::dictationCleanup},
         [](AppModel &m) {
             m.assign(m.m_cleanupEnabled, DictationCleanup::isEnabled(m.m_defaults), &AppModel::cleanupEnabledChanged);
         }},
        {{Key::pauseMedia},
         [](AppModel &m) { m.assign(m.m_pauseMedia, MediaPause::isEnabled(m.m_defaults), &AppModel::pauseMediaChanged); }},
        {{Key::landscapes},
         [](AppModel &m) { m.assign(m.m_landscapes, Landscape::isEnabled(m.m_defaults), &AppModel::landscapesChanged); }},
        {{Key::keepRecentTexts},
         [](AppModel &m) {
             m.assign(m.m_keepRecentTexts, LastText::isEnabled(m.m_defaults), &AppModel::keepRecentTextsChanged);
         }},
        {{Key::recentTexts, Key::lastText},
         [](AppModel &m) {
             // Either key re-reads the count; the list's size is cast to int.
             m.assign(m.m_recentTextCount, int(LastText::recent(m.m_defaults).size()), &AppModel::recentTextCountChanged);
         }},
    };
    return list;
}

void AppModel::refresh()
{
    for (const Source &source : sources())
        source.read(*this);
}

void AppModel::settingChanged(const QString &key)
{
    for (const Source &source : sources()) {
        // A key listed by several sources re-reads each of them; a key no source lists is ignored.
        if (source.keys.contains(key))
            source.read(*this);
    }
}

void AppModel::setMode(Mode mode)
{
    assign(m_mode, mode, &AppModel::modeChanged);
}

void AppModel::setTrusted(bool trusted)
{
    // Sets the field directly; the next refresh() replaces it with what the trust object reports.
    assign(m_trusted, trusted, &AppModel::trustedChanged);
}

void AppModel::setCleanupUnavailableReason(std::optional<QString> reason)
{
    assign(m_cleanupUnavailableReason, reason, &AppModel::cleanupUnavailableReasonChanged);
}

void AppModel::setGlossaryText(const QString &text)
{
    assign(m_glossaryText, text, &AppModel::glossaryTextChanged);
    // The glossary has no source entry, so this store write is never read back; the field here is
    // its only mirror.
    DictationCleanup::setGlossaryText(m_defaults, m_glossaryText);
}

void AppModel::setPracticeText(const QString &text)
{
    assign(m_practiceText, text, &AppModel::practiceTextChanged);
}

void AppModel::requestAccessibility()
{
    m_trust.requestAccess();
}

void AppModel::setLaunchAtLogin(bool enabled)
{
    QString error;
    // A failed change is logged and the model is re-read anyway, so launchAtLogin shows the login
    // item's real state, for example still false after a refused enable.
    if (!m_loginItem.setEnabled(enabled, &error))
        Log::line(QStringLiteral("login item change failed: %1").arg(error));
    refresh();
}

// The setters only write the store: the model, the overlay, the ambience
// and dictation follow the setting from there.

AppModel::Binding<QString> AppModel::moodBinding()
{
    return {[this] { return m_mood.id; },
            [this](const QString &id) {
                // An id with no matching mood, or no actions yet, leaves the store unchanged.
                const std::optional<Mood> mood = Mood::withId(id, false);
                if (mood && m_actions)
                    Mood::setSelected(m_defaults, *mood);
            }};
}

AppModel::Binding<QString> AppModel::ambienceBinding()
{
    return {[this] { return m_ambienceLevelID; },
            [this](const QString &id) {
                const std::optional<AmbienceLevel> level = AmbienceLevel::withId(id);
                if (level && m_actions)
                    AmbienceLevel::setSelected(m_defaults, *level);
            }};
}

AppModel::Binding<QString> AppModel::keySoundBinding()
{
    return {[this] { return m_keySoundID; },
            [this](const QString &id) {
                // The id goes to the store unchecked, unlike the mood and ambience ids.
                if (m_actions)
                    KeySound::setSelected(m_defaults, id);
            }};
}

AppModel::Binding<bool> AppModel::dictationBinding()
{
    return {[this] { return m_dictationEnabled; },
            [this](const bool &enabled) {
                // Like the mood, ambience and key sound setters, this writes nothing until actions
                // are set.
                if (m_actions)
                    DictationSetting::setEnabled(m_defaults, enabled);
            }};
}

AppModel::Binding<bool> AppModel::cleanupBinding()
{
    // The cleanup, backdrop, media and recent-text setters write even without actions.
    return {[this] { return m_cleanupEnabled; },
            [this](const bool &enabled) { DictationCleanup::setEnabled(m_defaults, enabled); }};
}

AppModel::Binding<QString> AppModel::backdropBinding()
{
    // The string maps onto the landscapes flag: "landscape" reads from and stores true, while any
    // other value set, such as "frosted", stores false.
    return {[this] { return m_landscapes ? QStringLiteral("landscape") : QStringLiteral("frosted"); },
            [this](const QString &value) { Landscape::setEnabled(m_defaults, value == QLatin1String("landscape")); }};
}

AppModel::Binding<bool> AppModel::pauseMediaBinding()
{
    return {[this] { return m_pauseMedia; },
            [this](const bool &enabled) { MediaPause::setEnabled(m_defaults, enabled); }};
}

AppModel::Binding<bool> AppModel::keepRecentTextsBinding()
{
    return {[this] { return m_keepRecentTexts; },
            [this](const bool &enabled) { LastText::setEnabled(m_defaults, enabled); }};
}

AppModel::Binding<bool> AppModel::autoUpdateBinding()
{
    return {[this] { return m_autoUpdate; },
            [this](const bool &enabled) {
                // The controller keeps this setting; the autoUpdate field follows only when the
                // store announces its key or refresh() runs.
                if (m_actions)
                    m_actions->setAutomaticUpdateChecks(enabled);
            }};
}

AppModel::Binding<bool> AppModel::launchAtLoginBinding()
{
    // Goes through setLaunchAtLogin, whose refresh() re-reads every property, not only this one.
    return {[this] { return m_launchAtLogin; }, [this](const bool &enabled) { setLaunchAtLogin(enabled); }};
}
