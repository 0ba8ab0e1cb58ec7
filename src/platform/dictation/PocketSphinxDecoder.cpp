/*
 * Wraps a PocketSphinx decoder that turns little-endian 16-bit audio, one stream at a time, into
 * text. load tries a model in a forked child before building the decoder in this process. begin
 * starts an utterance. feed decodes audio in tenth-second pieces and emits partial text; a fall
 * from speech to silence ends the utterance with a final result and starts the next. finish and
 * cancel end a stream with or without a result. stopSoon sets m_stopping, which cuts a model load
 * or a feed short and mutes the current stream.
 */
#include "PocketSphinxDecoder.h"

#include "core/log/Log.h"

#include <QFile>
#include <QThread>
#include <QtEndian>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <sys/wait.h>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// A tenth of a second: a pause ends the utterance where it is heard, not
// at the end of a long buffer.
constexpr std::size_t kPiece = 1600;

// Every level is swallowed.
void quiet(void *, err_lvl_t, const char *, ...)
{
}

// In the child that tries a model: sphinx ends the process on a broken
// file; end it at once, without the parent's exit handlers.
void endOnFatal(void *, err_lvl_t level, const char *, ...)
{
    // Lower levels are ignored, so only a fatal error ends the child, with status 2.
    if (level == ERR_FATAL)
        _exit(2);
}

struct Arguments
{
    QByteArray acoustic, language, dictionary;
};

Arguments arguments(const SpeechModel &model)
{
    return {QFile::encodeName(model.acousticModel), QFile::encodeName(model.languageModel),
            QFile::encodeName(model.dictionary)};
}

ps_decoder_t *initDecoder(const Arguments &files)
{
    // Null when the arguments are rejected. ps_init takes its own reference to the config, so this
    // one is released.
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", files.acoustic.constData(), "-lm",
                                   files.language.constData(), "-dict", files.dictionary.constData(), nullptr);
    if (!config)
        return nullptr;
    ps_decoder_t *decoder = ps_init(config);
    cmd_ln_free_r(config);
    return decoder;
}

// Sphinx ends the whole process on a malformed model file, so a model is
// loaded in a child process first; only one that loads there is loaded
// here.
bool loadsInChild(const Arguments &files, const std::atomic<bool> &stopping)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        err_set_callback(endOnFatal, nullptr);
        // Status 0 only when a decoder was built; _exit skips the exit handlers inherited from the
        // parent.
        _exit(initDecoder(files) ? 0 : 1);
    }
    int status = 0;
    for (;;) {
        // WNOHANG polls, so stopping is noticed within about 10 ms while the child loads.
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        // EINTR retries; any other error counts as a failed load.
        if (ended < 0 && errno != EINTR)
            return false;
        if (stopping) {
            kill(child, SIGKILL);
            // Reaped after the kill so no zombie remains.
            waitpid(child, &status, 0);
            return false;
        }
        QThread::msleep(10);
    }
    // A child ended by a signal, or exiting with 1 or 2, counts as a model that does not load.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The words of a hypothesis, without silence and noise markers and without
// the numbers of alternative pronunciations ("read(2)").
QString words(const char *hypothesis)
{
    if (!hypothesis)
        return {};
    QStringList kept;
    const QStringList tokens = QString::fromUtf8(hypothesis).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString token : tokens) {
        // "<s> hello [noise] read(2) ++um++ </s>" becomes "hello read".
        if (token.startsWith(QLatin1Char('<')) || token.startsWith(QLatin1Char('['))
            || token.startsWith(QLatin1String("++")))
            continue;
        const qsizetype variant = token.indexOf(QLatin1Char('('));
        // variant > 0 keeps a token that begins with '(' whole.
        if (variant > 0 && token.endsWith(QLatin1Char(')')))
            token.truncate(variant);
        kept << token;
    }
    return kept.join(QLatin1Char(' '));
}

} // namespace

PocketSphinxDecoder::PocketSphinxDecoder(QObject *parent)
    : QObject(parent)
{
    // Its own lines, and the settings it prints, would fill standard error
    // on every load. The setting is the process's, made once.
    static std::once_flag silenced;
    // Process-wide and done once, however many decoders are made.
    std::call_once(silenced, [] {
        err_set_callback(quiet, nullptr);
        err_set_logfp(nullptr);
    });
}

PocketSphinxDecoder::~PocketSphinxDecoder()
{
    if (m_decoder)
        ps_free(m_decoder);
}

void PocketSphinxDecoder::stopSoon()
{
    m_stopping = true;
}

