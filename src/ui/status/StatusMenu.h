#pragma once

#include "core/hotkey/Shortcut.h"

#include <QObject>
#include <QStringList>
#include <optional>

class QAction;
class QMenu;

// The tray icon's menu. It holds no state of its own: every time it opens,
// the controller hands it the current state to show.
class StatusMenu : public QObject
{
    Q_OBJECT
public:
    struct State
    {
        Shortcut shortcut;
        bool trusted = false;
        std::optional<QString> pendingVersion;
        QString selectedMoodId;
        QStringList recentTexts;
        bool keepRecentTexts = true;
    };

    // `version` is shown in the first item; empty shows "?".
    explicit StatusMenu(const QString &version, QObject *parent = nullptr);
    ~StatusMenu() override;

    QMenu *menu() const { return m_menu; }
    QMenu *moodMenu() const { return m_moodMenu; }
    QMenu *recentMenu() const { return m_recentMenu; }
    QAction *writeItem() const { return m_writeItem; }
    QAction *accessItem() const { return m_accessItem; }
    QAction *updateItem() const { return m_updateItem; }
    QAction *recentItem() const { return m_recentItem; }

    void refresh(const State &state);

Q_SIGNALS:
    // Emitted before the menu shows, so the owner can call refresh().
    void aboutToOpen();
    void writeChosen();
    void docsChosen();
    void moodChosen(const QString &moodId);
    void recentTextChosen(int index);
    void clearRecentChosen();
    void settingsChosen();
    void feedbackChosen();
    void quitChosen();
    void updateChosen();
    void accessibilityChosen();

private:
    void rebuildRecent(const State &state);

    QMenu *m_menu;
    QMenu *m_moodMenu;
    QMenu *m_recentMenu;
    QAction *m_writeItem;
    QAction *m_accessItem;
    QAction *m_updateItem;
    QAction *m_recentItem;
};
