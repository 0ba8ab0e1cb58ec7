#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// The sidebar's right edge: a hairline with a wider grab area that shows
// the left-right cursor. A drag reports the width it asks for on every
// move and once more when it ends, for storing.
class SidebarResizeHandle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGrabWidth = 7;

    explicit SidebarResizeHandle(QWidget *sidebar);

    void setTextColor(const QColor &color);

Q_SIGNALS:
    void widthDragged(double width);
    void dragFinished(double width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_sidebar;
    QColor m_text = Qt::black;
    qreal m_pressX = 0;
    // The sidebar's width when the drag started; none between drags.
    std::optional<double> m_startWidth;
    double m_width = 0;
};
