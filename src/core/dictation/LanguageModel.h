#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

// A language model on this computer that follows instructions. Every
// request is answered in a fresh context.
class LanguageModel : public QObject
{
    Q_OBJECT
public:
    enum class Availability {
        Available,
        NotSetUp,    // nothing configured or nothing answers
        SwitchedOff, // the configured server refuses
        Loading,     // the server is still loading its model
        Unavailable, // any other reason
    };
    Q_ENUM(Availability)

    using QObject::QObject;

    // The last known availability; refresh() finds out anew.
    virtual Availability availability() const = 0;
    virtual void refresh() = 0;

    // Loads the model and the instructions ahead of a request.
    virtual void prewarm(const QString &instructions) = 0;
    // Greedy answer to `prompt` under `instructions`; no value when the
    // request fails or abortAll() ended it.
    virtual QCoro::Task<std::optional<QString>> answer(QString instructions, QString prompt) = 0;
    // Ends every request in flight.
    virtual void abortAll() = 0;

Q_SIGNALS:
    void availabilityChanged();
};
