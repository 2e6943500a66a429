#pragma once

#include <QLineF>
#include <QRectF>

// The geometry the pictures place their labels by, so that no label stands on a drawn line.

// Whether the segment line runs through rect or touches it (Liang and Barsky's clipping).
bool SegmentMeetsRect(const QLineF &line, const QRectF &rect);
