/*
 * Runs a PocketSphinxDecoder on a private thread and turns its numbered, queued signals into this
 * recognizer's unnumbered ones. prepare() queues a load tagged with a ticket and waits on
 * modelSettled, which settle() emits only for the newest ticket. Each begin() opens a new stream
 * number that feed, finish and cancel forward. delivers() lets results through only for the
 * current stream or one still finishing, so the output of a cancelled stream is dropped.
 */
#include "PocketSphinxRecognizer.h"

#include "PocketSphinxDecoder.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

PocketSphinxRecognizer::PocketSphinxRecognizer(QObject *parent)
    : PocketSphinxRecognizer(SpeechModels::defaultRoots(), parent)
{
}

PocketSphinxRecognizer::PocketSphinxRecognizer(const QStringList &roots, QObject *parent)
    : SpeechRecognizer(parent)
    , m_roots(roots)
    , m_decoder(new PocketSphinxDecoder)
{
    m_thread.setObjectName(QStringLiteral("speech recogniser"));
    // The decoder is made without a parent, since Qt will not move an object that has one; from
    // here on its slots run on m_thread.
    m_decoder->moveToThread(&m_thread);
    // Tied to the thread's finished signal, the decoder is deleted once its thread's event loop
    // has ended, on that thread.
    connect(&m_thread, &QThread::finished, m_decoder, &QObject::deleteLater);
    connect(m_decoder, &PocketSphinxDecoder::loaded, this, &PocketSphinxRecognizer::settle);
    connect(m_decoder, &PocketSphinxDecoder::recognized, this, &PocketSphinxRecognizer::pass);
    connect(m_decoder, &PocketSphinxDecoder::failed, this, &PocketSphinxRecognizer::passFailure);
    connect(m_decoder, &PocketSphinxDecoder::finished, this, &PocketSphinxRecognizer::end);
    m_thread.start();
}

PocketSphinxRecognizer::~PocketSphinxRecognizer()
{
    // stopSoon() comes first so that queued audio and a model being loaded are skipped and wait()
    // returns soon.
    m_decoder->stopSoon();
    m_thread.quit();
    m_thread.wait();
}

QString PocketSphinxRecognizer::loadFailureMessage()
{
    return PocketSphinxDecoder::loadFailureMessage();
}

QCoro::Task<std::optional<QString>> PocketSphinxRecognizer::prepare(QLocale locale)
{
    const std::optional<SpeechModel> model = SpeechModels::find(locale, m_roots);
    if (!model)
        co_return SpeechModels::missingMessage();
    if (m_loaded == model)
        co_return std::nullopt;
    // A second call while the same model loads waits for that load.
    if (m_loading != model) {
        m_loading = model;
        m_loaded.reset();
        // Each load gets a fresh ticket, and settle() ignores answers to older ones, so a slow
        // load replaced by another cannot mark its model as loaded.
        const quint64 ticket = ++m_loadTicket;
        QMetaObject::invokeMethod(
            m_decoder, [decoder = m_decoder, ticket, model] { decoder->load(ticket, *model); },
            Qt::QueuedConnection);
    }
    // Destroyed meanwhile, this never resumes.
    while (m_loading == model)
        co_await qCoro(this, &PocketSphinxRecognizer::modelSettled);
    // Reached once the load has settled: when it was ready, m_loaded now holds this model;
    // otherwise the load failure message is returned.
    if (m_loaded == model)
        co_return std::nullopt;
    co_return loadFailureMessage();
}

void PocketSphinxRecognizer::settle(quint64 ticket, bool ready)
{
    // A load overtaken by one for another model settles nothing.
    if (ticket != m_loadTicket)
        return;
    if (ready)
        m_loaded = m_loading;
    m_loading.reset();
    Q_EMIT modelSettled();
}

void PocketSphinxRecognizer::begin()
{
    cancel();
    // m_streams only grows and starts at 0, so the first stream is 1 and 0 can keep meaning that
    // no stream is open.
    const quint64 stream = m_stream = ++m_streams;
    QMetaObject::invokeMethod(
        m_decoder, [decoder = m_decoder, stream] { decoder->begin(stream); }, Qt::QueuedConnection);
}

void PocketSphinxRecognizer::feed(const QByteArray &samples)
{
    // Without a current stream, or with nothing to decode, no work is queued.
    if (!m_stream || samples.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_decoder, [decoder = m_decoder, stream = m_stream, samples] { decoder->feed(stream, samples); },
        Qt::QueuedConnection);
}

QCoro::Task<> PocketSphinxRecognizer::finish()
{
    const quint64 stream = std::exchange(m_stream, 0);
    if (!stream)
        co_return;
    // Kept in m_finishing, the stream's last results still pass delivers() although m_stream is
    // already 0.
    m_finishing.insert(stream);
    QMetaObject::invokeMethod(
        m_decoder, [decoder = m_decoder, stream] { decoder->finish(stream); }, Qt::QueuedConnection);
    // The decoder's results come in order, so its last final has been
    // passed on when the stream's end arrives.
    while (m_finishing.contains(stream))
        co_await qCoro(this, &PocketSphinxRecognizer::streamEnded);
}

void PocketSphinxRecognizer::cancel()
{
    // Unlike finish(), this does not keep the stream in m_finishing, so delivers() drops its late
    // results.
    const quint64 stream = std::exchange(m_stream, 0);
    if (!stream)
        return;
    QMetaObject::invokeMethod(
        m_decoder, [decoder = m_decoder, stream] { decoder->cancel(stream); }, Qt::QueuedConnection);
}

bool PocketSphinxRecognizer::delivers(quint64 stream) const
{
    return stream && (stream == m_stream || m_finishing.contains(stream));
}

void PocketSphinxRecognizer::pass(quint64 stream, const QString &text, bool isFinal)
{
    if (delivers(stream))
        Q_EMIT recognized(text, isFinal);
}

void PocketSphinxRecognizer::passFailure(quint64 stream, const QString &message)
{
    if (delivers(stream))
        Q_EMIT failed(message);
}

void PocketSphinxRecognizer::end(quint64 stream)
{
    // Only a stream that finish() waits on wakes it; the end of a cancelled stream changes
    // nothing.
    if (m_finishing.remove(stream))
        Q_EMIT streamEnded();
}
