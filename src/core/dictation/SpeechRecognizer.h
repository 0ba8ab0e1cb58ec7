#pragma once

#include <QByteArray>
#include <QLocale>
#include <QObject>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

// Turns 16 kHz mono 16-bit audio into words. While a stretch of speech is
// being recognised its words come as tentative results; the end of the
// stretch (speech turning into silence, or the end of input) gives a final.
class SpeechRecognizer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Makes the model for `locale` ready (it may take seconds the first
    // time and then stays loaded). No value when ready; otherwise why not.
    virtual QCoro::Task<std::optional<QString>> prepare(QLocale locale) = 0;
    // Starts listening to a new stream of audio.
    virtual void begin() = 0;
    // Little-endian samples, any number of them.
    virtual void feed(const QByteArray &samples) = 0;
    // Ends the stream; the last final has arrived when it completes.
    virtual QCoro::Task<> finish() = 0;
    // Ends the stream without results.
    virtual void cancel() = 0;

Q_SIGNALS:
    void recognized(const QString &text, bool isFinal);
    // Recognition broke down while listening.
    void failed(const QString &message);
};
