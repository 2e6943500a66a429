#pragma once

#include <QLineF>
#include <QRectF>

#include <algorithm>
#include <iterator>

// Whether segment runs through rect or touches it: an end inside, or a crossing with an edge.
// Worked out apart from the painters' own clipping, so that the tests do not take its word.
inline bool Meets(const QLineF &segment, const QRectF &rect)
{
    if (rect.contains(segment.p1()) || rect.contains(segment.p2()))
        return true;
    const QLineF edges[] = { { rect.topLeft(), rect.topRight() },
                             { rect.topRight(), rect.bottomRight() },
                             { rect.bottomRight(), rect.bottomLeft() },
                             { rect.bottomLeft(), rect.topLeft() } };
    return std::any_of(std::begin(edges), std::end(edges), [&segment](const QLineF &edge) {
        return segment.intersects(edge, nullptr) == QLineF::BoundedIntersection;
    });
}
