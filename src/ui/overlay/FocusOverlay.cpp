/*
 * Runs the full-screen writing session: one frosted OverlayPanel per screen, with the editor,
 * hints, mood switcher and notice on the panel of the chosen screen, or parked under a hidden home
 * widget otherwise. show() grabs and blurs every screen, builds and fades in the panels, and emits
 * shown once each has painted; the manuscript's text is loaded only then or at the first key.
 * Edits schedule a draft save through SaveSchedule and a single-shot timer. hide() saves, fades
 * the panels out, brings the widgets home, returns X11 focus and then calls its completion.
 */
#include "FocusOverlay.h"

#include "core/log/Log.h"
#include "core/overlay/FrostedBackdrop.h"
#include "core/overlay/OverlayHints.h"
#include "core/overlay/OverlayLayout.h"
#include "core/text/WritingFonts.h"
#include "platform/system/DesktopAppearance.h"
#include "platform/system/ReduceMotion.h"
#include "platform/x11/X11InputFocus.h"
#include "ui/overlay/MoodSwitcher.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/overlay/ShortcutHints.h"
#include "ui/style/CssColor.h"
#include "ui/suggestions/SuggestionController.h"

#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>


namespace {

// Saved once typing pauses, and at least this often while it goes on.
constexpr int kSavePauseMs = 500;
constexpr int kSaveAtLatestMs = 500;
constexpr int kFadeInMs = 350;
constexpr int kFadeOutMs = 250;
constexpr int kNoticeFadeMs = 300;
constexpr qreal kLineHeightPercent = 130;

// Fades from the window's present opacity, so a fade begun mid-fade carries on from where it is.
// The animation is a child of the window and deletes itself when stopped, and `done` runs only
// when it reaches its end.
void fadeWindow(QWidget *window, qreal to, int ms, std::function<void()> done = {})
{
    auto *fade = new QPropertyAnimation(window, "windowOpacity", window);
    fade->setDuration(ms);
    fade->setStartValue(window->windowOpacity());
    fade->setEndValue(to);
    if (done)
        QObject::connect(fade, &QPropertyAnimation::finished, window, std::move(done));
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}

// Every session widget starts under `m_home`, a parentless widget, and moves onto a panel in
// placeEditor().
FocusOverlay::FocusOverlay(const Mood &mood, std::shared_ptr<Manuscript> manuscript, UserDefaults &defaults,
                           QObject *parent)
    : QObject(parent)
    , m_mood(mood)
    , m_manuscript(std::move(manuscript))
    , m_defaults(defaults)
    , m_home(std::make_unique<QWidget>())
    , m_textView(new FocusTextView(m_home.get()))
    , m_notice(new QLabel(m_home.get()))
    , m_noticeOpacity(new QGraphicsOpacityEffect(m_notice))
    , m_noticeFade(new QPropertyAnimation(m_noticeOpacity, "opacity", this))
    , m_hints(new ShortcutHints(m_home.get()))
    , m_switcher(new MoodSwitcher(m_home.get()))
    , m_suggestions(new SuggestionController(m_textView, defaults, this))
    , m_saveSchedule(kSavePauseMs, kSaveAtLatestMs)
    , m_draftSave(new QTimer(this))
{
    // Used for the hints until apply() sets the mood's text colour.
    m_hintColor = m_textView->palette().color(QPalette::Text);

    // The editor: transparent over the backdrop, no scroll bars, text fading
    // out over the top 28 % and the bottom 10 %.
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    m_textView->setFadeStops({{0, Qt::transparent}, {0.28, Qt::black}, {0.9, Qt::black}, {1, Qt::transparent}});
    m_textView->setLineHeightPercent(kLineHeightPercent);
    m_textView->setBodyFont(font(m_mood));

    QFont noticeFont = m_notice->font();
    noticeFont.setPixelSize(15);
    m_notice->setFont(noticeFont);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->setTextInteractionFlags(Qt::NoTextInteraction);
    m_notice->setGraphicsEffect(m_noticeOpacity);
    m_noticeFade->setDuration(kNoticeFadeMs);
    m_notice->hide();

    // The save schedule works in milliseconds from this clock.
    m_clock.start();
    m_draftSave->setSingleShot(true);
    connect(m_draftSave, &QTimer::timeout, this, &FocusOverlay::saveDraft);
    connect(m_textView->document(), &QTextDocument::contentsChanged, this, &FocusOverlay::scheduleDraftSave);

    m_textView->setMoodKeys(true);
    connect(m_textView, &FocusTextView::committed, this, [this] { Q_EMIT committed(text()); });
    connect(m_textView, &FocusTextView::cancelled, this, &FocusOverlay::cancelled);
    connect(m_textView, &FocusTextView::keystroke, this, &FocusOverlay::keystroke);
    connect(m_textView, &FocusTextView::keystroke, m_hints, &ShortcutHints::typingActivity);
    connect(m_textView, &FocusTextView::dictationToggled, this, &FocusOverlay::dictationToggled);
    connect(m_textView, &FocusTextView::typedWhileDictating, this, &FocusOverlay::typedWhileDictating);
    connect(m_switcher, &MoodSwitcher::moodChosen, this, &FocusOverlay::moodChosen);
    // Indexes outside the mood list, or the mood already in use, are ignored.
    connect(m_textView, &FocusTextView::moodIndexChosen, this, [this](int index) {
        if (index >= 0 && index < Mood::all().size() && Mood::all().at(index) != m_mood)
            Q_EMIT moodChosen(Mood::all().at(index));
    });
    // Suggestions have a container only while the editor sits on a panel, not while it is parked
    // at home.
    m_suggestions->container = [this]() -> QWidget * {
        QWidget *panel = m_textView->parentWidget();
        return panel == m_home.get() ? nullptr : panel;
    };
    m_suggestions->isActive = [this] { return m_visible; };
    m_suggestions->formats = [this] { return m_textView->markdownStyling(); };
    m_suggestions->appearance = [this] { return currentPalette().appearance; };
    m_suggestions->hiddenMood = [this] { Q_EMIT moodChosen(Mood::matrixToggle(m_defaults)); };
    connect(m_suggestions, &SuggestionController::applied, this, &FocusOverlay::keystroke);
    // A long draft is loaded when first shown, after the panels.
    m_textView->installEventFilter(this);
}

FocusOverlay::~FocusOverlay()
{
    // Panels both showing and still fading out are deleted here; the QPointer skips any already
    // destroyed.
    for (const QPointer<OverlayPanel> &panel : m_panels + m_leaving) {
        if (panel)
            delete panel.data();
    }
}

QFont FocusOverlay::font(const Mood &mood)
{
    return mood.monospaced ? WritingFonts::monospaced() : WritingFonts::serif();
}

void FocusOverlay::setLabels(const QString &commitLabel, const QString &cancelLabel)
{
    m_commitLabel = commitLabel;
    m_cancelLabel = cancelLabel;
}

QList<OverlayPanel *> FocusOverlay::panels() const
{
    QList<OverlayPanel *> list;
    for (const QPointer<OverlayPanel> &panel : m_panels) {
        if (panel)
            list.append(panel);
    }
    return list;
}

bool FocusOverlay::isIdle() const
{
    // Busy while a save is pending, the hints or caret are animating, the notice fades, panels are
    // still leaving, or any animation owned by this object runs.
    if (m_saveSchedule.isPending() || m_hints->isBusy() || m_noticeFade->state() == QAbstractAnimation::Running
        || m_textView->isCaretPulsing() || !m_leaving.isEmpty())
        return false;
    for (QAbstractAnimation *animation : findChildren<QAbstractAnimation *>()) {
        if (animation->state() == QAbstractAnimation::Running)
            return false;
    }
    return true;
}

// Loading counts as saved: the pending timer is stopped and the schedule reset, since the editor
// now holds what the manuscript stores. The caret goes to the stored selection's start.
void FocusOverlay::load(const std::shared_ptr<Manuscript> &manuscript)
{
    m_textView->setHistory(&manuscript->history());
    m_textView->loadText(manuscript->text, manuscript->selection.location);
    m_textLoaded = true;
    m_draftSave->stop();
    m_saveSchedule.saved();
    m_suggestions->hide(false);
}

void FocusOverlay::ensureLoaded()
{
    if (!m_textLoaded)
        load(m_manuscript);
}

bool FocusOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A key typed before the text arrived belongs after it, not in an
    // empty editor that the text then replaces.
    if (watched == m_textView && !m_textLoaded) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            ensureLoaded();
            break;
        default:
            break;
        }
    }
    // The event is never swallowed: it reaches the editor, which now holds the text.
    return QObject::eventFilter(watched, event);
}

