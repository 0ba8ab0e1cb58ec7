/*
 * Builds and manages the single window that shows either the settings form or the tour. The window
 * is created lazily by show() or prepare(), whichever runs first. It has a menu bar and a stage
 * widget. The stage holds a WindowRoot over a backdrop that is crossfaded from the model's mood.
 * showBackdrop records the mood id and landscapes flag it painted, and followMood's handlers
 * compare against them, so repeated announcements fade nothing. A timer copies accessibility trust
 * into the model while the window shows. An event filter stops that timer on hide, and on a close
 * outside Settings mode it records onboarding as done.
 */
#include "SettingsWindow.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/system/AccessibilityTrust.h"
#include "platform/system/DesktopAppearance.h"
#include "platform/system/ReduceMotion.h"
#include "ui/menus/MainMenu.h"
#include "ui/scenes/MoodBackdrop.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/WindowRoot.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(AppModel &model, UserDefaults &defaults, const AccessibilityTrust &trust,
                               ShortcutRecorder &recorder, const MainMenu &menu, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_defaults(defaults)
    , m_trust(trust)
    , m_recorder(recorder)
    , m_menu(menu)
{
    // The timer is only configured here. It first starts in show(), so pollTrust never runs for a
    // window that was merely prepared.
    m_trustTimer.setInterval(kTrustPollMs);
    connect(&m_trustTimer, &QTimer::timeout, this, &SettingsWindow::pollTrust);
}

SettingsWindow::~SettingsWindow()
{
    // The window is a parentless top-level widget, so this object deletes it. If the window was
    // destroyed elsewhere, the QPointer holds null and the delete does nothing.
    delete m_window;
}

void SettingsWindow::show(AppModel::Mode mode)
{
    // The model is updated before setMode, so whatever reacts to modeChanged
    // (WindowRoot::showMode) already sees the refreshed data. For the tour, it also sees an empty
    // practice text.
    m_model.refresh();
    if (mode == AppModel::Mode::Tour)
        m_model.setPracticeText(QString());
    m_model.setMode(mode);
    if (!m_window)
        createWindow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Restarted on every show. A timer that is already running begins a fresh interval.
    m_trustTimer.start();
}

void SettingsWindow::prepare()
{
    // Builds the window without showing it or starting the trust poll.
    if (!m_window)
        createWindow();
}

void SettingsWindow::setTrustPollInterval(int milliseconds)
{
    m_trustTimer.setInterval(milliseconds);
}

void SettingsWindow::setUpdatesRowVisible(bool visible)
{
    // Stored so that createWindow can apply it to a form made later. If the form already exists,
    // the value is also forwarded at once.
    m_updatesRowVisible = visible;
    if (m_root)
        m_root->settingsView()->setUpdatesRowVisible(visible);
}

QSize SettingsWindow::fittedSize(const QSize &available)
{
    // A laptop screen is shorter than the window: the form scrolls, the
    // tour's buttons stay in reach. The title bar is not ours to measure
    // before the first showing, so room is kept for one.
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) + kFrameAllowance;
    // For example, with a screen offering 1440x800, a 22 px title bar plus the 12 px allowance
    // leaves 1440x766. Bounding 760x850 by that gives 760x766. A wider or taller screen keeps
    // kSize.
    return kSize.boundedTo(available - QSize(0, titleBar));
}

