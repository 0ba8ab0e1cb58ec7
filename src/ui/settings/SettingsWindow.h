#pragma once

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

class AccessibilityTrust;
class MainMenu;
class ShortcutRecorder;
class UserDefaults;
class WindowRoot;

// The program's one small window, made on its first showing and only
// hidden when closed: the settings form or the tour over the current
// mood's backdrop, with the menu bar. While it shows, it asks once per
// interval whether keystrokes may be posted, so a permission granted
// elsewhere shows without reopening it.
class SettingsWindow : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize kSize{760, 850};
    static constexpr int kTrustPollMs = 1000;
    // Beyond the title bar: the window manager's frame edges.
    static constexpr int kFrameAllowance = 12;

    // The window's size on a screen with room for `available`: as
    // designed, unless the screen is smaller.
    static QSize fittedSize(const QSize &available);

    SettingsWindow(AppModel &model, UserDefaults &defaults, const AccessibilityTrust &trust,
                   ShortcutRecorder &recorder, const MainMenu &menu, QObject *parent = nullptr);
    ~SettingsWindow() override;

    // None before the first showing.
    QWidget *window() const { return m_window.data(); }
    WindowRoot *root() const { return m_root; }
    // Where the backdrops live, bottom to top.
    QWidget *stage() const { return m_stage; }

    void show(AppModel::Mode mode);
    // Makes the window without showing it, so that its landscape is painted
    // by the time it shows.
    void prepare();
    void setTrustPollInterval(int milliseconds);
    bool isPollingTrust() const { return m_trustTimer.isActive(); }
    // The form's "Updates" row; hidden without an update feed.
    void setUpdatesRowVisible(bool visible);

Q_SIGNALS:
    // The window's content was just made; the tour's page can be filled.
    void rootCreated(WindowRoot *root);
    // The window was closed while it showed the tour.
    void tourClosed();
    void feedbackRequested();
    void updateCheckRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWindow();
    void showBackdrop();
    void followMood();
    void pollTrust();
    void windowWillClose();

    AppModel &m_model;
    UserDefaults &m_defaults;
    const AccessibilityTrust &m_trust;
    ShortcutRecorder &m_recorder;
    const MainMenu &m_menu;
    QPointer<QWidget> m_window;
    QWidget *m_stage = nullptr;
    WindowRoot *m_root = nullptr;
    // What the newest backdrop shows, so repeated announcements fade nothing.
    QString m_backdropMood;
    bool m_backdropLandscapes = true;
    bool m_updatesRowVisible = true;
    QTimer m_trustTimer;
};