void FocusOverlay::open(std::shared_ptr<Manuscript> manuscript)
{
    // Reopening the same manuscript (the same shared object) changes nothing.
    if (manuscript == m_manuscript)
        return;
    // The outgoing manuscript keeps its text and its selection, as start and length; a text never
    // loaded has nothing newer to save.
    if (m_textLoaded) {
        if (m_textView->isDictating())
            m_textView->endDictation();
        saveDraft();
        const QTextCursor cursor = m_textView->textCursor();
        m_manuscript->selection = {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }
    m_manuscript = std::move(manuscript);
    // The new text is loaded at once only while visible; otherwise it loads at the next show or
    // the first key.
    m_textLoaded = false;
    if (m_visible)
        load(m_manuscript);
}

QString FocusOverlay::notSavedNotice()
{
    return QStringLiteral("Der Text lässt sich gerade nicht sichern – er bleibt nur, solange Quillmere läuft.");
}

void FocusOverlay::saveDraft()
{
    if (!m_textLoaded)
        return; // nothing written to it yet
    m_draftSave->stop();
    // Marked saved before storing, so a failed store() is tried again only after the next edit
    // starts the timer.
    m_saveSchedule.saved();
    m_manuscript->text = m_textView->text();
    if (!m_manuscript->store() && m_visible && !m_toldNotSaved) {
        m_toldNotSaved = true;
        showNotice(notSavedNotice());
    }
}

void FocusOverlay::scheduleDraftSave()
{
    // Loading a text changes the document too, but is nothing to save.
    if (m_textView->text() == m_manuscript->text)
        return;
    // Each edit restarts the single-shot timer with the wait SaveSchedule gives for now; with no
    // wait given it starts at 0 and fires on the event loop's next pass.
    const qint64 now = m_clock.elapsed();
    m_saveSchedule.changed(now);
    m_draftSave->start(int(m_saveSchedule.waitFrom(now).value_or(0)));
}

void FocusOverlay::clearDraft()
{
    // Loaded first, so the clearing replaces the real text and can be undone; it is stored at once
    // rather than on the schedule.
    ensureLoaded();
    m_textView->clearUndoably(QStringLiteral("Einsetzen"));
    saveDraft();
}

Palette FocusOverlay::currentPalette() const
{
    // The mood's palette for the desktop's current appearance, read anew on each call.
    return m_mood.palette(DesktopAppearance::instance().current());
}

void FocusOverlay::apply(const Palette &palette)
{
    // Monospaced moods get a block caret.
    m_textView->setBlockCaret(m_mood.monospaced);
    const QColor text = palette.text.toColor();
    m_textView->setLook(font(m_mood), text, palette.caret.toColor());
    m_notice->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(cssColor(text, 0.7)));
    m_hintColor = text;
    m_hints->recolor(text);
}

