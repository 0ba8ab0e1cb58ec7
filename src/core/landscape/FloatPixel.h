#pragma once

// One premultiplied RGBA32FPx4 pixel as a vector, so each step of a blur or
// composite works on all four channels at once.
typedef float FloatPixel __attribute__((vector_size(16)));
