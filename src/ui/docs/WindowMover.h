#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

class QWidget;

// Lets a header move its window: a press and a move on the header (not on
// its buttons) hand the move to the window manager, which also snaps and
// tiles it. Attach one to each header that should drag the window.
class WindowMover : public QObject
{
    Q_OBJECT
public:
    explicit WindowMover(QWidget *header);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_header;
    std::optional<QPoint> m_pressedAt;
};
