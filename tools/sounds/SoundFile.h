#pragma once

#include "Synth.h"

#include <QString>

// Writes 48 kHz mono sound files through libsndfile. The file is encoded
// in memory and put in place whole, and an Ogg stream gets a fixed serial,
// so the same samples always give the same bytes.
namespace SoundFile {

struct Written
{
    qint64 bytes = 0;
    QString error; // empty when written
};

// `format` as libsndfile counts it; `compression` (0…1) is Vorbis's
// quality turned round and counts only for Ogg.
Written write(const QString &path, const Synth::Signal &samples, int format, double compression = 0);

}
