#pragma once

#include "core/text/TextSearch.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class FocusTextView;
class QLabel;
class QLineEdit;
class QToolButton;

// Finds text in one writing view while the query is typed: case and
// accents do not count, the match is selected and scrolled into view, and
// next and previous wrap around the text. The text is folded once per
// change of the text, not per key of the query. Escape or "Fertig" hides
// the bar and gives the text the keyboard back.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(FocusTextView *textView, QWidget *parent = nullptr);

    // Shows the bar with its query selected, ready to be typed over.
    void start();
    void findNext();
    void findPrevious();
    void close();

    QString query() const;
    void setQuery(const QString &query);
    // "3 von 12", "Keine Treffer", or nothing without a query.
    QString countText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Step { Here, Next, Previous };
    // Selects the match the step leads to and shows the count.
    void find(Step step);
    const TextSearch &search();
    void select(const TextRange &match);

    QPointer<FocusTextView> m_textView;
    QLineEdit *m_field;
    QLabel *m_count;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_done;
    std::optional<TextSearch> m_search;
    // Where typing the query searches from: where the caret stood when the bar came.
    qsizetype m_anchor = 0;
};
