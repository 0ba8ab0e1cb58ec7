#pragma once

#include "core/dictation/SpeechModels.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <optional>

struct ps_decoder_s;

// The pocketsphinx decoder behind PocketSphinxRecognizer, living on its
// worker thread: every call comes in queued and every signal goes out
// queued. Each stream of audio has a number, so that the results of a
// stream given up meanwhile can be told apart.
class PocketSphinxDecoder : public QObject
{
    Q_OBJECT
public:
    explicit PocketSphinxDecoder(QObject *parent = nullptr);
    ~PocketSphinxDecoder() override;

    // From any thread: the audio still queued is passed over and a model
    // being tried is given up, so the thread ends soon.
    void stopSoon();

    // Keeps a model already loaded.
    void load(quint64 ticket, const SpeechModel &model);
    void begin(quint64 stream);
    void feed(quint64 stream, const QByteArray &samples);
    void finish(quint64 stream);
    void cancel(quint64 stream);

    static QString loadFailureMessage();

Q_SIGNALS:
    void loaded(quint64 ticket, bool ready);
    void recognized(quint64 stream, const QString &text, bool isFinal);
    void finished(quint64 stream);
    void failed(quint64 stream, const QString &message);

private:
    bool listeningTo(quint64 stream) const;
    // Ends the utterance; its words as a final when `report`.
    void endUtterance(bool report);
    void reportPartial();
    void breakDown();

    ps_decoder_s *m_decoder = nullptr;
    std::optional<SpeechModel> m_model;
    std::atomic<bool> m_stopping = false;

    quint64 m_stream = 0;
    bool m_listening = false;
    bool m_inSpeech = false;
    QString m_partial;
    QByteArray m_oddByte;
};
