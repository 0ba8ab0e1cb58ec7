#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

// The microphone, delivering 16 kHz mono 16-bit little-endian samples on
// the main thread.
class AudioInput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // No value when it records; otherwise the message saying why not.
    virtual std::optional<QString> start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void captured(const QByteArray &samples);
};
