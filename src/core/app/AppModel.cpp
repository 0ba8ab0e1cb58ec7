#include "AppModel.h"

#include "core/app/AppActions.h"
#include "core/delivery/LastText.h"
#include "core/dictation/DictationCleanup.h"
#include "core/dictation/DictationSetting.h"
#include "core/log/Log.h"
#include "core/media/MediaPause.h"
#include "core/system/AccessibilityTrust.h"
#include "core/system/LoginItem.h"

#include <QDesktopServices>

AppModel::AppModel(LoginItem &loginItem, AccessibilityTrust &trust, QObject *parent)
    : QObject(parent)
    , m_loginItem(loginItem)
    , m_trust(trust)
    , m_mood(Mood::selected())
    , m_ambienceLevelID(AmbienceLevel::selected().id)
    , m_keySoundID(KeySound::selected())
    , m_dictationEnabled(DictationSetting::isEnabled())
    , m_launchAtLogin(loginItem.isEnabled())
    , m_trusted(trust.isTrusted())
    , m_shortcut(Shortcut::selected())
    , m_cleanupEnabled(DictationCleanup::isEnabled())
    , m_pauseMedia(MediaPause::isEnabled())
    , m_landscapes(Landscape::isEnabled())
    , m_keepRecentTexts(LastText::isEnabled())
    , m_recentTextCount(int(LastText::recent().size()))
    , m_cleanupUnavailableReason(DictationCleanup::unavailableReason())
    , m_glossaryText(DictationCleanup::glossaryText())
{
}

void AppModel::setMode(Mode mode)
{
    assign(m_mode, mode, &AppModel::modeChanged);
}

void AppModel::setTrusted(bool trusted)
{
    assign(m_trusted, trusted, &AppModel::trustedChanged);
}

void AppModel::setGlossaryText(const QString &text)
{
    assign(m_glossaryText, text, &AppModel::glossaryTextChanged);
    DictationCleanup::setGlossaryText(m_glossaryText);
}

void AppModel::setPracticeText(const QString &text)
{
    assign(m_practiceText, text, &AppModel::practiceTextChanged);
}

void AppModel::refresh()
{
    assign(m_mood, Mood::selected(), &AppModel::moodChanged);
    assign(m_ambienceLevelID, AmbienceLevel::selected().id, &AppModel::ambienceLevelIDChanged);
    assign(m_keySoundID, KeySound::selected(), &AppModel::keySoundIDChanged);
    assign(m_dictationEnabled, DictationSetting::isEnabled(), &AppModel::dictationEnabledChanged);
    assign(m_autoUpdate, m_actions ? m_actions->automaticUpdateChecks() : true, &AppModel::autoUpdateChanged);
    assign(m_markdownDefault, m_actions ? m_actions->isMarkdownDefault() : false, &AppModel::markdownDefaultChanged);
    assign(m_launchAtLogin, m_loginItem.isEnabled(), &AppModel::launchAtLoginChanged);
    assign(m_trusted, m_trust.isTrusted(), &AppModel::trustedChanged);
    assign(m_shortcut, Shortcut::selected(), &AppModel::shortcutChanged);
    assign(m_cleanupEnabled, DictationCleanup::isEnabled(), &AppModel::cleanupEnabledChanged);
    assign(m_pauseMedia, MediaPause::isEnabled(), &AppModel::pauseMediaChanged);
    assign(m_landscapes, Landscape::isEnabled(), &AppModel::landscapesChanged);
    assign(m_keepRecentTexts, LastText::isEnabled(), &AppModel::keepRecentTextsChanged);
    assign(m_recentTextCount, int(LastText::recent().size()), &AppModel::recentTextCountChanged);
    assign(m_cleanupUnavailableReason, DictationCleanup::unavailableReason(),
           &AppModel::cleanupUnavailableReasonChanged);
}

void AppModel::requestAccessibility()
{
    const QUrl url = m_trust.settingsUrl();
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void AppModel::setLaunchAtLogin(bool enabled)
{
    QString error;
    if (!m_loginItem.setEnabled(enabled, &error))
        Log::line(QStringLiteral("login item change failed: %1").arg(error));
    refresh();
}

AppModel::Binding<QString> AppModel::moodBinding()
{
    return {[this] { return m_mood.id; },
            [this](const QString &id) {
                const std::optional<Mood> mood = Mood::withId(id, false);
                if (!mood || !m_actions)
                    return;
                Mood::setSelected(*mood);
                m_actions->switchOverlayMood(*mood);
                m_actions->setAmbienceSound(mood->sound);
                refresh();
            }};
}

AppModel::Binding<QString> AppModel::ambienceBinding()
{
    return {[this] { return m_ambienceLevelID; },
            [this](const QString &id) {
                const QList<AmbienceLevel> &levels = AmbienceLevel::all();
                const auto level = std::find_if(levels.begin(), levels.end(),
                                                [&](const AmbienceLevel &l) { return l.id == id; });
                if (level == levels.end() || !m_actions)
                    return;
                AmbienceLevel::setSelected(*level);
                m_actions->setAmbienceVolume(level->volume);
                refresh();
            }};
}

AppModel::Binding<QString> AppModel::keySoundBinding()
{
    return {[this] { return m_keySoundID; },
            [this](const QString &id) {
                if (!m_actions)
                    return;
                KeySound::setSelected(id);
                m_actions->setAmbienceKeySound(id);
                refresh();
            }};
}

AppModel::Binding<bool> AppModel::dictationBinding()
{
    return {[this] { return m_dictationEnabled; },
            [this](const bool &enabled) {
                if (!m_actions)
                    return;
                DictationSetting::setEnabled(enabled);
                if (!enabled && m_actions->isDictationRunning())
                    m_actions->stopDictationAnnounced();
                m_actions->configureDictation();
                refresh();
            }};
}

AppModel::Binding<bool> AppModel::cleanupBinding()
{
    return {[this] { return m_cleanupEnabled; },
            [this](const bool &enabled) {
                DictationCleanup::setEnabled(enabled);
                refresh();
            }};
}

AppModel::Binding<QString> AppModel::backdropBinding()
{
    return {[this] { return m_landscapes ? QStringLiteral("landscape") : QStringLiteral("frosted"); },
            [this](const QString &value) {
                Landscape::setEnabled(value == QLatin1String("landscape"));
                refresh();
            }};
}

AppModel::Binding<bool> AppModel::pauseMediaBinding()
{
    return {[this] { return m_pauseMedia; },
            [this](const bool &enabled) {
                MediaPause::setEnabled(enabled);
                refresh();
            }};
}

AppModel::Binding<bool> AppModel::keepRecentTextsBinding()
{
    return {[this] { return m_keepRecentTexts; },
            [this](const bool &enabled) {
                LastText::setEnabled(enabled);
                refresh();
            }};
}

AppModel::Binding<bool> AppModel::autoUpdateBinding()
{
    return {[this] { return m_autoUpdate; },
            [this](const bool &enabled) {
                if (!m_actions)
                    return;
                m_actions->setAutomaticUpdateChecks(enabled);
                refresh();
            }};
}

AppModel::Binding<bool> AppModel::launchAtLoginBinding()
{
    return {[this] { return m_launchAtLogin; }, [this](const bool &enabled) { setLaunchAtLogin(enabled); }};
}