void FocusOverlay::show()
{
    if (m_visible)
        return;
    m_visible = true;
    // Reset so that a failed store is reported once in each showing.
    m_toldNotSaved = false;
    const Palette palette = currentPalette();
    apply(palette);

    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    for (QScreen *screen : screens)
        geometries.append(screen->geometry());
    // Passes the primary screen's index; indexOf gives -1 should it be missing from the list.
    const int editorIndex = OverlayLayout::editorScreen(geometries, QCursor::pos(),
                                                        int(screens.indexOf(QGuiApplication::primaryScreen())));

    // The screens as they are, before any panel covers them.
    m_blurred.clear();
    // m_blurred keeps the screens' order, so switchMood() finds each panel's picture by the same
    // index.
    for (QScreen *screen : screens)
        m_blurred.append(FrostedBackdrop::blurredScreen(screen->grabWindow(0).toImage()));

    // The X11 window that had the keyboard, handed back when hide() finishes.
    m_focusBefore = X11InputFocus::current();
    m_panels.clear();
    // One counter is shared by all panels: with two screens, shown fires when the second
    // first-frame paint arrives.
    auto painted = std::make_shared<int>(0);
    for (int i = 0; i < screens.size(); ++i) {
        OverlayPanel *panel = makePanel(screens.at(i), m_blurred.at(i), palette, i == editorIndex);
        connect(panel, &OverlayPanel::firstFramePainted, this, [this, painted, count = screens.size()] {
            if (++*painted == count)
                Q_EMIT shown();
        });
        m_panels.append(panel);
    }
    for (const QPointer<OverlayPanel> &panel : m_panels) {
        // Each panel starts fully transparent before it is shown, then fades to 1; only the
        // editor's panel is activated and gives the editor focus.
        panel->setWindowOpacity(0);
        panel->show();
        panel->raise();
        if (panel->hostsEditor()) {
            panel->activateWindow();
            m_textView->setFocus();
        }
        fadeWindow(panel, 1, kFadeInMs);
    }
    m_textView->updateCaret();
    if (!m_textLoaded) {
        // Panels first, then the text: a long draft must not keep them dark.
        connect(this, &FocusOverlay::shown, this, [this] {
            // The zero-delay timer defers loading to the event loop's pass after shown; if a key
            // has loaded the text meanwhile, ensureLoaded() does nothing.
            QTimer::singleShot(0, this, &FocusOverlay::ensureLoaded);
        }, Qt::SingleShotConnection);
    }
}

