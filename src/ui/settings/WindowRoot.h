#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;
class QStackedWidget;
class SettingsView;
class ShortcutRecorder;
class UserDefaults;

// The settings window's content: the brand header over the settings form
// or the tour, as the model's mode says. The text colour is the current
// mood's, so every control reads on the backdrop behind it.
class WindowRoot : public QWidget
{
    Q_OBJECT
public:
    WindowRoot(AppModel &model, UserDefaults &defaults, ShortcutRecorder &recorder, QWidget *parent = nullptr);

    SettingsView *settingsView() const { return m_settings; }
    // The tour's page; it calls finishTour() when it is done. Replaces an
    // earlier one.
    void setTourView(QWidget *tour);
    QWidget *tourPage() const { return m_tourPage; }
    QWidget *currentPage() const;

    // Finishing the tour counts as onboarding done; the form follows.
    void finishTour();

private:
    QWidget *makeHeader();
    void showMode();
    void applyMood();

    AppModel &m_model;
    UserDefaults &m_defaults;
    QStackedWidget *m_pages;
    SettingsView *m_settings;
    QWidget *m_tourPage;
    QPointer<QWidget> m_tour;
};
