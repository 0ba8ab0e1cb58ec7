#pragma once

#include <QPointF>
#include <QPolygonF>

// One silhouette of a landscape, in design units.
struct Tree
{
    QPolygonF outline;   // in the tree's own units
    QPointF origin;      // top-left corner
    double w = 0;
    double h = 0;
    bool fit = false;    // stretch the outline's bounding box to w × h
    double alpha = 1;    // peak opacity
    double blur = 0;     // softness level; trees of equal softness are blurred together
};