OverlayPanel *FocusOverlay::makePanel(QScreen *screen, const QImage &blurred, const Palette &palette, bool hostsEditor)
{
    auto *panel = new OverlayPanel(screen, hostsEditor);
    panel->showMood(m_mood, palette, backdropSetup(panel, blurred, palette));
    if (hostsEditor)
        placeEditor(panel);
    return panel;
}

MoodBackdrop::Setup FocusOverlay::backdropSetup(const OverlayPanel *panel, const QImage &blurred,
                                               const Palette &palette) const
{
    // The washed backdrop is made at the panel's size in device pixels: a 1440×900 panel at ratio
    // 2 gives 2880×1800.
    const QSize size = (QSizeF(panel->size()) * panel->devicePixelRatioF()).toSize();
    return {true, Landscape::isEnabled(m_defaults), ReduceMotion::instance().isOn(),
            FrostedBackdrop::washed(blurred, palette.appearance, size)};
}

// The shared widgets move onto this panel and are laid out from its size; the hints take the
// labels from setLabels(), so those must be set before show().
void FocusOverlay::placeEditor(OverlayPanel *panel)
{
    const QSizeF size = panel->size();
    const OverlayLayout::Editor editor = OverlayLayout::editor(size);
    m_textView->setParent(panel);
    m_textView->setGeometry(editor.frame.toRect());
    m_textView->setTopInset(editor.topInset);
    m_textView->setBottomInset(editor.bottomInset);
    m_textView->setWritingLine(editor.writingLine);
    m_textView->show();

    m_hints->setParent(panel);
    m_hints->configure(OverlayHint::forSession(m_commitLabel, m_cancelLabel, m_textView->markdownStyling(),
                                               offersDictation()),
                       m_hintColor);
    m_hints->setGeometry(OverlayLayout::hints(size).toRect());
    m_hints->stop();
    m_hints->reveal();
    m_hints->show();

    m_switcher->setParent(panel);
    m_switcher->move(OverlayLayout::switcher(size, m_switcher->size()).toPoint());
    m_switcher->configure(m_mood, currentPalette(), false);
    m_switcher->show();

    m_notice->setParent(panel);
    m_notice->hide();
}

void FocusOverlay::detachEditor()
{
    // A crossfade cut short by closing never ends.
    m_textView->holdCaret(false);
    // Back under the home widget and hidden, so no widget stays on a panel that is closing.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_textView, m_notice, m_hints, m_switcher}) {
        widget->hide();
        widget->setParent(m_home.get());
    }
}

void FocusOverlay::hide(std::function<void()> completion)
{
    // A hidden overlay calls the completion at once.
    if (!m_visible) {
        if (completion)
            completion();
        return;
    }
    m_visible = false;
    saveDraft();
    m_suggestions->hide(false);
    m_hints->stop();
    m_noticeFade->stop();

    const QList<QPointer<OverlayPanel>> taken = m_panels;
    m_panels.clear();
    // The panels move to m_leaving, so isIdle() stays false and the destructor still deletes them
    // while they fade.
    m_leaving += taken;
    auto remaining = std::make_shared<int>(int(taken.size()));
    const unsigned long focusBefore = m_focusBefore;
    QPointer<FocusOverlay> self(this);
    // `finish` runs once per panel and only the last call acts: with three panels the counter goes
    // 2, 1, 0, and only the third call closes them. A panel already gone calls it straight away,
    // and nothing happens if the overlay was destroyed meanwhile.
    auto finish = [self, taken, remaining, completion, focusBefore] {
        if (--*remaining > 0 || !self)
            return;
        // Focus is handed back only if the program still had a focused window and the overlay was
        // not shown again during the fade.
        const bool hadFocus = QGuiApplication::focusWindow() != nullptr;
        for (const QPointer<OverlayPanel> &panel : taken) {
            if (!panel)
                continue;
            if (self->m_textView->window() == panel)
                self->detachEditor();
            self->m_leaving.removeAll(panel);
            panel->close();
        }
        // The panels took the keyboard themselves; hand it back.
        if (hadFocus && !self->m_visible)
            X11InputFocus::give(focusBefore);
        if (completion)
            completion();
    };
    for (const QPointer<OverlayPanel> &panel : taken) {
        if (panel)
            fadeWindow(panel, 0, kFadeOutMs, finish);
        else
            finish();
    }
}

