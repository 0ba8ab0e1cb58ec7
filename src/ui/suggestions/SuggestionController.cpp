/*
 * Ties one FocusTextView to a SuggestionBar. Each change of text context runs update(), which
 * gathers the caret, the text and the host's callbacks into a context for SuggestionOffer::decide,
 * then hides the bar, keeps it dismissed, removes the hidden-mood word, or presents an offer.
 * handleKey is the view's emoji-key hook and turns keys into steering through SuggestionKeys;
 * apply writes the chosen emoji or command into the text. The bar counts as on screen only with an
 * offer and a visible bar, and a dismissed trigger stays dismissed until hide(false).
 */
#include "SuggestionController.h"

#include "core/suggestions/SuggestionBarLayout.h"
#include "core/suggestions/SuggestionKeys.h"
#include "ui/editor/FocusTextView.h"
#include "ui/suggestions/SuggestionBar.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QTimer>

// Each bar shown, with its entries (the end-to-end tests read them).
Q_LOGGING_CATEGORY(lcSuggestions, "quillmere.suggestions", QtWarningMsg)

SuggestionController::SuggestionController(FocusTextView *textView, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_textView(textView)
    , m_defaults(defaults)
{
    connect(m_textView, &FocusTextView::textContextChanged, this, &SuggestionController::update);
    // The view calls this before handling the key itself; true means the view leaves the key
    // alone.
    m_textView->onEmojiKey = [this](QKeyEvent *event) { return handleKey(event); };
    // The view scrolls the line being written into place: the bar goes along.
    connect(m_textView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (isOnScreen())
            place();
    });
}

SuggestionController::~SuggestionController()
{
    // m_textView is a QPointer and is null once the view is gone; clearing the hook stops it from
    // calling into a destroyed controller.
    if (m_textView)
        m_textView->onEmojiKey = nullptr;
    // The bar lives in the host's container rather than under this object, so it is deleted here;
    // data() is null if the container has already deleted it.
    delete m_bar.data();
}

SuggestionBar *SuggestionController::bar()
{
    // A container that went away took the bar with it.
    if (!m_bar) {
        // Created without a parent; present() places it into the container.
        m_bar = new SuggestionBar;
        connect(m_bar, &SuggestionBar::picked, this, &SuggestionController::apply);
    }
    return m_bar;
}

std::optional<TextRange> SuggestionController::offerRange() const
{
    return m_offer ? std::optional(m_offer->range) : std::nullopt;
}

bool SuggestionController::isOnScreen() const
{
    return m_offer && m_bar && m_bar->isVisible();
}

void SuggestionController::update()
{
    const QTextCursor cursor = m_textView->textCursor();
    SuggestionOffer::Context context;
    context.text = m_textView->text();
    context.caret = cursor.position();
    context.hasSelection = cursor.hasSelection();
    context.dictating = m_textView->isDictating();
    context.active = isActive();
    context.formats = formats();
    context.hiddenMood = bool(hiddenMood);
    const SuggestionOffer::Decision decision = SuggestionOffer::decide(
        context, m_dismissedTrigger, SuggestionOffer::offeredEmoji(), EmojiIndex::recent(m_defaults));

    using Outcome = SuggestionOffer::Outcome;
    switch (decision.outcome) {
    case Outcome::HiddenMood: {
        hide(false);
        // Removes the code word just before the caret: for a 5-character word and caret 12, the
        // range starting at 7 with length 5 is replaced by nothing.
        const qsizetype length = SuggestionOffer::hiddenMoodWord().size();
        m_textView->insertEmoji(QString(), {context.caret - length, length});
        hiddenMood();
        return;
    }
    case Outcome::Hide:
        hide(false);
        return;
    case Outcome::StayDismissed:
        // StayDismissed keeps m_dismissedTrigger, so the trigger that was dismissed does not bring
        // the bar back.
        hide(true);
        return;
    case Outcome::Show:
        m_dismissedTrigger.reset();
        present(*decision.offer);
        return;
    }
}

