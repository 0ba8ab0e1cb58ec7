#pragma once

#include <QColor>
#include <QString>

// A colour at a given opacity as style sheets write it.
inline QString cssColor(const QColor &color, qreal alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}
