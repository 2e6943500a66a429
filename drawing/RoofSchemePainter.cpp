#include "drawing/RoofSchemePainter.h"

#include "drawing/BeamDiagramsPainter.h"
#include "drawing/LabelGeometry.h"
#include "drawing/SupportStrokes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);

// Lengths in text lines, as the diagrams' picture measures its own.
constexpr qreal kPadding = 0.3;
constexpr qreal kRafterWidth = 0.3;
constexpr qreal kAngleRadius = 3.5;
constexpr qreal kAngleBaseBeyond = 0.8; // the angle's base line reaches past its arc
constexpr qreal kArcStepDeg = 3;
constexpr qreal kLabelGap = 0.3;        // between a text and what it names
constexpr qreal kLabelClearance = 0.15; // the least room between a text and a line or a text
constexpr qreal kRowPitch = 1.1;        // a row of texts under the drawing
constexpr qreal kSearchStep = 0.25;
constexpr qreal kSearchReach = 6;

// The rectangle of size centred at centre.
QRectF Centred(const QPointF &centre, const QSizeF &size)
{
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

// The centre of a rectangle of size that stands gap beyond point in direction (a unit vector).
QPointF Beyond(const QPointF &point, const QPointF &direction, const QSizeF &size, qreal gap)
{
    const qreal reach = std::fabs(direction.x()) * size.width() / 2
            + std::fabs(direction.y()) * size.height() / 2;
    return point + direction * (gap + reach);
}

struct TGeometry {
    std::array<QPointF, 3> Supports{};
    QPointF Along;  // unit vector up the rafter
    QPointF Normal; // unit vector across it, to its lower side
    qreal Radians = 0;
};

// The lines of the supports and of the angle.
std::vector<QLineF> StrokesOf(const TGeometry &geometry, qreal line)
{
    std::vector<QLineF> strokes;
    for (const QPointF &point : geometry.Supports) {
        // Each support stands square to the rafter on its lower side, so that even a steep
        // rafter never runs through it.
        const std::vector<QLineF> support = SupportStrokes(point, geometry.Along, geometry.Normal,
                                                           line);
        strokes.insert(strokes.end(), support.begin(), support.end());
    }
    const QPointF origin = geometry.Supports[0];
    const qreal radius = kAngleRadius * line;
    strokes.emplace_back(origin, origin + QPointF(radius + kAngleBaseBeyond * line, 0));
    const qreal degrees = geometry.Radians * 180 / std::numbers::pi;
    const int pieces = std::max(1, int(std::ceil(degrees / kArcStepDeg)));
    QPointF from = origin + QPointF(radius, 0);
    for (int i = 1; i <= pieces; ++i) {
        const qreal angle = geometry.Radians * i / pieces;
        const QPointF to = origin + QPointF(std::cos(angle), -std::sin(angle)) * radius;
        strokes.emplace_back(from, to);
        from = to;
    }
    return strokes;
}

class TPlacer
{
public:
    TPlacer(const QRectF &bounds, const std::vector<QLineF> &strokes, const QLineF &rafter,
            qreal rafterWidth, qreal clearance)
        : bounds_(bounds), strokes_(strokes), rafter_(rafter), rafterWidth_(rafterWidth),
          clearance_(clearance)
    { }

    bool IsFree(const QRectF &rect, const std::vector<TRoofSchemeLabel> &labels) const
    {
        if (!bounds_.contains(rect))
            return false;
        const QRectF kept = rect.adjusted(-clearance_, -clearance_, clearance_, clearance_);
        // The rafter is a wide stroke: a text keeps clear of its edges.
        const QRectF clearOfRafter = kept.adjusted(-rafterWidth_ / 2, -rafterWidth_ / 2,
                                                   rafterWidth_ / 2, rafterWidth_ / 2);
        return !SegmentMeetsRect(rafter_, clearOfRafter)
                && std::none_of(
                        strokes_.begin(), strokes_.end(),
                        [&kept](const QLineF &line) { return SegmentMeetsRect(line, kept); })
                && std::none_of(labels.begin(), labels.end(),
                                [&kept](const TRoofSchemeLabel &other) {
                                    return kept.intersects(other.Rect);
                                });
    }

    // The first free of the candidates, else the nearest free place around the first, else none.
    std::optional<QRectF> Find(const std::vector<QRectF> &candidates, qreal line,
                               const std::vector<TRoofSchemeLabel> &labels) const
    {
        for (const QRectF &rect : candidates) {
            if (IsFree(rect, labels))
                return rect;
        }
        if (candidates.empty())
            return std::nullopt;
        return NearestFreePlace(candidates.front(), kSearchStep * line,
                                int(std::lround(kSearchReach / kSearchStep)), true,
                                [&](const QRectF &rect) { return IsFree(rect, labels); });
    }

private:
    QRectF bounds_;
    const std::vector<QLineF> &strokes_;
    QLineF rafter_;
    qreal rafterWidth_;
    qreal clearance_;
};

// The drawing in area, the rafter as large as its slope allows.
TGeometry GeometryOf(const QRectF &area, const TRoofScheme &scheme)
{
    TGeometry geometry;
    geometry.Radians = double(scheme.SlopeDeg) * std::numbers::pi / 180;
    const qreal cosine = std::cos(geometry.Radians);
    const qreal sine = std::sin(geometry.Radians);
    geometry.Along = QPointF(cosine, -sine);
    geometry.Normal = QPointF(sine, cosine);
    const qreal total = double(scheme.LengthA) + double(scheme.LengthB);
    qreal scale = std::numeric_limits<qreal>::infinity();
    if (total * cosine > 0)
        scale = std::min(scale, area.width() / (total * cosine));
    if (total * sine > 0)
        scale = std::min(scale, area.height() / (total * sine));
    const QPointF run = geometry.Along * (total * scale);
    // A steep rafter stands a little left of the middle, leaving its captions room on the right.
    const QPointF origin(area.left() + (area.width() - run.x()) / 3, area.bottom());
    geometry.Supports = { origin, origin + geometry.Along * (double(scheme.LengthA) * scale),
                          origin + run };
    return geometry;
}

} // namespace

