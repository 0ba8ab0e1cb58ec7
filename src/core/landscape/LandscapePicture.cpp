/*
 * Hands the size and appearance to the painter for the chosen landscape, and returns a null image
 * for an empty size or for a kind none of the three cases handles.
 */
#include "LandscapePicture.h"

#include "MistyLake.h"
#include "SnowyForest.h"
#include "SummerMeadow.h"

namespace LandscapePicture {

QImage painted(Landscape::Kind landscape, const QSize &pixels, bool dark)
{
    if (pixels.isEmpty())
        return {};
    switch (landscape) {
    case Landscape::SnowyForest:
        return SnowyForest::painted(pixels, dark);
    case Landscape::MistyLake:
        return MistyLake::painted(pixels, dark);
    case Landscape::SummerMeadow:
        return SummerMeadow::painted(pixels, dark);
    }
    return {};
}

}
