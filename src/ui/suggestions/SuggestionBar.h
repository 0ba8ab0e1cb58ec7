#pragma once

#include "core/moods/Palette.h"
#include "core/suggestions/Suggestion.h"

#include <QList>
#include <QWidget>
#include <optional>

class KeyCap;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class SuggestionCell;

// The small glass capsule under the word being typed: a round cell per
// entry, the selected entry's name and a Return key cap. It only shows and
// reports; what a pick means is the controller's.
class SuggestionBar : public QWidget
{
    Q_OBJECT
public:
    explicit SuggestionBar(QWidget *parent = nullptr);

    using QWidget::move;
    using QWidget::show;

    // Lays the bar out for `rows` in the text's colour; new rows select the
    // first. A bar not on screen yet fades in once it is shown.
    void show(const QList<Suggestion> &rows, const QColor &color, Appearance appearance);
    // The selection `by` entries on, wrapping around at both ends.
    void move(int by);
    // The selected entry, where there is one.
    std::optional<int> current() const;

    const QList<Suggestion> &results() const { return m_results; }
    QColor color() const { return m_color; }
    const QList<SuggestionCell *> &cells() const { return m_cells; }
    QLabel *nameLabel() const { return m_nameLabel; }
    // How the bar comes in: from clear to opaque, easing out.
    const QPropertyAnimation *fadeIn() const { return m_fadeIn; }

    static QFont nameFont();
    static constexpr int fadeInMs = 160;

Q_SIGNALS:
    void picked(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void select(int row);

    QList<Suggestion> m_results;
    int m_selected = 0;
    QColor m_color = Qt::black;
    Appearance m_appearance = Appearance::Aqua;
    QList<SuggestionCell *> m_cells;
    QRectF m_separator;
    QLabel *m_nameLabel;
    KeyCap *m_returnKey;
    QGraphicsOpacityEffect *m_opacity;
    QPropertyAnimation *m_fadeIn;
};