void FocusOverlay::switchMood(const Mood &mood)
{
    // Stored even while hidden; show() uses it next time.
    m_mood = mood;
    if (!m_visible)
        return;
    const Palette palette = currentPalette();
    apply(palette);
    m_switcher->configure(m_mood, palette, true);
    // An open bar takes the new text colour and glass.
    m_suggestions->update();
    for (int i = 0; i < m_panels.size(); ++i) {
        OverlayPanel *panel = m_panels.at(i);
        if (!panel)
            continue;
        // Each panel is redrawn from the screen picture grabbed at show(); value() gives an empty
        // image for an index without one.
        panel->showMood(m_mood, palette, backdropSetup(panel, m_blurred.value(i), palette));
    }
    // The caret pulses over a still picture of what lies beneath it: solid
    // until the newest backdrop is in place.
    if (auto *host = qobject_cast<OverlayPanel *>(m_textView->window())) {
        m_textView->holdCaret(true);
        connect(host, &OverlayPanel::crossfadeEnded, m_textView, [this] { m_textView->holdCaret(false); },
                Qt::SingleShotConnection);
    }
}

void FocusOverlay::showNotice(const QString &text)
{
    QWidget *container = m_textView->parentWidget();
    // Shown only while the editor sits on a panel.
    if (!container || container == m_home.get())
        return;
    qCDebug(lcNotice).noquote() << "notice:" << text;
    const QSizeF size = container->size();
    m_notice->setText(text);
    const int width = int(OverlayLayout::noticeWidth(size));
    m_notice->setFixedWidth(width);
    // The height follows the wrapped text at the layout's width.
    const int height = m_notice->heightForWidth(width);
    m_notice->setGeometry(OverlayLayout::notice(size, height).toRect());
    m_noticeFade->stop();
    // Each notice fades in from nothing, even over one already shown.
    m_noticeOpacity->setOpacity(0);
    m_notice->show();
    m_notice->raise();
    m_noticeFade->setStartValue(0.0);
    m_noticeFade->setEndValue(1.0);
    m_noticeFade->start();
}

void FocusOverlay::hideNotice()
{
    m_noticeFade->stop();
    m_noticeFade->setStartValue(m_noticeOpacity->opacity());
    m_noticeFade->setEndValue(0.0);
    QPointer<QLabel> notice(m_notice);
    QPointer<QGraphicsOpacityEffect> opacity(m_noticeOpacity);
    // The notice hides only if its opacity ended at 0. stop() emits no finished, so a showNotice()
    // in between leaves this connection waiting for that fade-in, which ends at 1 and keeps the
    // notice shown.
    connect(m_noticeFade, &QPropertyAnimation::finished, this, [notice, opacity] {
        if (notice && opacity && opacity->opacity() == 0)
            notice->hide();
    }, Qt::SingleShotConnection);
    m_noticeFade->start();
}

void FocusOverlay::showDictation(const QString &confirmed, const QString &tentative)
{
    m_textView->showDictation(confirmed, tentative);
}

std::optional<QString> FocusOverlay::textIn(FocusTextView::Range range) const
{
    const QString &text = m_textView->text();
    // A negative start or length, or a range ending past the text, gives nullopt: in a text of 10
    // characters, start 8 with length 3 is refused.
    if (range.start < 0 || range.length < 0 || range.end() > text.size())
        return std::nullopt;
    return text.mid(range.start, range.length);
}

bool FocusOverlay::replace(FocusTextView::Range range, const QString &expected, const QString &replacement)
{
    return m_textView->replace(range, expected, replacement);
}
