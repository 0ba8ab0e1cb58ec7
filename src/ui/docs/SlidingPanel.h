#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// Holds a side panel of the docs window and lets it slide in from, or out
// to, its edge while fading. Only the panel's width is taken from the
// layout; the panel keeps its own size while it moves.
class SlidingPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Edge { Leading, Trailing };

    SlidingPanel(QWidget *panel, Edge edge, QWidget *parent = nullptr);

    bool isShown() const { return m_shown; }
    // Animated unless `animated` is false (the first showing of a window).
    void setShown(bool shown, bool animated = true);
    void setDuration(int ms) { m_durationMs = ms; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setProgress(qreal progress);
    void place();

    QWidget *m_panel;
    Edge m_edge;
    bool m_shown = true;
    qreal m_progress = 1;
    int m_durationMs = 200;
    QPointer<QVariantAnimation> m_animation;
};
