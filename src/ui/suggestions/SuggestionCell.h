#pragma once

#include "core/suggestions/Suggestion.h"

#include <QWidget>
#include <optional>

// One round cell of the suggestion bar: an emoji, a command's symbol or a
// short label, on a faint disc while it is selected. A click reports it.
class SuggestionCell : public QWidget
{
    Q_OBJECT
public:
    explicit SuggestionCell(QWidget *parent = nullptr);

    void setRow(const Suggestion &row, const QColor &color);
    std::optional<QColor> highlightColor() const { return m_highlight; }
    void setHighlightColor(std::optional<QColor> color);

    // The system face at the emoji's size, the colour emoji face first.
    static QFont glyphFont();

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintText(QPainter &painter, const QString &text, const QFont &font, const QColor &color);

    Suggestion m_row;
    QColor m_color;
    std::optional<QColor> m_highlight;
};
