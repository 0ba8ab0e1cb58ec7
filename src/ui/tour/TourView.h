#pragma once

#include "core/scenes/RandomSource.h"
#include "core/tour/TourFlow.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class AppModel;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QuietTextButton;
class ShortcutRecorder;
class TourDots;
class TourSound;
class TypewriterView;

// The onboarding tour in the settings window: each step types its words,
// then fades its controls in below them; the footer shows where the user
// is and moves on. The rules live in TourFlow; this view only shows them.
// The window calls restart() every time it shows the tour.
class TourView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int controlsTop = 26;
    static constexpr int fadeInMs = 500;

    TourView(AppModel &model, TourSound &sound, ShortcutRecorder &recorder, QWidget *parent = nullptr);

    void restart();
    TourFlow &flow() { return m_flow; }

Q_SIGNALS:
    void finished();

protected:
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeControls(TourFlow::Step step, AppModel &model, ShortcutRecorder &recorder);
    void showStep();
    void showTyped();
    void logTyped() const;
    void showCaretColor();
    void showSkipInk();

    AppModel &m_model;
    SeededRandom m_random;
    TourFlow m_flow;
    TypewriterView *m_typewriter;
    QWidget *m_controls;
    QMap<TourFlow::Step, QWidget *> m_stepControls;
    // Only while the controls are hidden or fading in.
    QPointer<QGraphicsOpacityEffect> m_fade;
    QPointer<QPropertyAnimation> m_fading;
    TourDots *m_dots;
    QuietTextButton *m_skip;
    QuietTextButton *m_main;
};
