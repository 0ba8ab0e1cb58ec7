#pragma once

#include <QColor>

// A colour at another opacity: the views draw one text colour at many.
inline QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
