#pragma once

#include <QLineF>
#include <QPointF>

#include <cstddef>
#include <vector>

// The support symbol both pictures draw under a beam. Its lengths are in text lines, as the
// pictures measure theirs.
constexpr qreal kSupportHeight = 0.9;     // from the beam's point down to the ground
constexpr qreal kSupportHalfWidth = 0.55; // the triangle's base, each side of the point
constexpr qreal kSupportTick = 0.3;       // the ground's overhang and its hatching's spacing
constexpr std::size_t kSupportTriangleSides = 3;

// The lines of a support under point: the sides of a hinge's triangle square to the beam, from
// point down and around (kSupportTriangleSides of them, each starting at a corner), then its
// ground and the ground's hatching. along is the unit vector along the beam, normal the one across
// it towards the support's side; line is the text's line height.
std::vector<QLineF> SupportStrokes(const QPointF &point, const QPointF &along,
                                   const QPointF &normal, qreal line);
