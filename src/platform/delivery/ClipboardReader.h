#pragma once

#include "core/delivery/ClipboardSnapshot.h"

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

class QSocketNotifier;
typedef struct xcb_connection_t xcb_connection_t;

// Reads everything the clipboard's owner offers over an X connection of
// its own, while the event loop goes on: an owner that is slow, or never
// answers, costs at most the budget and freezes nothing. Formats that do
// not arrive in time are left out. Large formats arrive in pieces (INCR).
class ClipboardReader : public QObject
{
    Q_OBJECT
public:
    struct Budget
    {
        // For the list of formats, and for everything.
        std::chrono::milliseconds targets{300};
        std::chrono::milliseconds total{1000};
    };

    explicit ClipboardReader(QObject *parent = nullptr);
    ~ClipboardReader() override;

    // An empty snapshot when nobody owns the clipboard; none when the owner
    // did not say in time what it offers, or gave the clipboard away meanwhile.
    QCoro::Task<std::optional<ClipboardSnapshot>> read(Budget budget);

private:
    struct Property;

    // Asks the owner for `target` and takes what it answers, until `deadline`.
    QCoro::Task<std::optional<QByteArray>> convert(uint32_t target, qint64 deadline);
    std::optional<Property> takeProperty(uint32_t property);
    QString atomName(uint32_t atom);
    uint32_t owner();

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_window = 0;
    QSocketNotifier *m_notifier = nullptr;
    bool m_reading = false;
    QElapsedTimer m_clock;
};
