#pragma once

#include <QImage>
#include <QSize>

// Winter's picture: firs climbing a snow slope from left to right, with a
// cold haze behind them at night.
namespace SnowyForest {
QImage painted(const QSize &pixels, bool dark);
}
