/*
 * Records from the input the PulseAudio server names as its default, through a QAudioSource. It
 * asks for mono 16-bit audio at the speech rate and falls back to the device's preferred format,
 * which AudioConversion then converts. start opens the source and connects readyRead to read,
 * which passes each chunk through toSpeech, with leftover bytes kept in m_carry, and emits the
 * result as captured. stop tears the source down and resets the id and carry; the destructor calls
 * it.
 */
#include "Microphone.h"

#include "core/log/Log.h"
#include "platform/sound/PulseConnection.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

#include <pulse/introspect.h>

#include <chrono>

namespace {

// A local server answers at once; longer is a server that hangs.
constexpr std::chrono::milliseconds kAnswerTime(500);

// The server's default input by name; empty when it cannot say.
QByteArray defaultSourceName()
{
    // Connecting and querying share one 500 ms deadline, so a hung server delays start by at most
    // that.
    PulseConnection pulse;
    const QDeadlineTimer deadline(kAnswerTime);
    if (!pulse.connect(deadline))
        return {};
    QByteArray name;
    // Capture-less so it converts to the C callback; the name goes back through the user data
    // pointer. A null info leaves the name empty.
    const auto answer = [](pa_context *, const pa_server_info *info, void *data) {
        if (info && info->default_source_name)
            *static_cast<QByteArray *>(data) = info->default_source_name;
    };
    if (!pulse.await(pa_context_get_server_info(pulse.context(), answer, &name), deadline))
        return {};
    return name;
}

QAudioDevice defaultInput()
{
    const QByteArray name = defaultSourceName();
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice &input : inputs) {
        // Qt's device id is compared with the server's source name.
        if (!name.isEmpty() && input.id() == name)
            return input;
    }
    const QAudioDevice fallback = QMediaDevices::defaultAudioInput();
    // Qt may name a default it does not list, such as a monitor.
    for (const QAudioDevice &input : inputs) {
        // Only a device Qt lists is returned; otherwise the first listed input is used.
        if (input.id() == fallback.id())
            return input;
    }
    // A null device when there are no inputs, which start reports as missing.
    return inputs.isEmpty() ? QAudioDevice() : inputs.first();
}

std::optional<AudioConversion::SampleFormat> sampleFormat(QAudioFormat::SampleFormat format)
{
    // Sample types AudioConversion cannot read give none, and start refuses the device.
    switch (format) {
    case QAudioFormat::UInt8:
        return AudioConversion::SampleFormat::UInt8;
    case QAudioFormat::Int16:
        return AudioConversion::SampleFormat::Int16;
    case QAudioFormat::Int32:
        return AudioConversion::SampleFormat::Int32;
    case QAudioFormat::Float:
        return AudioConversion::SampleFormat::Float;
    default:
        return std::nullopt;
    }
}

} // namespace

Microphone::~Microphone()
{
    stop();
}

QString Microphone::missingMessage()
{
    return QStringLiteral("Kein Mikrofon gefunden – in den Toneinstellungen ein Eingabegerät wählen.");
}

QByteArray Microphone::deviceId() const
{
    return m_deviceId;
}

std::optional<QString> Microphone::start()
{
    // A second start while recording does nothing and reports success.
    if (m_source)
        return std::nullopt;
    const QAudioDevice device = defaultInput();
    if (device.isNull())
        return missingMessage();

    QAudioFormat format;
    format.setSampleRate(AudioConversion::kSpeechRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // The server converts for most devices; where it does not, this does.
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    const std::optional<AudioConversion::SampleFormat> sample = sampleFormat(format.sampleFormat());
    if (!sample || format.sampleRate() <= 0 || format.channelCount() <= 0) {
        Log::line(QStringLiteral("the input %1 offers no format to record in").arg(QString::fromUtf8(device.id())));
        return missingMessage();
    }
    m_format = {format.sampleRate(), format.channelCount(), *sample};
    // Leftover bytes from an earlier recording must not be joined to this one.
    m_carry = {};

    m_source = new QAudioSource(device, format, this);
    m_io = m_source->start();
    // A device returned with an error state set also counts as a failure.
    if (!m_io || m_source->error() != QAudio::NoError) {
        Log::line(QStringLiteral("the input %1 did not open").arg(QString::fromUtf8(device.id())));
        stop();
        return missingMessage();
    }
    m_deviceId = device.id();
    connect(m_io, &QIODevice::readyRead, this, &Microphone::read);
    connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            Log::line(QStringLiteral("the input %1 stopped recording").arg(QString::fromUtf8(m_deviceId)));
    });
    return std::nullopt;
}

void Microphone::stop()
{
    if (m_source) {
        // Disconnected first, so the stateChanged that stop() raises is not logged.
        m_source->disconnect(this);
        m_source->stop();
        // The QPointer clears itself on deletion, so a later start sees no source.
        delete m_source;
    }
    m_io = nullptr;
    m_deviceId.clear();
    m_carry = {};
}

void Microphone::read()
{
    if (!m_io)
        return;
    // m_carry holds any partial frame until the next chunk completes it.
    const QByteArray speech = AudioConversion::toSpeech(m_io->readAll(), m_format, m_carry);
    if (!speech.isEmpty())
        Q_EMIT captured(speech);
}
