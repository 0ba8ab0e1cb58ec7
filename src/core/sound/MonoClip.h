#pragma once

#include "core/sound/SoundEngine.h"

// `clip` as one channel at `sampleRate`, the form the mixer plays: the
// channels averaged, the rate changed by linear interpolation. A loop
// interpolates across its seam into its own beginning, so it stays
// seamless; any other sound holds its last sample.
SoundClip monoClip(const SoundClip &clip, int sampleRate, bool looping);
