/*
 * Encodes a signal with libsndfile into an in-memory buffer through virtual I/O callbacks. For Ogg
 * it then rewrites each page's stream serial and checksum. It creates the target folder and hands
 * the bytes to QSaveFile, which puts the file in place only on commit. Each failure returns an
 * error text with zero bytes; success returns the byte count.
 */
#include "SoundFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// libsndfile writes into memory; QSaveFile then puts the file in place whole.
struct Memory
{
    QByteArray bytes;
    sf_count_t position = 0;

    static Memory &of(void *user) { return *static_cast<Memory *>(user); }
    static sf_count_t length(void *user) { return of(user).bytes.size(); }
    static sf_count_t tell(void *user) { return of(user).position; }
    static sf_count_t seek(sf_count_t offset, int whence, void *user)
    {
        Memory &m = of(user);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m.position : m.bytes.size();
        // Seeking before the start clamps to 0; seeking past the end is allowed, and the gap is
        // filled by the next write.
        m.position = std::max<sf_count_t>(0, base + offset);
        return m.position;
    }
    static sf_count_t read(void *data, sf_count_t count, void *user)
    {
        Memory &m = of(user);
        // A read at or past the end returns 0 bytes.
        const sf_count_t n = std::clamp<sf_count_t>(m.bytes.size() - m.position, 0, count);
        std::memcpy(data, m.bytes.constData() + m.position, size_t(n));
        m.position += n;
        return n;
    }
    static sf_count_t write(const void *data, sf_count_t count, void *user)
    {
        Memory &m = of(user);
        // Zero-fill any gap left by a seek past the end.
        if (m.position > m.bytes.size())
            m.bytes.append(QByteArray(qsizetype(m.position - m.bytes.size()), '\0'));
        if (m.position + count > m.bytes.size())
            m.bytes.resize(qsizetype(m.position + count));
        std::memcpy(m.bytes.data() + m.position, data, size_t(count));
        m.position += count;
        return count;
    }
};

// Ogg numbers its stream with a serial that libsndfile draws at random;
// a fixed one (and page checksums to match) keeps regenerated files identical.
bool fixSerial(QByteArray &ogg)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    auto *bytes = reinterpret_cast<uint8_t *>(ogg.data());
    qsizetype page = 0;
    // Each page has a 27-byte header whose byte 26 counts the lacing values that follow; the page
    // size adds their sum, so one value of 255 makes a 283-byte page.
    while (page + 27 <= ogg.size() && std::memcmp(bytes + page, "OggS", 4) == 0) {
        const int segments = bytes[page + 26];
        qsizetype size = 27 + segments;
        for (int s = 0; s < segments && page + 27 + s < ogg.size(); ++s)
            size += bytes[page + 27 + s];
        // A truncated page stops the walk with failure.
        if (page + size > ogg.size())
            return false;
        const uint8_t serial[4] = {'Q', 'M', 'S', 'N'};
        // The serial sits at bytes 14–17; the checksum at 22–25 is zeroed, computed over the whole
        // page as Ogg defines it, then stored low byte first.
        std::memcpy(bytes + page + 14, serial, 4);
        std::memset(bytes + page + 22, 0, 4);
        uint32_t crc = 0;
        for (qsizetype i = 0; i < size; ++i)
            crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[page + i]) & 0xFF];
        for (int i = 0; i < 4; ++i)
            bytes[page + 22 + i] = uint8_t(crc >> (8 * i));
        page += size;
    }
    // Bytes after the last page that do not start a page make this false; an empty buffer passes.
    return page == ogg.size();
}

}

namespace SoundFile {

Written write(const QString &path, const Synth::Signal &samples, int format, double compression)
{
    Memory memory;
    SF_VIRTUAL_IO io{&Memory::length, &Memory::seek, &Memory::read, &Memory::write, &Memory::tell};
    SF_INFO info{};
    info.samplerate = Synth::rate;
    info.channels = 1;
    info.format = format;
    // memory must outlive file, since the callbacks write into it until sf_close.
    SNDFILE *file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file)
        return {0, QStringLiteral("libsndfile cannot encode %1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr)))};
    // Only the Vorbis subtype takes the compression level.
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS)
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression);
    const sf_count_t written = sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
    // The error text is read before sf_close frees the handle.
    const QString error = QString::fromUtf8(sf_strerror(file));
    // Closing flushes the encoder, so the Ogg pages are complete only after this.
    sf_close(file);
    if (written != sf_count_t(samples.size()))
        return {0, QStringLiteral("libsndfile cannot encode %1: %2").arg(path, error)};
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG && !fixSerial(memory.bytes))
        return {0, QStringLiteral("libsndfile wrote an Ogg stream we cannot read back: %1").arg(path)};

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {0, QStringLiteral("cannot create the folder of %1").arg(path)};
    // QSaveFile writes to a temporary file and replaces path on commit, so a failed write leaves
    // an old file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(memory.bytes) != memory.bytes.size() || !out.commit())
        return {0, QStringLiteral("cannot write %1: %2").arg(path, out.errorString())};
    return {memory.bytes.size(), {}};
}

}
