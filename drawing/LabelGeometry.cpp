#include "drawing/LabelGeometry.h"

#include <algorithm>

bool SegmentMeetsRect(const QLineF &line, const QRectF &rect)
{
    const qreal towards[] = { -line.dx(), line.dx(), -line.dy(), line.dy() };
    const qreal room[] = { line.x1() - rect.left(), rect.right() - line.x1(),
                           line.y1() - rect.top(), rect.bottom() - line.y1() };
    qreal from = 0;
    qreal to = 1;
    for (int side = 0; side < 4; ++side) {
        if (towards[side] == 0) {
            if (room[side] < 0)
                return false;
            continue;
        }
        const qreal t = room[side] / towards[side];
        if (towards[side] < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to)
            return false;
    }
    return true;
}
