#pragma once

#include <QPolygonF>

class ParkMiller;

// Tree silhouettes drawn from a generator, in a W × H box with y growing
// downwards. Each takes its draws in a fixed order, so a picture stays the
// same as long as its recipe does.
namespace Outline {

// A fir of `tiers` ragged branch tiers on a trunk `trunk` × W wide each side.
QPolygonF spruce(ParkMiller &random, int tiers, double W, double H, double trunk);
// A broad-leaf crown with a wobbly rim, a slight lean and a short trunk.
QPolygonF crown(ParkMiller &random, double W, double H);

}
