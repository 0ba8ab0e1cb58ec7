/*
 * Reads the CLIPBOARD selection through a second xcb connection and an unmapped input-only window,
 * leaving the GUI connection's event handling alone. read asks the owner for TARGETS, maps each
 * target to a format through ClipboardSnapshot, and converts the wanted targets one after another.
 * convert sends the request and awaits the SelectionNotify through nextEvent, which polls the
 * connection and suspends on a socket notifier until a deadline. INCR answers are collected piece
 * by piece from PropertyNotify events. All deadlines are milliseconds on m_clock, and m_reading
 * allows one read at a time.
 */
#include "ClipboardReader.h"

#include "core/log/Log.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XcbReply.h"

#include <QSocketNotifier>

#include <qcoro/qcorosignal.h>

#include <xcb/xcb.h>

#include <cstring>
#include <functional>

struct ClipboardReader::Property
{
    uint32_t type = 0;
    QByteArray data;
};

// Atoms belong to the server, so those interned on the GUI connection serve here too.

namespace {

// xcb_get_property counts its length in 4-byte units. A cap of 1001 bytes gives 250 units, so at
// most 1000 bytes are fetched per property.
constexpr uint32_t kMaxWords = uint32_t(ClipboardSnapshot::maxFormatSize / 4);

using Event = XcbReply<xcb_generic_event_t>;

// The next event on `c` that `wanted` accepts, until `deadline` on `clock`;
// empty when it did not come. The event loop runs meanwhile.
QCoro::Task<Event> nextEvent(xcb_connection_t *c, QSocketNotifier *notifier, const QElapsedTimer &clock,
                             std::function<bool(const xcb_generic_event_t *)> wanted, qint64 deadline)
{
    xcb_flush(c);
    for (;;) {
        // Events that do not match are freed and dropped, since nothing else reads this
        // connection. Everything already queued is looked at before any wait.
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if (wanted(event))
                co_return Event(event, &std::free);
            std::free(event);
        }
        const qint64 remaining = deadline - clock.elapsed();
        // A broken connection ends the wait at once rather than spending the rest of the budget.
        if (remaining <= 0 || xcb_connection_has_error(c))
            co_return Event(nullptr, &std::free);
        // Only while waiting: nobody reads the connection otherwise, and an
        // event left on it (a keyboard mapping change) would wake the loop
        // without end.
        notifier->setEnabled(true);
        // Resumes when the socket is readable or the remaining time runs out; either way the loop
        // polls again and rechecks the deadline.
        co_await qCoro(notifier, &QSocketNotifier::activated, std::chrono::milliseconds(remaining));
        notifier->setEnabled(false);
    }
}

}

ClipboardReader::ClipboardReader(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    // Only where the program itself runs on X11.
    if (!X11Connection::connection())
        return;
    int screenNumber = 0;
    // screenNumber receives the screen named by the display; its root parents the helper window.
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        Log::line(QStringLiteral("no connection of its own for reading the clipboard"));
        return;
    }
    m_connection = c;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // PropertyChange events on this window are what announce each INCR piece.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_flush(c);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    // Stays off until nextEvent waits.
    m_notifier->setEnabled(false);
}

ClipboardReader::~ClipboardReader()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

QString ClipboardReader::atomName(uint32_t atom)
{
    // Synchronous round trip; empty when the server answers with an error.
    const auto reply = xcbReply(xcb_get_atom_name_reply, m_connection, xcb_get_atom_name(m_connection, atom));
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

uint32_t ClipboardReader::owner()
{
    const auto reply = xcbReply(xcb_get_selection_owner_reply, m_connection,
                                xcb_get_selection_owner(m_connection, X11Connection::atom("CLIPBOARD")));
    // A failed request also yields XCB_NONE, which read treats as an unowned clipboard.
    return reply ? reply->owner : XCB_NONE;
}

std::optional<ClipboardReader::Property> ClipboardReader::takeProperty(uint32_t property)
{
    const auto reply = xcbReply(xcb_get_property_reply, m_connection,
                                xcb_get_property(m_connection, 1, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                 kMaxWords));
    // bytes_after > 0 means the value exceeds kMaxWords units, so an oversize value is refused
    // rather than truncated.
    if (!reply || reply->bytes_after > 0)
        return std::nullopt;
    const int bytes = xcb_get_property_value_length(reply.get());
    return Property{reply->type, QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), bytes)};
}