void SuggestionController::present(const SuggestionOffer &offer)
{
    QWidget *box = container();
    // With no container, or with the view's window not shown, the offer is dropped instead of
    // kept.
    if (!box || !m_textView->window()->isVisible()) {
        hide(false);
        return;
    }
    m_offer = offer;
    SuggestionBar *shown = bar();
    if (shown->parentWidget() != box)
        shown->setParent(box);
    const QList<Suggestion> rows = offer.rows();
    // A view that was never given a text colour draws in its palette's.
    const QColor color = m_textView->bodyColor().isValid() ? m_textView->bodyColor()
                                                           : m_textView->palette().color(QPalette::Text);
    // The bar is laid out first, so its size is known when place() positions it; raise() puts it
    // above its siblings in the container.
    shown->show(rows, color, appearance());
    place();
    shown->raise();
    shown->show();
    if (lcSuggestions().isDebugEnabled()) {
        QStringList entries;
        for (const Suggestion &row : rows)
            entries << row.glyph.value_or(row.name);
        qCDebug(lcSuggestions).noquote() << "bar:" << entries.join(QLatin1Char(' '));
    }
}

QRectF SuggestionController::triggerRect(QWidget *box) const
{
    const qsizetype trigger = m_offer->trigger();
    QTextCursor at(m_textView->document());
    at.setPosition(int(trigger));
    const QRect left = m_textView->cursorRect(at);
    at.setPosition(int(trigger + 1));
    const QRect right = m_textView->cursorRect(at);
    // The trigger's width is the step to the next caret position; if that position is on another
    // line (the tops differ), the width is 0. For left.x 100 and right.x 108 on one line, it is 8.
    const int width = right.top() == left.top() ? qMax(0, right.x() - left.x()) : 0;
    // Viewport coordinates go to global and then into the container's coordinates.
    const QPoint topLeft = box->mapFromGlobal(m_textView->viewport()->mapToGlobal(left.topLeft()));
    return QRectF(topLeft, QSizeF(width, left.height()));
}

void SuggestionController::place()
{
    QWidget *box = m_bar->parentWidget();
    const QPointF origin = SuggestionBarLayout::origin(triggerRect(box), box->size(), m_bar->size());
    m_bar->move(origin.toPoint());
}

bool SuggestionController::handleKey(QKeyEvent *event)
{
    // A key may come before the view has told of the last one's change.
    if (isOnScreen() && m_textView->textCursor().position() != m_offer->range.end())
        update();
    if (!isOnScreen())
        return false;
    const SuggestionKeys::Action action =
        SuggestionKeys::action(event->key(), event->modifiers(), event->text(),
                               m_offer->kind == SuggestionOffer::Kind::Emoji,
                               m_textView->text().mid(m_offer->range.start, m_offer->range.length));
    using Action = SuggestionKeys::Action;
    switch (action) {
    case Action::None:
        return false;
    case Action::Apply: {
        const std::optional<int> row = m_bar->current();
        if (row)
            apply(*row);
        // Apply with a selected row takes the key; with none, the key is taken unless it is ":",
        // which then goes into the text.
        return row || event->text() != QLatin1String(":");
    }
    case Action::Next:
        m_bar->move(1);
        return true;
    case Action::Previous:
        m_bar->move(-1);
        return true;
    case Action::Dismiss:
        // The trigger is remembered so the next update() keeps the bar away for it, and the bar is
        // hidden without clearing that.
        m_dismissedTrigger = m_offer->trigger();
        m_offer.reset();
        m_bar->hide();
        return true;
    }
    return false;
}

void SuggestionController::apply(int row)
{
    if (!m_offer || row < 0 || row >= m_offer->size())
        return;
    // Copied first, because hide() resets m_offer.
    const SuggestionOffer offer = *m_offer;
    hide(false);
    if (offer.kind == SuggestionOffer::Kind::Emoji) {
        const QString emoji = offer.emoji.at(row).character;
        m_textView->insertEmoji(emoji, offer.range);
        EmojiIndex::recordUse(emoji, m_defaults);
    } else {
        const SlashCommand &command = offer.commands.at(row);
        const SlashCommand::Edit edit = command.edit(m_textView->text(), offer.range);
        m_textView->applyEdit(edit.range, edit.replacement, edit.selection, command.name);
        // After the key or click that chose it has been handled.
        if (command.kind == SlashCommand::Kind::Image) {
            QPointer<FocusTextView> view(m_textView);
            // Runs on a later turn of the event loop; the QPointer skips the call if the view has
            // been destroyed by then.
            QTimer::singleShot(0, m_textView, [view] {
                if (view)
                    view->chooseImage();
            });
        }
    }
    Q_EMIT applied();
}

void SuggestionController::hide(bool keepDismissal)
{
    m_offer.reset();
    // Without keepDismissal a new trigger, or the same one, may open the bar again.
    if (!keepDismissal)
        m_dismissedTrigger.reset();
    if (m_bar)
        m_bar->hide();
}