TRoofSchemeLayout LayOutRoofScheme(const QRectF &bounds, const TRoofScheme &scheme,
                                   const QFontMetricsF &metrics)
{
    TRoofSchemeLayout layout;
    const double total = double(scheme.LengthA) + double(scheme.LengthB);
    const double slope = double(scheme.SlopeDeg);
    if (!(scheme.LengthA > 0) || !(scheme.LengthB > 0) || !std::isfinite(total) || !(slope >= 0)
        || !(slope < 90))
        return layout;
    layout.Empty = false;
    const qreal line = metrics.height();
    const QSizeF sizes[] = {
        { metrics.horizontalAdvance(scheme.SpanCaptions[0]), line },
        { metrics.horizontalAdvance(scheme.SpanCaptions[1]), line },
        { metrics.horizontalAdvance(scheme.AngleCaption), line },
    };
    const QString texts[] = { scheme.SpanCaptions[0], scheme.SpanCaptions[1], scheme.AngleCaption };
    layout.RafterWidth = kRafterWidth * line;
    // The texts beside the drawing first; any that finds no free place there sends all that find
    // none to rows of their own under a drawing made that much lower.
    for (int rows = 0; rows <= 3; ++rows) {
        // Room for a support turned any way around its point.
        const qreal side = (kPadding + kSupportHeight + kSupportTick + kSupportHalfWidth) * line;
        const QRectF area = bounds.adjusted(side, side, -side,
                                            -(side + rows * (kRowPitch + kLabelGap) * line));
        const TGeometry geometry = GeometryOf(area, scheme);
        layout.Supports = geometry.Supports;
        layout.Strokes = StrokesOf(geometry, line);
        layout.Labels.clear();
        const TPlacer placer(bounds, layout.Strokes,
                             QLineF(geometry.Supports[0], geometry.Supports[2]), layout.RafterWidth,
                             kLabelClearance * line);
        const qreal gap = kLabelGap * line + layout.RafterWidth / 2;
        std::vector<int> homeless;
        for (int label = 0; label < 3; ++label) {
            const QSizeF &size = sizes[label];
            std::vector<QRectF> candidates;
            if (label < 2) {
                // Under the span's middle, across the rafter; else over it; then nearer either end.
                const QPointF from = geometry.Supports[label];
                const QPointF to = geometry.Supports[label + 1];
                for (const qreal at : { 0.5, 0.3, 0.7 }) {
                    const QPointF point = from + (to - from) * at;
                    candidates.push_back(Centred(Beyond(point, geometry.Normal, size, gap), size));
                    candidates.push_back(Centred(Beyond(point, -geometry.Normal, size, gap), size));
                }
            } else {
                // Beyond the arc's middle, inside the angle; else right of the base line, under it.
                const qreal half = geometry.Radians / 2;
                const QPointF bisector(std::cos(half), -std::sin(half));
                const QPointF origin = geometry.Supports[0];
                candidates.push_back(Centred(Beyond(origin + bisector * (kAngleRadius * line),
                                                    bisector, size, kLabelGap * line),
                                             size));
                const QPointF baseEnd = origin
                        + QPointF((kAngleRadius + kAngleBaseBeyond) * line, 0);
                candidates.push_back(
                        Centred(Beyond(baseEnd, QPointF(1, 0), size, kLabelGap * line), size));
                candidates.push_back(QRectF(
                        QPointF(origin.x() + (kSupportHalfWidth + kSupportTick + kLabelGap) * line,
                                origin.y() + kLabelGap * line),
                        size));
            }
            const std::optional<QRectF> found = placer.Find(candidates, line, layout.Labels);
            if (found)
                layout.Labels.push_back(
                        { label < 2 ? TRoofSchemeLabelKind::Span : TRoofSchemeLabelKind::Angle,
                          label < 2 ? label : 0, texts[label], *found });
            else
                homeless.push_back(label);
        }
        if (homeless.empty())
            break;
        if (int(homeless.size()) > rows && rows < 3)
            continue;
        // Rows of their own under the drawing, at the left.
        qreal y = bounds.bottom() - kPadding * line - rows * kRowPitch * line;
        for (const int label : homeless) {
            layout.Labels.push_back(
                    { label < 2 ? TRoofSchemeLabelKind::Span : TRoofSchemeLabelKind::Angle,
                      label < 2 ? label : 0, texts[label],
                      QRectF(QPointF(bounds.left() + kPadding * line, y), sizes[label]) });
            y += kRowPitch * line;
        }
        std::sort(layout.Labels.begin(), layout.Labels.end(),
                  [](const TRoofSchemeLabel &a, const TRoofSchemeLabel &b) {
                      return std::pair(int(a.Kind), a.Index) < std::pair(int(b.Kind), b.Index);
                  });
        break;
    }
    return layout;
}

void PaintRoofScheme(QPainter &painter, const QRectF &bounds, const TRoofScheme &scheme,
                     const QFont &font)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(BeamDiagramsFont(font));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const TRoofSchemeLayout layout = LayOutRoofScheme(bounds, scheme, metrics);
    if (!layout.Empty) {
        painter.setPen(QPen(kInk, 0.7));
        painter.setBrush(kPaper);
        painter.drawLines(layout.Strokes.data(), int(layout.Strokes.size()));
        painter.setPen(QPen(kInk, layout.RafterWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(layout.Supports[0], layout.Supports[2]);
        painter.setPen(kInk);
        for (const TRoofSchemeLabel &label : layout.Labels)
            painter.drawText(label.Rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                             label.Text);
    }
    painter.restore();
}
