/*
 * Hosts the tour: a TypewriterView for the flow's words, a controls area with one widget per step
 * where only the current one shows, and a footer with dots, a skip button and a main button.
 * TourFlow drives it all: stepChanged swaps the controls and updates the dots, skip and main
 * title; typedChanged enables the controls and fades them in. The caret colour follows the mood
 * and the desktop appearance, and a hide that is not spontaneous stops the flow.
 */
#include "TourView.h"

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/moods/Mood.h"
#include "platform/system/DesktopAppearance.h"
#include "ui/docs/QuietTextButton.h"
#include "ui/settings/MoodPicker.h"
#include "ui/settings/SoundControls.h"
#include "ui/settings/ToggleSwitch.h"
#include "ui/style/WithAlpha.h"
#include "ui/tour/AccessRow.h"
#include "ui/tour/PracticePanel.h"
#include "ui/tour/TourDots.h"
#include "ui/tour/TypewriterView.h"

#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTour, "quillmere.tour", QtWarningMsg)

namespace {

constexpr int kFooterSpacing = 10;
constexpr qreal kSkipOpacity = 0.6;

}

TourView::TourView(AppModel &model, TourSound &sound, ShortcutRecorder &recorder, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_flow(model, sound, m_random)
    , m_typewriter(new TypewriterView(m_flow.typewriter(), this))
    , m_controls(new QWidget(this))
    , m_dots(new TourDots(this))
    , m_skip(new QuietTextButton(QStringLiteral("Überspringen"), 12, 28, false, this))
    , m_main(new QuietTextButton(m_flow.mainButtonTitle(), 16, 28, true, this))
{
    setObjectName(QStringLiteral("tourView"));
    m_controls->setObjectName(QStringLiteral("tourControls"));
    auto *controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, controlsTop, 0, 0);
    // Welcome gets no controls widget, so during that step every widget in the area is hidden.
    for (const TourFlow::Step step : {TourFlow::Step::Mood, TourFlow::Step::Access, TourFlow::Step::Practice,
                                      TourFlow::Step::Sound, TourFlow::Step::Done}) {
        QWidget *widget = makeControls(step, model, recorder);
        widget->hide();
        controls->addWidget(widget, 0, Qt::AlignLeft);
        m_stepControls.insert(step, widget);
    }

    m_skip->setObjectName(QStringLiteral("skipButton"));
    m_main->setObjectName(QStringLiteral("mainButton"));
    // Skip ends the tour at once, and the main button moves it one step on.
    connect(m_skip, &QAbstractButton::clicked, &m_flow, &TourFlow::finish);
    connect(m_main, &QAbstractButton::clicked, &m_flow, &TourFlow::advance);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(kFooterSpacing);
    footer->addWidget(m_dots);
    footer->addStretch();
    footer->addWidget(m_skip);
    footer->addWidget(m_main);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 24, 40, 28);
    column->setSpacing(0);
    column->addWidget(m_typewriter);
    column->addWidget(m_controls);
    column->addStretch();
    column->addLayout(footer);

    connect(&m_flow, &TourFlow::stepChanged, this, &TourView::showStep);
    connect(&m_flow, &TourFlow::typedChanged, this, &TourView::showTyped);
    connect(&m_flow, &TourFlow::finished, this, &TourView::finished);
    connect(&model, &AppModel::moodChanged, this, &TourView::showCaretColor);
    connect(&DesktopAppearance::instance(), &DesktopAppearance::changed, this, &TourView::showCaretColor);
    // Each view is filled once here, before any signal from the flow or model arrives.
    showCaretColor();
    showSkipInk();
    showStep();
    showTyped();
}

void TourView::restart()
{
    m_flow.restart();
}

void TourView::hideEvent(QHideEvent *event)
{
    // Closed, not minimised: the typing and its clicks end with the window.
    if (!event->spontaneous())
        m_flow.stop();
    QWidget::hideEvent(event);
}

QWidget *TourView::makeControls(TourFlow::Step step, AppModel &model, ShortcutRecorder &recorder)
{
    switch (step) {
    case TourFlow::Step::Mood: {
        auto *picker = new MoodPicker(model, true, m_controls);
        picker->setObjectName(QStringLiteral("tourMoodPicker"));
        return picker;
    }
    case TourFlow::Step::Access:
        return new AccessRow(model, m_controls);
    case TourFlow::Step::Practice:
        return new PracticePanel(model, recorder, m_controls);
    case TourFlow::Step::Sound: {
        auto *sound = new SoundControls(model, m_controls);
        sound->setObjectName(QStringLiteral("tourSoundControls"));
        return sound;
    }
    case TourFlow::Step::Done: {
        auto *atLogin = new ToggleSwitch(QStringLiteral("Beim Anmelden starten"), m_controls);
        atLogin->setObjectName(QStringLiteral("startAtLoginSwitch"));
        // clicked is emitted only on user clicks and not by setChecked, so the flow's change shown
        // back in the switch does not set it again.
        connect(atLogin, &QAbstractButton::clicked, &m_flow, &TourFlow::setStartAtLogin);
        connect(&m_flow, &TourFlow::startAtLoginChanged, atLogin,
                [this, atLogin] { atLogin->setChecked(m_flow.startAtLogin()); });
        atLogin->setChecked(m_flow.startAtLogin());
        return atLogin;
    }
    case TourFlow::Step::Welcome:
        break;
    }
    // Reached only for Welcome, which the constructor never asks for; an empty widget keeps the
    // return non-null.
    return new QWidget(m_controls);
}

