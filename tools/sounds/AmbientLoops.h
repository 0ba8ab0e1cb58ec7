#pragma once

#include "Synth.h"

// The ambient loop of each mood sound, circular and not yet levelled.
namespace AmbientLoops {

// Gusting wind: a broad band of noise whose centre and loudness follow the
// wind's strength, a faint whistle in the gusts and a low rumble.
Synth::Signal winter();
// Rain: a steady band of noise with drops ticking on it, most of them far,
// a few close; a drop rises a little in pitch as it rings.
Synth::Signal rain();
// A sunny day: a light breeze with leaves in its stronger breaths, birds
// calling now and then from afar (with an echo), two crickets.
Synth::Signal sun();
// A low drone of a few tones that beat slowly against each other, a breath
// of dark noise, and faint digital ticks on a grid of eighth seconds with
// an echo three steps later.
Synth::Signal matrix();

}
