#pragma once

#include <QLineF>
#include <QRectF>

#include <functional>
#include <optional>

// The geometry the pictures place their labels by, so that no label stands on a drawn line.

// Whether the segment line runs through rect or touches it (Liang and Barsky's clipping).
bool SegmentMeetsRect(const QLineF &line, const QRectF &rect);

// The nearest place for a label that finds none of its own: first shifted by whole steps, at most
// steps of them each way, the nearest first (as its distance computes in the picture's units)
// and, among places as near, row by row from the top, each row from the left; first itself only
// when includeFirst. The first place isFree accepts, else none.
std::optional<QRectF> NearestFreePlace(const QRectF &first, qreal step, int steps,
                                       bool includeFirst,
                                       const std::function<bool(const QRectF &)> &isFree);
