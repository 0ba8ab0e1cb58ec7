/*
 * Drives the first-run tour: an ordered list of steps, an index into it, and a typewriter that
 * types each step's headline and text while clicks play. restart must run first to make the tour
 * active. advance and finish then move through it, and model signals about permission, shortcut
 * and practice text retype the current step. The identity string decides whether a change restarts
 * the typing or only swaps the words in place.
 */
#include "core/tour/TourFlow.h"

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/tour/TourSound.h"

namespace {

// The full order. restart drops Access when permission is already granted, so what an index points
// to depends on that choice.
const QList<TourFlow::Step> kAllSteps{TourFlow::Step::Welcome, TourFlow::Step::Mood,  TourFlow::Step::Access,
                                      TourFlow::Step::Practice, TourFlow::Step::Sound, TourFlow::Step::Done};

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}

TourFlow::TourFlow(AppModel &model, TourSound &sound, RandomSource &random, SystemVolume::Sleep sleep,
                   QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_sound(sound)
    , m_typewriter(random, std::move(sleep))
    , m_steps(kAllSteps)
{
    connect(&m_typewriter, &Typewriter::keystroke, this, [this] { m_sound.keyClick(); });
    connect(&m_typewriter, &Typewriter::finished, this, [this] { setTyped(true); });
    // Permission or shortcut changes alter the words shown, so the current step is retyped.
    connect(&m_model, &AppModel::trustedChanged, this, &TourFlow::retype);
    connect(&m_model, &AppModel::shortcutChanged, this, &TourFlow::retype);
    connect(&m_model, &AppModel::practiceTextChanged, this, &TourFlow::practiceTextChanged);
}

void TourFlow::restart()
{
    m_steps = kAllSteps;
    // Access is skipped only if permission is granted at restart; granting it later keeps the step
    // and shows the thanks copy.
    if (m_model.trusted())
        m_steps.removeOne(Step::Access);
    m_index = 0;
    m_typed = false;
    m_practiceDone = false;
    // The login choice defaults to on and is applied only by finish from Done.
    m_startAtLogin = true;
    m_active = true;
    // Recorded before typing starts, so a later retype with the same identity only swaps texts.
    m_typing = identity();
    const Copy words = copy(step());
    m_typewriter.start(words.headline, words.text);
    Q_EMIT stepChanged();
    Q_EMIT typedChanged();
    Q_EMIT startAtLoginChanged();
}

void TourFlow::stop()
{
    m_active = false;
    m_typewriter.stop();
}

void TourFlow::setStartAtLogin(bool on)
{
    if (on == m_startAtLogin)
        return;
    m_startAtLogin = on;
    Q_EMIT startAtLoginChanged();
}

TourFlow::Copy TourFlow::copy(Step step) const
{
    const QString shortcut = KeyDisplay::shown(m_model.shortcut().display());
    switch (step) {
    case Step::Welcome:
        return {QStringLiteral("Willkommen bei Quillmere."),
                QStringLiteral("Dein Shortcut für den Fokus: ein ruhiger Ort zum Schreiben – direkt über jeder App.")};
    case Step::Mood:
        return {QStringLiteral("Such dir eine Stimmung aus."),
                QStringLiteral("Schnee, Regen oder Sonne – jede mit eigenem Licht und eigenem Klang. "
                               "Wechseln kannst du jederzeit, auch mitten im Satz.")};
    case Step::Access:
        if (m_model.trusted())
            return {QStringLiteral("Danke."),
                    QStringLiteral("Quillmere kann deinen Text jetzt direkt dort einsetzen, wo du gerade schreibst.")};
        return {QStringLiteral("Eine Erlaubnis noch."),
                QStringLiteral("Damit dein Text genau dort landet, wo du gerade schreibst, braucht Quillmere Zugriff "
                               "auf die Bedienungshilfen. Was du schreibst, bleibt dabei auf deinem Computer.")};
    case Step::Practice:
        if (m_practiceDone)
            return {QStringLiteral("Genau so."),
                    QStringLiteral("Das klappt in jeder App: in Mails, Nachrichten, Notizen, im Browser. "
                                   "Und mit :herz oder :sonne kommen Emojis dazu.")};
        return {QStringLiteral("Probier es aus."),
                QStringLiteral("Klick ins Feld unten und drück ") + shortcut
                    + QStringLiteral(". Schreib ein paar Worte und setz sie mit ")
                    + KeyDisplay::shown(QStringLiteral("⌘↩")) + QStringLiteral(" ein.")};
    case Step::Sound:
        return {QStringLiteral("Leise Geräusche helfen beim Ankommen."),
                QStringLiteral("Stell sie so ein, wie es dir guttut – laufende Videos und Musik halten so lange an. "
                               "Mit ")
                    + KeyDisplay::shown(QStringLiteral("⌘D"))
                    + QStringLiteral(" kannst du auch diktieren: Erkennen und Glätten passieren auf deinem Computer.")};
    case Step::Done:
        return {QStringLiteral("Das war's."),
                QStringLiteral("Wann immer du in Ruhe schreiben willst: ") + shortcut
                    + QStringLiteral(". Quillmere wartet oben in der Menüleiste.")};
    }
    return {};
}

QString TourFlow::identity() const
{
    // At index 3 after practice, off the Access step, this gives "3-true-false". Granting
    // permission while on Access flips the last part, so the new copy is typed afresh.
    return QString::number(m_index) + QLatin1Char('-') + yesNo(m_practiceDone) + QLatin1Char('-')
        + yesNo(step() == Step::Access && m_model.trusted());
}

QString TourFlow::mainButtonTitle() const
{
    if (step() == Step::Welcome)
        return QStringLiteral("Los geht's");
    return step() == Step::Done ? QStringLiteral("Fertig") : QStringLiteral("Weiter");
}

void TourFlow::advance()
{
    // Ignored once stopped, so a late click after finish does nothing.
    if (!m_active)
        return;
    // On Done the main button ends the tour instead of stepping past the list's end.
    if (step() == Step::Done) {
        finish();
        return;
    }
    ++m_index;
    setTyped(false);
    // Ambience starts on entering Mood and is ended by finish.
    if (step() == Step::Mood)
        m_sound.beginTourAmbience();
    retype();
    Q_EMIT stepChanged();
}

void TourFlow::finish()
{
    if (!m_active)
        return;
    // stop clears m_active first, so later finish or advance calls return early.
    stop();
    // The login choice is written only when the tour ends on Done and it differs from the model;
    // leaving earlier discards it.
    if (step() == Step::Done && m_startAtLogin != m_model.launchAtLogin())
        m_model.setLaunchAtLogin(m_startAtLogin);
    m_sound.endTourAmbience();
    Q_EMIT finished();
}

void TourFlow::setTyped(bool typed)
{
    if (typed == m_typed)
        return;
    m_typed = typed;
    Q_EMIT typedChanged();
}

void TourFlow::practiceTextChanged()
{
    // Only the first non-blank practice text counts; later edits leave the copy alone.
    if (!m_active || m_practiceDone || m_model.practiceText().trimmed().isEmpty())
        return;
    setTyped(false);
    // m_practiceDone is part of the identity, so retype starts typing the praise copy anew.
    m_practiceDone = true;
    retype();
}

void TourFlow::retype()
{
    if (!m_active)
        return;
    const Copy words = copy(step());
    // With the same identity, as after a shortcut change, the texts are swapped without
    // restarting; a new identity restarts the typing.
    if (identity() == m_typing) {
        m_typewriter.setTexts(words.headline, words.text);
        return;
    }
    m_typing = identity();
    m_typewriter.start(words.headline, words.text);
}