QCoro::Task<std::optional<QByteArray>> ClipboardReader::convert(uint32_t target, qint64 deadline)
{
    const uint32_t clipboard = X11Connection::atom("CLIPBOARD");
    const uint32_t incr = X11Connection::atom("INCR");
    // The target names the property too, so a late answer to an earlier
    // request cannot be taken for this one.
    const uint32_t property = target;
    xcb_delete_property(m_connection, m_window, property);
    xcb_convert_selection(m_connection, m_window, clipboard, target, property, XCB_CURRENT_TIME);
    const uint32_t window = m_window;
    Event event = co_await nextEvent(
        m_connection, m_notifier, m_clock,
        [window, target](const xcb_generic_event_t *e) {
            // The top bit of response_type marks events delivered through SendEvent, which is how
            // owners send SelectionNotify; masking it lets those match.
            if ((e->response_type & ~0x80) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(e);
            return notify->requestor == window && notify->target == target;
        },
        deadline);
    if (!event)
        co_return std::nullopt;
    // A property of NONE is the owner refusing this target.
    if (reinterpret_cast<const xcb_selection_notify_event_t *>(event.get())->property == XCB_NONE)
        co_return std::nullopt;

    std::optional<Property> first = takeProperty(property);
    // A non-INCR type is the whole value. An INCR answer only announces a size, and the data
    // follows in pieces.
    if (!first || first->type != incr)
        co_return first ? std::optional<QByteArray>(first->data) : std::nullopt;
    // In pieces: taking the property asked for the first one; an empty
    // piece ends the transfer.
    QByteArray data;
    for (;;) {
        event = co_await nextEvent(
            m_connection, m_notifier, m_clock,
            [window, property](const xcb_generic_event_t *e) {
                if ((e->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(e);
                // NewValue only: the deletion done by takeProperty raises PropertyNotify as well,
                // with state Deleted.
                return notify->window == window && notify->atom == property
                    && notify->state == XCB_PROPERTY_NEW_VALUE;
            },
            deadline);
        if (!event)
            co_return std::nullopt;
        const std::optional<Property> piece = takeProperty(property);
        if (!piece)
            co_return std::nullopt;
        if (piece->data.isEmpty())
            co_return data;
        // Checked before appending, so the collected data never exceeds maxFormatSize.
        if (data.size() + piece->data.size() > ClipboardSnapshot::maxFormatSize)
            co_return std::nullopt;
        data += piece->data;
    }
}

QCoro::Task<std::optional<ClipboardSnapshot>> ClipboardReader::read(Budget budget)
{
    if (!m_connection || m_reading)
        co_return std::nullopt;
    m_reading = true;
    // Clears m_reading on every co_return, the early ones included.
    struct Done
    {
        bool &reading;
        ~Done() { reading = false; }
    } done{m_reading};

    const qint64 start = m_clock.elapsed();
    // With start at 5000 and the default budget, TARGETS must answer by 5300 and every format by
    // 6000.
    const qint64 end = start + budget.total.count();
    const uint32_t ownerBefore = owner();
    if (ownerBefore == XCB_NONE)
        co_return ClipboardSnapshot();

    const std::optional<QByteArray> targetList =
        co_await convert(X11Connection::atom("TARGETS"), std::min(end, start + budget.targets.count()));
    if (!targetList) {
        Log::line(QStringLiteral("the clipboard's owner did not say what it offers in time"));
        co_return std::nullopt;
    }
    QList<uint32_t> atoms;
    // 32-bit atoms in host order; a trailing partial word is ignored, so 10 bytes give 2 atoms.
    for (qsizetype i = 0; i + 4 <= targetList->size(); i += 4) {
        uint32_t a = 0;
        std::memcpy(&a, targetList->constData() + i, 4);
        atoms.append(a);
    }
    QStringList names;
    for (uint32_t a : atoms)
        names.append(atomName(a));

    QList<ClipboardSnapshot::Format> formats;
    QStringList kept;
    bool wanted = false;
    for (qsizetype i = 0; i < atoms.size(); ++i) {
        const std::optional<QString> format = ClipboardSnapshot::formatOfTarget(names.at(i), names);
        // Several targets can map to one format. A format counts as kept only after data arrives,
        // so a later target for it is tried when an earlier one failed or came back empty.
        if (!format || kept.contains(*format))
            continue;
        wanted = true;
        // Every format shares the one end, so a slow format leaves less time for those after it.
        const std::optional<QByteArray> data = co_await convert(atoms.at(i), end);
        if (!data) {
            Log::line(QStringLiteral("clipboard format %1 did not arrive in time; it is left out").arg(names.at(i)));
            continue;
        }
        if (data->isEmpty())
            continue;
        kept.append(*format);
        formats.append({*format, ClipboardSnapshot::dataOfTarget(names.at(i), *data)});
    }
    // A new owner means the formats may come from two different clipboards.
    if (owner() != ownerBefore) {
        Log::line(QStringLiteral("the clipboard changed owner while it was saved; it is not put back after the paste"));
        co_return std::nullopt;
    }
    // Put back nothing rather than an empty clipboard for contents that did not arrive.
    if (formats.isEmpty() && wanted)
        co_return std::nullopt;
    co_return ClipboardSnapshot(formats);
}
