#pragma once

#include "Synth.h"

// One key click: a short strike of noise, the key's own resonances, and
// a second, smaller strike when the key reaches the bottom. Bright clicks
// keep the high resonances; soft ones are low and muffled.
Synth::Signal keyClick(Synth::Random &random, bool soft);
