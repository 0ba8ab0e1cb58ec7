#pragma once

#include "core/dictation/SpeechModels.h"
#include "core/dictation/SpeechRecognizer.h"

#include <QSet>
#include <QStringList>
#include <QThread>

class PocketSphinxDecoder;

// Speech recognition by pocketsphinx, on a thread of its own: the calls
// here only queue work, results come back on this object's thread. A model
// once loaded stays loaded.
class PocketSphinxRecognizer : public SpeechRecognizer
{
    Q_OBJECT
public:
    explicit PocketSphinxRecognizer(QObject *parent = nullptr);
    // Looks for models in `roots` instead of the usual folders.
    explicit PocketSphinxRecognizer(const QStringList &roots, QObject *parent = nullptr);
    ~PocketSphinxRecognizer() override;

    QCoro::Task<std::optional<QString>> prepare(QLocale locale) override;
    void begin() override;
    void feed(const QByteArray &samples) override;
    QCoro::Task<> finish() override;
    void cancel() override;

    static QString loadFailureMessage();

Q_SIGNALS:
    // A model load ended, well or not; prepare() waits for it.
    void modelSettled();
    // A stream's last result has been delivered; finish() waits for it.
    void streamEnded();

private:
    void settle(quint64 ticket, bool ready);
    void pass(quint64 stream, const QString &text, bool isFinal);
    void passFailure(quint64 stream, const QString &message);
    void end(quint64 stream);
    bool delivers(quint64 stream) const;

    QStringList m_roots;
    QThread m_thread;
    PocketSphinxDecoder *m_decoder = nullptr;

    std::optional<SpeechModel> m_loaded;
    std::optional<SpeechModel> m_loading;
    quint64 m_loadTicket = 0;

    quint64 m_streams = 0;
    quint64 m_stream = 0; // 0 when not listening
    QSet<quint64> m_finishing;
};
