#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <cstdint>

class QImage;
typedef struct xcb_connection_t xcb_connection_t;

// Pictures of one size kept in the X server, any of which a window shows at
// a point with one copy request: nothing is painted or uploaded and nothing
// waits for an answer. The window's own painting knows nothing of them; the
// owner paints over them through the toolkit when it is done. Off X11, or
// where the window's pixels are not plain 32-bit ones, it holds nothing.
class X11Frames
{
public:
    // Uploads `frames` (all of one size, device pixels) for showing in
    // `window` with their top left at `at` (window device pixels).
    X11Frames(unsigned long window, QPoint at, const QList<QImage> &frames);
    ~X11Frames();
    X11Frames(const X11Frames &) = delete;
    X11Frames &operator=(const X11Frames &) = delete;

    bool isValid() const { return m_pixmap != 0; }
    int count() const { return m_count; }
    void show(int index) const;

private:
    xcb_connection_t *m_connection;
    unsigned long m_window;
    QPoint m_at;
    uint32_t m_pixmap = 0;
    uint32_t m_gc = 0;
    QSize m_size;
    int m_count = 0;
};