void TourView::showStep()
{
    const TourFlow::Step step = m_flow.step();
    for (auto it = m_stepControls.cbegin(); it != m_stepControls.cend(); ++it)
        it.value()->setVisible(it.key() == step);
    m_dots->setSteps(int(m_flow.steps().size()), m_flow.index());
    m_skip->setVisible(m_flow.canSkip());
    m_main->setText(m_flow.mainButtonTitle());
    // A fixed size made from the new title keeps the button fitted to each step's wording.
    m_main->setFixedSize(m_main->sizeHint());
}

void TourView::showTyped()
{
    // Hidden controls keep their room, so the words above never move.
    const bool typed = m_flow.typed();
    // The controls stay disabled and invisible until the words above them are typed, so they can't
    // be used too early.
    m_controls->setEnabled(typed);
    if (!typed) {
        // Stopping ends the running fade, which was started with DeleteWhenStopped and so deletes
        // itself.
        if (m_fading)
            m_fading->stop(); // deleted later
        m_fading = nullptr;
        // The effect is made here when missing and removed once the fade has finished, so it may
        // need creating again.
        if (!m_fade) {
            m_fade = new QGraphicsOpacityEffect(m_controls);
            m_controls->setGraphicsEffect(m_fade);
        }
        m_fade->setOpacity(0);
        return;
    }
    // A fade starts only while an effect exists and none is running; without an effect the
    // controls are already fully shown.
    if (m_fade && !m_fading) {
        m_fading = new QPropertyAnimation(m_fade, "opacity", m_controls);
        m_fading->setDuration(fadeInMs);
        m_fading->setEasingCurve(QEasingCurve::OutCubic);
        m_fading->setEndValue(1.0);
        // Shown fully, the controls are drawn directly again.
        connect(m_fading, &QPropertyAnimation::finished, m_controls,
                [this] {
                    // Checked again because the flow may have gone back to untyped before this
                    // queued call runs; then the effect stays.
                    if (m_flow.typed())
                        m_controls->setGraphicsEffect(nullptr);
                },
                Qt::QueuedConnection);
        m_fading->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The practice field gets focus once its step is typed, ready to be written in.
    if (m_flow.step() == TourFlow::Step::Practice)
        static_cast<PracticePanel *>(m_stepControls.value(TourFlow::Step::Practice))->field()->setFocus();
    logTyped();
}

void TourView::logTyped() const
{
    if (!lcTour().isDebugEnabled())
        return;
    // Where the controls are, for those who drive the window from outside.
    QStringList places;
    const auto place = [&](const QString &name, const QWidget *widget) {
        if (!widget || !widget->isVisible())
            return;
        // Centres are given in window coordinates so they match clicks made on the window.
        const QPoint centre = widget->mapTo(window(), widget->rect().center());
        places << QStringLiteral("%1 (%2,%3)").arg(name).arg(centre.x()).arg(centre.y());
    };
    place(QStringLiteral("main"), m_main);
    place(QStringLiteral("skip"), m_skip);
    // These controls are found by object name among all the step widgets; hidden ones are left
    // out.
    for (const char *name : {"practiceField", "shortcutButton", "startAtLoginSwitch"})
        place(QString::fromLatin1(name), m_controls->findChild<QWidget *>(QString::fromLatin1(name)));
    qCDebug(lcTour).noquote() << "tour typed:" << m_flow.copy(m_flow.step()).headline << "|" << places.join(u' ');
}

void TourView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        showSkipInk();
    QWidget::changeEvent(event);
}

void TourView::showSkipInk()
{
    // The skip button's text is the palette's text colour at 0.6 opacity, set again on each
    // palette change.
    m_skip->setTextColor(withAlpha(palette().color(QPalette::WindowText), kSkipOpacity));
}

void TourView::showCaretColor()
{
    // The caret colour comes from the current mood's palette for the desktop's current appearance.
    m_typewriter->setCaretColor(m_model.mood().palette(DesktopAppearance::instance().current()).caret.toColor());
}
