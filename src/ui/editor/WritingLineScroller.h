#pragma once

#include <QVariantAnimation>

class QScrollBar;

// Holds the line being written at a fixed height of the view: told where
// the caret's line is after it moved, it scrolls (animated) until that line
// stands on the writing line, as far as the scroll range allows. It never
// scrolls of its own accord, and not at all while no writing line is set.
class WritingLineScroller
{
public:
    explicit WritingLineScroller(QScrollBar *bar);

    // Height from the view's top; 0 or less switches it off.
    qreal writingLine() const { return m_writingLine; }
    void setWritingLine(qreal line) { m_writingLine = line; }

    // Brings a line whose top is at `lineTop` (viewport coordinates) to the
    // writing line; nothing when the scroll already ends within half a pixel.
    void follow(qreal lineTop);
    // Stays where it is (a new text arrives).
    void stop() { m_scroll.stop(); }

private:
    QScrollBar *m_bar;
    qreal m_writingLine = 0;
    QVariantAnimation m_scroll;
};
