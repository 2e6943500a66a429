/*
 * Builds the support symbol from offsets along and across the beam, so one set of proportions
 * serves a level or a sloping beam.
 */
#include "drawing/SupportStrokes.h"

std::vector<QLineF> SupportStrokes(const QPointF &point, const QPointF &along,
                                   const QPointF &normal, qreal line)
{
    const qreal half = kSupportHalfWidth * line;
    const qreal tick = kSupportTick * line;
    const qreal height = kSupportHeight * line;
    // u along the beam, v away from it.
    const auto at = [&](qreal u, qreal v) { return point + along * u + normal * v; };
    const QPointF left = at(-half, height);
    const QPointF right = at(half, height);
    std::vector<QLineF> strokes;
    strokes.emplace_back(at(0, 0), left);
    strokes.emplace_back(left, right);
    strokes.emplace_back(right, at(0, 0));
    strokes.emplace_back(left - along * tick, right + along * tick);
    // The hatching steps along the ground from its left corner.
    const QPointF down = normal * tick - along * tick;
    QPointF from = left;
    // For a line of 1, u runs -0.55, -0.25, 0.05, 0.35, 0.65: the half-tick allowance admits the
    // fifth stroke, which starts beyond the triangle's corner but within the ground's end at 0.85.
    for (qreal u = -half; u <= half + tick / 2; u += tick) {
        strokes.emplace_back(from, from + down);
        from += along * tick;
    }
    return strokes;
}
