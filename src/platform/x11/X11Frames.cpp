#include "X11Frames.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/XcbReply.h"

#include <QImage>

namespace {

// The format a window of `depth` takes pixels in, where QImage's RGB32 is
// it byte for byte: 32 bits a pixel, least significant byte first.
bool takesRgb32(xcb_connection_t *c, uint8_t depth)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32))
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    return false;
}

}

X11Frames::X11Frames(unsigned long window, QPoint at, const QList<QImage> &frames)
    : m_connection(X11Connection::connection())
    , m_window(window)
    , m_at(at)
{
    xcb_connection_t *c = m_connection;
    if (!c || !window || frames.isEmpty())
        return;
    const auto geometry = xcbReply(xcb_get_geometry_reply, c, xcb_get_geometry(c, xcb_window_t(window)));
    if (!geometry || !takesRgb32(c, geometry->depth))
        return;
    const QSize size = frames.first().size();
    // One frame goes in one request; a request longer than the server takes would close the connection.
    if (qsizetype(size.width()) * size.height() * 4 + 24 > qsizetype(xcb_get_maximum_request_length(c)) * 4)
        return;
    m_size = size;
    m_count = int(frames.size());
    const int stripWidth = m_size.width() * m_count;
    m_pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, geometry->depth, m_pixmap, xcb_window_t(window), uint16_t(stripWidth),
                      uint16_t(m_size.height()));
    // No exposure events: a copy would otherwise wake the program's X reader each time.
    const uint32_t noExposures = 0;
    m_gc = xcb_generate_id(c);
    xcb_create_gc(c, m_gc, m_pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    for (int i = 0; i < m_count; ++i) {
        const QImage frame = frames.at(i).convertToFormat(QImage::Format_RGB32);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, m_gc, uint16_t(m_size.width()),
                      uint16_t(m_size.height()), int16_t(i * m_size.width()), 0, 0, geometry->depth,
                      uint32_t(frame.sizeInBytes()), frame.constBits());
    }
    xcb_flush(c);
}

X11Frames::~X11Frames()
{
    // Asked again: at the end of a run the program's connection may be gone.
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !m_pixmap)
        return;
    xcb_free_gc(c, m_gc);
    xcb_free_pixmap(c, m_pixmap);
    xcb_flush(c);
}

void X11Frames::show(int index) const
{
    if (!m_pixmap || index < 0 || index >= m_count)
        return;
    xcb_copy_area(m_connection, m_pixmap, xcb_window_t(m_window), m_gc, int16_t(index * m_size.width()), 0,
                  int16_t(m_at.x()), int16_t(m_at.y()), uint16_t(m_size.width()), uint16_t(m_size.height()));
    xcb_flush(m_connection);
}