QString PocketSphinxDecoder::loadFailureMessage()
{
    return QStringLiteral("Das Spracherkennungsmodell lässt sich nicht laden.");
}

void PocketSphinxDecoder::load(quint64 ticket, const SpeechModel &model)
{
    // The same model already loaded is confirmed without a reload.
    if (m_decoder && m_model == model) {
        Q_EMIT loaded(ticket, true);
        return;
    }
    if (m_listening)
        endUtterance(false);
    if (m_decoder)
        ps_free(m_decoder);
    m_decoder = nullptr;
    m_model.reset();

    const Arguments files = arguments(model);
    // m_stopping is checked again after the child, since a stop during the trial would otherwise
    // still start the full load here.
    if (!m_stopping && loadsInChild(files, m_stopping) && !m_stopping)
        m_decoder = initDecoder(files);
    if (m_decoder)
        m_model = model;
    else if (!m_stopping)
        Log::line(QStringLiteral("the speech model in %1 did not load").arg(model.acousticModel));
    // Emitted on every path, after a stop too, so each ticket gets an answer.
    Q_EMIT loaded(ticket, m_decoder != nullptr);
}

bool PocketSphinxDecoder::listeningTo(quint64 stream) const
{
    // m_stopping makes feed and cancel ignore the stream, and finish emit no result.
    return m_listening && stream == m_stream && !m_stopping;
}

void PocketSphinxDecoder::begin(quint64 stream)
{
    if (m_listening)
        endUtterance(false);
    m_stream = stream;
    m_inSpeech = false;
    m_partial.clear();
    m_oddByte.clear();
    // A failed start leaves m_listening false, so feed ignores this stream.
    if (!m_decoder || ps_start_utt(m_decoder) < 0) {
        Q_EMIT failed(stream, loadFailureMessage());
        return;
    }
    m_listening = true;
}

void PocketSphinxDecoder::feed(quint64 stream, const QByteArray &samples)
{
    if (!listeningTo(stream))
        return;
    const QByteArray bytes = m_oddByte + samples;
    // An odd byte count leaves half a sample. With 5 bytes, 2 samples are decoded now and 1 byte
    // waits for the next chunk.
    m_oddByte = bytes.size() % 2 ? bytes.right(1) : QByteArray();
    std::vector<int16> audio(std::size_t(bytes.size() / 2));
    qFromLittleEndian<qint16>(bytes.constData(), qsizetype(audio.size()), audio.data());

    for (std::size_t at = 0; at < audio.size() && !m_stopping; at += kPiece) {
        const std::size_t count = std::min(kPiece, audio.size() - at);
        if (ps_process_raw(m_decoder, audio.data() + at, count, FALSE, FALSE) < 0) {
            breakDown();
            return;
        }
        const bool inSpeech = ps_get_in_speech(m_decoder);
        // Speech followed by silence closes the utterance where the pause is heard.
        if (m_inSpeech && !inSpeech) {
            endUtterance(true);
            if (ps_start_utt(m_decoder) < 0) {
                breakDown();
                return;
            }
            // endUtterance cleared it; the new utterance stays on the same stream.
            m_listening = true;
        }
        m_inSpeech = inSpeech;
    }
    // Runs once per call, after all pieces, on the current hypothesis.
    reportPartial();
}

void PocketSphinxDecoder::finish(quint64 stream)
{
    if (listeningTo(stream))
        endUtterance(true);
    // Emitted even when not listening, so the end of every stream is announced.
    Q_EMIT finished(stream);
}

void PocketSphinxDecoder::cancel(quint64 stream)
{
    if (listeningTo(stream))
        endUtterance(false);
}

void PocketSphinxDecoder::endUtterance(bool report)
{
    m_listening = false;
    m_inSpeech = false;
    m_partial.clear();
    // A result only when ending succeeded and one was asked for.
    if (ps_end_utt(m_decoder) < 0 || !report)
        return;
    const QString text = words(ps_get_hyp(m_decoder, nullptr));
    if (!text.isEmpty())
        Q_EMIT recognized(m_stream, text, true);
}

void PocketSphinxDecoder::reportPartial()
{
    const QString text = words(ps_get_hyp(m_decoder, nullptr));
    // Unchanged text is not sent again; empty text updates m_partial but emits nothing.
    if (text == m_partial)
        return;
    m_partial = text;
    if (!text.isEmpty())
        Q_EMIT recognized(m_stream, text, false);
}

void PocketSphinxDecoder::breakDown()
{
    // Ends the utterance and reports the failure to the stream being decoded.
    ps_end_utt(m_decoder);
    m_listening = false;
    Q_EMIT failed(m_stream, loadFailureMessage());
}
