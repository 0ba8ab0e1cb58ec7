/*
 * Searches the text view for what is typed into the field, selects one match and scrolls to it,
 * and shows that match's place among all matches in a label. Typing looks again from an anchor
 * taken from the caret when the bar opened, while next and previous step from the current
 * selection. The search over the view's text is built only when a search needs it and dropped
 * whenever the view's text is edited or loaded, so it never matches a stale text.
 */
#include "FindBar.h"

#include "ui/editor/FocusTextView.h"
#include "ui/editor/RangeCursor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

FindBar::FindBar(FocusTextView *textView, QWidget *parent)
    : QWidget(parent)
    , m_textView(textView)
    , m_field(new QLineEdit(this))
    , m_count(new QLabel(this))
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_done(new QToolButton(this))
{
    m_field->setPlaceholderText(QStringLiteral("Suchen"));
    m_field->setClearButtonEnabled(true);
    // The filter sees Escape and Shift+Return before the field handles them.
    m_field->installEventFilter(this);
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(QStringLiteral("Vorheriger Treffer"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(QStringLiteral("Nächster Treffer"));
    m_done->setText(QStringLiteral("Fertig"));
    m_done->setAutoRaise(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(m_field, 1);
    row->addWidget(m_count);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_done);

    connect(m_field, &QLineEdit::textEdited, this, [this] { find(Step::Here); });
    connect(m_field, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_done, &QToolButton::clicked, this, &FindBar::close);
    // Folded again only when a search needs it.
    connect(m_textView, &FocusTextView::edited, this, [this] { m_search.reset(); });
    connect(m_textView, &FocusTextView::loaded, this, [this] { m_search.reset(); });
    hide();
}

void FindBar::start()
{
    // Each letter typed looks again from this same place, not from the match selected after the
    // last letter.
    m_anchor = m_textView->textCursor().selectionStart();
    show();
    m_field->setFocus();
    m_field->selectAll();
    if (!query().isEmpty())
        find(Step::Here);
}

void FindBar::findNext()
{
    find(Step::Next);
}

void FindBar::findPrevious()
{
    find(Step::Previous);
}

void FindBar::close()
{
    hide();
    if (m_textView)
        m_textView->setFocus();
}

QString FindBar::query() const
{
    return m_field->text();
}

void FindBar::setQuery(const QString &query)
{
    m_field->setText(query);
    find(Step::Here);
}

QString FindBar::countText() const
{
    return m_count->text();
}

const TextSearch &FindBar::search()
{
    // One search built from the whole text serves every query until the next edit or load resets
    // it.
    if (!m_search)
        m_search.emplace(m_textView->text());
    return *m_search;
}

void FindBar::find(Step step)
{
    if (!m_textView)
        return;
    // An empty query clears the count and leaves the selection as it is.
    if (query().isEmpty()) {
        m_count->clear();
        return;
    }
    const QList<TextRange> matches = search().matches(query());
    const QTextCursor cursor = m_textView->textCursor();
    std::optional<qsizetype> index;
    switch (step) {
    case Step::Here:
        index = TextSearch::nextIndex(matches, m_anchor);
        break;
    // Starting from the selection's end passes over a match that is already selected; previous
    // starts from the selection's start for the same reason.
    case Step::Next:
        index = TextSearch::nextIndex(matches, cursor.selectionEnd());
        break;
    case Step::Previous:
        index = TextSearch::previousIndex(matches, cursor.selectionStart());
        break;
    }
    // With no index the selection stays where it was.
    if (!index) {
        m_count->setText(QStringLiteral("Keine Treffer"));
        return;
    }
    // The place is one-based: index 2 among five matches reads "3 von 5".
    m_count->setText(QStringLiteral("%1 von %2").arg(*index + 1).arg(matches.size()));
    select(matches.at(*index));
}

void FindBar::select(const TextRange &match)
{
    m_textView->setTextCursor(rangeCursor(m_textView->document(), match));
    m_textView->ensureCursorVisible();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            // Taking the key keeps the field from also handling it.
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers().testFlag(Qt::ShiftModifier)) {
            findPrevious();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
