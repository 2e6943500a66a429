#include "drawing/LabelGeometry.h"

#include <QPointF>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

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

namespace {

// The whole-step shifts of a square grid, nearest first, and where each run of equally near ones
// ends.
struct TShiftGrid {
    std::vector<std::pair<int, int>> Shifts; // dx, dy
    std::vector<std::size_t> RingEnds;
};

// Built once for each reach: the grid row by row from the top, each row from the left, sorted by
// the whole-step distance and stable, so that equally near shifts keep that order.
const TShiftGrid &ShiftGridOf(int steps)
{
    static std::mutex mutex;
    static std::map<int, TShiftGrid> grids; // never erased: a grid stays where it was built
    const std::lock_guard lock(mutex);
    const auto [found, added] = grids.try_emplace(steps);
    TShiftGrid &grid = found->second;
    if (!added)
        return grid;
    const auto norm = [](const std::pair<int, int> &shift) {
        return shift.first * shift.first + shift.second * shift.second;
    };
    for (int dy = -steps; dy <= steps; ++dy)
        for (int dx = -steps; dx <= steps; ++dx)
            grid.Shifts.emplace_back(dx, dy);
    std::stable_sort(grid.Shifts.begin(), grid.Shifts.end(),
                     [&norm](const auto &a, const auto &b) { return norm(a) < norm(b); });
    for (std::size_t i = 1; i <= grid.Shifts.size(); ++i)
        if (i == grid.Shifts.size() || norm(grid.Shifts[i]) != norm(grid.Shifts[i - 1]))
            grid.RingEnds.push_back(i);
    return grid;
}

} // namespace

std::optional<QRectF> NearestFreePlace(const QRectF &first, qreal step, int steps,
                                       bool includeFirst,
                                       const std::function<bool(const QRectF &)> &isFree)
{
    const TShiftGrid &grid = ShiftGridOf(steps);
    // The places are tried in the order of their distances as measured in the picture's units.
    // Whole steps of different distances keep their order there; equally near ones of another
    // pattern (3 and 4 steps against 5 and 0) may round apart, so a ring is ordered by the
    // measured distance, stable, before it is tried.
    std::vector<std::pair<qreal, QPointF>> ring;
    std::size_t from = 0;
    for (const std::size_t to : grid.RingEnds) {
        ring.clear();
        for (std::size_t i = from; i < to; ++i) {
            const auto &[dx, dy] = grid.Shifts[i];
            if (dx == 0 && dy == 0 && !includeFirst)
                continue;
            const QPointF shift(dx * step, dy * step);
            ring.emplace_back(QPointF::dotProduct(shift, shift), shift);
        }
        from = to;
        if (ring.size() > 1)
            std::stable_sort(ring.begin(), ring.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[distance, shift] : ring) {
            const QRectF rect = first.translated(shift);
            if (isFree(rect))
                return rect;
        }
    }
    return std::nullopt;
}