void SettingsWindow::createWindow()
{
    // No parent, so this becomes a top-level window owned by this object's destructor.
    m_window = new QWidget;
    m_window->setObjectName(QStringLiteral("settingsWindow"));
    m_window->setWindowTitle(QStringLiteral("Quillmere"));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_window->resize(fittedSize(screen->availableGeometry().size()));
    else
        m_window->resize(kSize);
    auto *column = new QVBoxLayout(m_window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The menu bar is placed above the stage through the layout's menu bar slot, not as a row of
    // the column.
    column->setMenuBar(m_menu.createMenuBar(m_window));

    m_stage = new QWidget(m_window);
    m_stage->setObjectName(QStringLiteral("settingsStage"));
    // The backdrop paints every pixel.
    m_stage->setAttribute(Qt::WA_OpaquePaintEvent);
    column->addWidget(m_stage, 1);
    auto *stageLayout = new QVBoxLayout(m_stage);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    m_root = new WindowRoot(m_model, m_defaults, m_recorder, m_stage);
    stageLayout->addWidget(m_root);
    // Applies a visibility that may have been set before the window existed.
    m_root->settingsView()->setUpdatesRowVisible(m_updatesRowVisible);
    // Signal-to-signal connections: the form's requests surface unchanged as this object's own
    // signals.
    connect(m_root->settingsView(), &SettingsView::feedbackRequested, this, &SettingsWindow::feedbackRequested);
    connect(m_root->settingsView(), &SettingsView::updateCheckRequested, this, &SettingsWindow::updateCheckRequested);

    // Sized before the backdrop is made, so its landscape is painted once, for this size.
    m_window->layout()->activate();
    // Must follow createWindow's sizing and run before followMood, so the stored mood and
    // landscapes match what the handlers compare against.
    showBackdrop();
    followMood();
    // Installed once, on the window only. eventFilter ignores every other object.
    m_window->installEventFilter(this);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centres the window in the screen's available area. For example, 760x766 on a 1440x800
        // area placed at the origin gets its top-left corner at (340, 17).
        QRect frame(QPoint(), m_window->size());
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    // Emitted once per window, because createWindow only runs while m_window is null.
    Q_EMIT rootCreated(m_root);
}

void SettingsWindow::showBackdrop()
{
    const Mood &mood = m_model.mood();
    // The mood id and landscapes flag are stored before the crossfade, so followMood can skip
    // announcements that would show the same picture.
    m_backdropMood = mood.id;
    m_backdropLandscapes = m_model.landscapes();
    // Reduce-motion and the desktop appearance are read afresh at each fade, not cached.
    const MoodBackdrop::Setup setup{true, m_backdropLandscapes, ReduceMotion::instance().isOn(), QImage()};
    MoodBackdrop::crossfade(m_stage, mood, mood.palette(DesktopAppearance::instance().current()), setup);
}

void SettingsWindow::followMood()
{
    // The stage is the context object, so both handlers are disconnected when the stage is
    // destroyed.
    connect(&m_model, &AppModel::moodChanged, m_stage, [this] {
        if (m_model.mood().id != m_backdropMood)
            showBackdrop();
    });
    connect(&m_model, &AppModel::landscapesChanged, m_stage, [this] {
        if (m_model.landscapes() == m_backdropLandscapes)
            return;
        // Updated at once, not when the deferred fade runs. A second identical announcement before
        // then is therefore dropped. The fade itself rereads the model.
        m_backdropLandscapes = m_model.landscapes();
        // After the form has shown the new choice.
        QTimer::singleShot(0, m_stage, [this] { showBackdrop(); });
    });
}

void SettingsWindow::pollTrust()
{
    // Guards a timeout that could arrive with no window, since the timer is only tied to the
    // window through show().
    if (!m_window)
        return;
    const bool trusted = m_trust.isTrusted();
    // The model is written only when the answer differs from what it already holds.
    if (trusted != m_model.trusted())
        m_model.setTrusted(trusted);
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches close and hide. The event is always passed on to the base, so nothing is
    // consumed.
    if (watched == m_window) {
        if (event->type() == QEvent::Close)
            windowWillClose();
        else if (event->type() == QEvent::Hide)
            m_trustTimer.stop();
    }
    return QObject::eventFilter(watched, event);
}

void SettingsWindow::windowWillClose()
{
    m_trustTimer.stop();
    // In Settings mode, closing only stops the poll. Any other mode, such as the tour, records
    // onboarding as done and emits tourClosed.
    if (m_model.mode() == AppModel::Mode::Settings)
        return;
    m_defaults.setValue(SettingsKey::onboardingDone, true);
    Q_EMIT tourClosed();
}
