#pragma once

#include <QWidget>

class AppModel;
class CheckedLabel;
class QLabel;
class QLineEdit;
class QuietTextButton;
class SettingsCard;
class ShortcutRecorder;
class ToggleSwitch;
class UserDefaults;

// The settings form: the heading, the glass card with one row per setting
// and the footer with the keys of the overlay. Every control writes through
// the model's bindings at once; there is nothing to apply. What the form
// cannot do itself (feedback mail, update check) it asks for by signal.
// The whole form scrolls when the window is too short for it.
class SettingsView : public QWidget
{
    Q_OBJECT
public:
    SettingsView(AppModel &model, UserDefaults &defaults, ShortcutRecorder &recorder, QWidget *parent = nullptr);

    // Without an update feed there is nothing to look for.
    void setUpdatesRowVisible(bool visible);

Q_SIGNALS:
    void feedbackRequested();
    void updateCheckRequested();

private:
    QWidget *makeHeading();
    SettingsCard *makeCard(ShortcutRecorder &recorder);
    QWidget *makeFooter();
    void addSmoothingRow(SettingsCard *card);
    void addAccessRow(SettingsCard *card);
    void addRecentTextsRow(SettingsCard *card);
    void addMarkdownRow(SettingsCard *card);
    void showBackdropDetail();
    void showSmoothing();
    void showAccess();
    void showRecentTexts();
    void showMarkdownDefault();
    void showFooter();

    AppModel &m_model;
    UserDefaults &m_defaults;
    QLabel *m_backdropDetail = nullptr;
    QLabel *m_smoothingDetail = nullptr;
    ToggleSwitch *m_smoothingSwitch = nullptr;
    QLineEdit *m_glossary = nullptr;
    CheckedLabel *m_accessAllowed = nullptr;
    QuietTextButton *m_accessButton = nullptr;
    QuietTextButton *m_clearRecent = nullptr;
    CheckedLabel *m_markdownDefault = nullptr;
    QuietTextButton *m_markdownButton = nullptr;
    QWidget *m_updatesRow = nullptr;
    QLabel *m_footer = nullptr;
};
