#pragma once

#include "core/hotkey/Shortcut.h"
#include "core/moods/Mood.h"
#include <QStringList>

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class AppActions;
class UserDefaults;
class AccessibilityTrust;
class LoginItem;

// The observable mirror of every user setting. Each property signals on
// every assignment, also when the value stays the same. The settings live
// behind their owners' accessors; the model re-reads a property whenever
// the store announces one of its keys (whoever wrote it), everything in
// refresh(), and writes only through its bindings. What follows a setting
// in the running program listens to the store, not to the bindings.
class AppModel : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Tour, Settings };

    template<typename T>
    struct Binding
    {
        std::function<T()> get;
        std::function<void(const T &)> set;
    };

    AppModel(UserDefaults &defaults, LoginItem &loginItem, AccessibilityTrust &trust, QObject *parent = nullptr);

    AppActions *actions() const { return m_actions; }
    void setActions(AppActions *actions) { m_actions = actions; }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const Mood &mood() const { return m_mood; }
    QString ambienceLevelID() const { return m_ambienceLevelID; }
    QString keySoundID() const { return m_keySoundID; }
    bool dictationEnabled() const { return m_dictationEnabled; }
    bool autoUpdate() const { return m_autoUpdate; }
    bool markdownDefault() const { return m_markdownDefault; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool trusted() const { return m_trusted; }
    void setTrusted(bool trusted);
    const Shortcut &shortcut() const { return m_shortcut; }
    bool cleanupEnabled() const { return m_cleanupEnabled; }
    bool pauseMedia() const { return m_pauseMedia; }
    bool landscapes() const { return m_landscapes; }
    bool keepRecentTexts() const { return m_keepRecentTexts; }
    int recentTextCount() const { return m_recentTextCount; }
    std::optional<QString> cleanupUnavailableReason() const { return m_cleanupUnavailableReason; }
    // Follows the language model, which the model itself does not see.
    void setCleanupUnavailableReason(std::optional<QString> reason);
    QString glossaryText() const { return m_glossaryText; }
    // Assigns and stores the glossary.
    void setGlossaryText(const QString &text);
    QString practiceText() const { return m_practiceText; }
    void setPracticeText(const QString &text);

    void refresh();
    void requestAccessibility();
    void setLaunchAtLogin(bool enabled);

    Binding<QString> moodBinding();
    Binding<QString> ambienceBinding();
    Binding<QString> keySoundBinding();
    Binding<bool> dictationBinding();
    Binding<bool> cleanupBinding();
    Binding<QString> backdropBinding();
    Binding<bool> pauseMediaBinding();
    Binding<bool> keepRecentTextsBinding();
    Binding<bool> autoUpdateBinding();
    Binding<bool> launchAtLoginBinding();

Q_SIGNALS:
    void modeChanged();
    void moodChanged();
    void ambienceLevelIDChanged();
    void keySoundIDChanged();
    void dictationEnabledChanged();
    void autoUpdateChanged();
    void markdownDefaultChanged();
    void launchAtLoginChanged();
    void trustedChanged();
    void shortcutChanged();
    void cleanupEnabledChanged();
    void pauseMediaChanged();
    void landscapesChanged();
    void keepRecentTextsChanged();
    void recentTextCountChanged();
    void cleanupUnavailableReasonChanged();
    void glossaryTextChanged();
    void practiceTextChanged();

private:
    // One property: the store keys it follows (none: not kept in the store)
    // and how it is read again.
    struct Source
    {
        QStringList keys;
        void (*read)(AppModel &model);
    };
    static const QList<Source> &sources();
    void settingChanged(const QString &key);

    template<typename T>
    void assign(T &field, const T &value, void (AppModel::*changed)())
    {
        field = value;
        Q_EMIT(this->*changed)();
    }

    UserDefaults &m_defaults;
    LoginItem &m_loginItem;
    AccessibilityTrust &m_trust;
    QPointer<AppActions> m_actions;

    Mode m_mode = Mode::Settings;
    Mood m_mood;
    QString m_ambienceLevelID;
    QString m_keySoundID;
    bool m_dictationEnabled = true;
    bool m_autoUpdate = true;
    bool m_markdownDefault = false;
    bool m_launchAtLogin = false;
    bool m_trusted = false;
    Shortcut m_shortcut;
    bool m_cleanupEnabled = true;
    bool m_pauseMedia = true;
    bool m_landscapes = true;
    bool m_keepRecentTexts = true;
    int m_recentTextCount = 0;
    std::optional<QString> m_cleanupUnavailableReason;
    QString m_glossaryText;
    QString m_practiceText;
};
