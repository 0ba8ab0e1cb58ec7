#pragma once

#include "core/sound/SystemVolume.h"
#include "core/tour/Typewriter.h"

#include <QList>
#include <QObject>
#include <QString>

class AppModel;
class RandomSource;
class TourSound;

// The onboarding tour without its widgets: which steps this showing has,
// where the user is, what each step types and when the typing starts over,
// and what finishing changes. The view shows copy() through typewriter()
// and a step's controls once typed() is true.
class TourFlow : public QObject
{
    Q_OBJECT
public:
    enum class Step { Welcome, Mood, Access, Practice, Sound, Done };

    struct Copy
    {
        QString headline;
        QString text;
        friend bool operator==(const Copy &, const Copy &) = default;
    };

    TourFlow(AppModel &model, TourSound &sound, RandomSource &random,
             SystemVolume::Sleep sleep = SystemVolume::sleepOnTimer, QObject *parent = nullptr);

    // Fresh state for a new showing (the access step only while access is
    // missing), and the first step starts typing.
    void restart();
    // The tour left the screen: the typing stops and the flow ignores the
    // model until the next restart().
    void stop();

    const QList<Step> &steps() const { return m_steps; }
    int index() const { return m_index; }
    Step step() const { return m_steps.at(m_index); }
    bool typed() const { return m_typed; }
    bool practiceDone() const { return m_practiceDone; }
    bool startAtLogin() const { return m_startAtLogin; }
    void setStartAtLogin(bool on);

    // A step's headline and sentence as they read now.
    Copy copy(Step step) const;
    // Typing starts over whenever this changes: a new step, the practice
    // text's arrival, access granted on the access step.
    QString identity() const;
    Typewriter &typewriter() { return m_typewriter; }

    QString mainButtonTitle() const;
    bool canSkip() const { return step() != Step::Done; }

    // The main button: the next step, or the end on the last one.
    void advance();
    // Ends the tour once; only the last step's switch touches the login
    // item.
    void finish();

Q_SIGNALS:
    void stepChanged();
    void typedChanged();
    void startAtLoginChanged();
    void finished();

private:
    void setTyped(bool typed);
    void practiceTextChanged();
    // Starts the typing over when the identity changed, otherwise only
    // brings the words up to date.
    void retype();

    AppModel &m_model;
    TourSound &m_sound;
    Typewriter m_typewriter;
    QList<Step> m_steps;
    int m_index = 0;
    bool m_typed = false;
    bool m_practiceDone = false;
    bool m_startAtLogin = true;
    // Between restart() and stop() or finish().
    bool m_active = false;
    QString m_typing; // the identity being typed
};
