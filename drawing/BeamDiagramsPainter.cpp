#include "drawing/BeamDiagramsPainter.h"

#include "drawing/LabelGeometry.h"
#include "drawing/SupportStrokes.h"

#include "run/BeamDiagramsText.h"
#include "run/RunWording.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>

namespace {

const QColor kInk(0, 0, 0);
const QColor kHatch(80, 80, 80);
const QColor kGuide(170, 170, 170);
const QColor kPaper(255, 255, 255);

// The band titles, top to bottom.
constexpr int kBandCount = 4;
const char *const kTitles[kBandCount] = {
    "Схема, пролеты и опорные реакции поперек оси ноги от расчетной нагрузки",
    "Эпюра изгибающих моментов от расчетной нагрузки",
    "Эпюра поперечных сил от расчетной нагрузки",
    "Линия прогибов от нормативной нагрузки",
};

// Every length of the picture is a multiple of the text's line height, so that the picture
// keeps its proportions whatever the font and the device.
constexpr qreal kPadding = 0.4;       // around the picture
constexpr qreal kSideMargin = 1.2;    // room for the outer supports and arrows
constexpr qreal kBandGap = 0.3;       // between two bands
constexpr qreal kTitleRow = 1.2;      // a band's title and the space under it
constexpr qreal kDimensionGap = 0.35; // from the span lengths down to their dimension line
constexpr qreal kBeamDrop = 1.0;      // from the dimension line down to the rafter
constexpr qreal kArrowGap = 0.45;     // from a triangle's base to its reaction arrow
constexpr qreal kArrowLength = 2.0;
constexpr qreal kArrowHead = 0.5;
constexpr qreal kArrowLabelGap = 0.35;   // from a reaction's arrow to its value
constexpr qreal kLabelRow = 1.0;         // a row of labels beside a diagram
constexpr qreal kLabelGap = 0.15;        // between a label and its point or arrow
constexpr qreal kLabelClearance = 0.4;   // the least room between two labels side by side
constexpr qreal kRowClearance = 0.1;     // and one above the other
constexpr qreal kRowSpacing = 1.15;      // from one row of labels to the next, clear of each other
constexpr qreal kLimitLabelGap = 0.25;   // between a limit's line and its label, past the clearance
constexpr qreal kMinimumDiagram = 3.0;   // the least height of one diagram
constexpr qreal kHatchStep = 0.45;       // the hatching's spacing
constexpr qreal kMinimumWidth = 34;      // the least width: the longest title and some room
constexpr qreal kGuideClearance = 0.25;  // how far a support's dashed line stops short of a title
constexpr qreal kStrokeClearance = 0.05; // the least room between a label and a line of the drawing
constexpr qreal kSearchStep = 0.25;      // a label with no free place looks for one in these steps
constexpr qreal kSearchReach = 10.0;     // and this far at most

// The fixed rows of the four bands, in line heights; the three diagrams share what is left. The
// scheme has two rows of span lengths: along the slope and, under it, horizontally.
constexpr qreal kSchemeRows = kTitleRow + 1 + kRowSpacing + kDimensionGap + kBeamDrop
        + kSupportHeight + kArrowGap + kArrowLength + kLabelGap + kLabelRow;
constexpr qreal kMomentRows = kBandGap + kTitleRow + 2 * kLabelRow;
constexpr qreal kShearRows = kBandGap + kTitleRow + 2 * kLabelRow;
// A row over the line and two under it: an extreme pushed out of the way by its limit's line
// and the limit's own label under the lowest line.
constexpr qreal kDeflectionRows = kBandGap + kTitleRow + 3 * kLabelRow;
constexpr qreal kFixedRows = 2 * kPadding + kSchemeRows + kMomentRows + kShearRows
        + kDeflectionRows;
constexpr int kDiagramCount = 3;

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QColor ColourOf(TColor colour)
{
    return QColor(QRgb(colour));
}

// How far a diagram goes to each side of its axis, over both spans.
struct TReach {
    double Above = 0;
    double Below = 0;
};

// negativeAbove: the negative values are drawn above the axis (moments), else the positive ones.
TReach ReachOf(const std::vector<TDiagramPoint> &a, const std::vector<TDiagramPoint> &b,
               bool negativeAbove)
{
    TReach reach;
    for (const auto *curve : { &a, &b }) {
        for (const TDiagramPoint &point : *curve) {
            const double value = negativeAbove ? -double(point.Value) : double(point.Value);
            if (!std::isfinite(value))
                continue;
            reach.Above = std::max(reach.Above, value);
            reach.Below = std::max(reach.Below, -value);
        }
    }
    return reach;
}

// One diagram's vertical scale: the axis and the picture units per unit of value upwards.
struct TValueScale {
    qreal AxisY = 0;
    double UpPerUnit = 0;
    bool NegativeAbove = false;

    qreal YOf(double value) const
    {
        const double up = (NegativeAbove ? -value : value) * UpPerUnit;
        return std::isfinite(up) ? AxisY - up : AxisY;
    }
    // -1 where a value is drawn above the axis, +1 below.
    int SideOf(float value) const
    {
        const bool above = NegativeAbove ? value < 0 : value > 0;
        return above ? -1 : 1;
    }
};

TValueScale ScaleOf(const TReach &reach, qreal top, qreal height, bool negativeAbove)
{
    TValueScale scale;
    scale.NegativeAbove = negativeAbove;
    const double total = reach.Above + reach.Below;
    if (total > 0 && std::isfinite(total)) {
        scale.UpPerUnit = height / total;
        scale.AxisY = top + reach.Above * scale.UpPerUnit;
    } else {
        scale.AxisY = top + height / 2;
    }
    return scale;
}

// A scale with its axis in the middle of the height and extent reaching either edge.
TValueScale SymmetricScaleOf(double extent, qreal top, qreal height)
{
    return ScaleOf(TReach{ extent, extent }, top, height, false);
}

// Places labels one after another, each clear of those before it and of the drawing's lines.
class TLabelPlacer
{
public:
    // strokes: the lines of the drawing no label may cross.
    TLabelPlacer(const QRectF &bounds, const QFontMetricsF &metrics,
                 std::vector<TDiagramLabel> &labels, const std::vector<QLineF> &strokes)
        : bounds_(bounds), band_(bounds), metrics_(metrics), labels_(labels), strokes_(strokes)
    { }

    QSizeF SizeOf(const QString &text) const
    {
        return { metrics_.horizontalAdvance(text), metrics_.height() };
    }

    // Takes the first of the candidate top-left corners whose rectangle fits and is clear. A
    // corner is first moved sideways into the bounds; above or below them it does not fit.
    void Place(TDiagramLabel label, const std::vector<QPointF> &corners)
    {
        const QSizeF size = SizeOf(label.Text);
        QRectF chosen;
        for (const QPointF &corner : corners) {
            const QRectF rect = InBounds(corner, size);
            if (chosen.isNull())
                chosen = rect;
            if (IsClear(rect)) {
                label.Rect = rect;
                labels_.push_back(std::move(label));
                return;
            }
        }
        // None of its places is free: the nearest free place around the first, a fraction of a
        // line at a time, up to a few lines away, in its own band. A text over a line would not
        // read, nor one past a title.
        if (!corners.empty()) {
            const std::optional<QRectF> free = NearestFreePlace(
                    chosen, kSearchStep * metrics_.height(),
                    int(std::lround(kSearchReach / kSearchStep)), false,
                    [this](const QRectF &rect) { return band_.contains(rect) && IsClear(rect); });
            if (free)
                chosen = *free;
        }
        label.Rect = chosen;
        labels_.push_back(std::move(label));
    }

    // Keeps the labels placed from now on between top and bottom when they leave their own
    // places, and inside the bounds: a band from its title's row (beside the title) to the next
    // title.
    void SetBand(qreal top, qreal bottom)
    {
        band_ = QRectF(QPointF(bounds_.left(), std::max(top, bounds_.top())),
                       QPointF(bounds_.right(), std::min(bottom, bounds_.bottom())));
    }

    // Keeps the labels placed from now on clear of rect, a line of the drawing that a text would
    // hide; a label that finds no clear place still takes its first.
    void Avoid(const QRectF &rect) { obstacles_.push_back(rect); }

    // The corners around a point for a label on side (-1 above, +1 below): centred, then to
    // the left and to the right of it, each first next to the point and then a row further out.
    std::vector<QPointF> Around(const QPointF &point, const QString &text, int side) const
    {
        const QSizeF size = SizeOf(text);
        const qreal gap = kLabelGap * metrics_.height();
        std::vector<QPointF> corners;
        for (int row = 0; row < 2; ++row) {
            const qreal y = side < 0 ? point.y() - gap - size.height() * (row + 1)
                                     : point.y() + gap + size.height() * row;
            corners.push_back({ point.x() - size.width() / 2, y });
            corners.push_back({ point.x() - size.width() - gap, y });
            corners.push_back({ point.x() + gap, y });
        }
        return corners;
    }

private:
    // The rectangle of size at corner, moved sideways into the bounds.
    QRectF InBounds(const QPointF &corner, const QSizeF &size) const
    {
        const qreal x = std::clamp(corner.x(), bounds_.left(),
                                   std::max(bounds_.left(), bounds_.right() - size.width()));
        return QRectF(QPointF(x, corner.y()), size);
    }

    // Whether a label may stand at rect: inside the bounds from top to bottom, clear of the labels
    // and the obstacles by their clearances and of the strokes.
    bool IsClear(const QRectF &rect) const
    {
        if (rect.top() < bounds_.top() || rect.bottom() > bounds_.bottom())
            return false;
        const qreal across = kLabelClearance * metrics_.height();
        const qreal along = kRowClearance * metrics_.height();
        const qreal stroke = kStrokeClearance * metrics_.height();
        const QRectF kept = rect.adjusted(-across, -along, across, along);
        const QRectF inked = rect.adjusted(-stroke, -stroke, stroke, stroke);
        return std::none_of(
                       labels_.begin(), labels_.end(),
                       [&kept](const TDiagramLabel &other) { return kept.intersects(other.Rect); })
                && std::none_of(obstacles_.begin(), obstacles_.end(),
                                [&kept](const QRectF &other) { return kept.intersects(other); })
                && std::none_of(strokes_.begin(), strokes_.end(), [&inked](const QLineF &line) {
                       return SegmentMeetsRect(line, inked);
                   });
    }

    QRectF bounds_;
    QRectF band_;
    const QFontMetricsF &metrics_;
    std::vector<TDiagramLabel> &labels_;
    const std::vector<QLineF> &strokes_;
    std::vector<QRectF> obstacles_;
};

TDiagramLabel Label(TDiagramLabelKind kind, int index, const QString &text, const QPointF &anchor,
                    const QColor &colour = kInk)
{
    return { kind, index, text, colour, QRectF(), anchor };
}

QPolygonF CurveOf(const std::vector<TDiagramPoint> &points, const TValueScale &scale, qreal left,
                  qreal metresToX)
{
    QPolygonF curve;
    curve.reserve(static_cast<qsizetype>(points.size()));
    for (const TDiagramPoint &point : points)
        curve << QPointF(left + double(point.Position) * metresToX, scale.YOf(point.Value));
    return curve;
}

// The height of the curve at x, between its points; nothing outside it.
bool HeightAt(const QPolygonF &curve, qreal x, qreal &y)
{
    for (qsizetype i = 1; i < curve.size(); ++i) {
        const QPointF &a = curve[i - 1];
        const QPointF &b = curve[i];
        if (x < a.x() || x > b.x())
            continue;
        const qreal run = b.x() - a.x();
        y = run > 0 ? a.y() + (b.y() - a.y()) * (x - a.x()) / run : b.y();
        return true;
    }
    return false;
}

void PlaceScheme(const TBeamDiagrams &diagrams, TBeamDiagramsLayout &layout, qreal line,
                 qreal arrowTop, const TDiagramNumbers &separator, TLabelPlacer &placer)
{
    // The span lengths stand over the dimension line, in their span if they fit, else at its
    // side or a row further up: the length along the slope, which the dimension line measures,
    // and under it the horizontal projection that was typed.
    const float lengths[] = { diagrams.LengthA, diagrams.LengthB };
    const float horizontals[] = { diagrams.HorizontalA, diagrams.HorizontalB };
    const qreal horizontalRowY = layout.DimensionY - kDimensionGap * line - line;
    const qreal slopeRowY = horizontalRowY - kRowSpacing * line;
    const auto placeInSpans = [&](TDiagramLabelKind kind, const QString(&texts)[2],
                                  std::initializer_list<qreal> rows) {
        for (int span = 0; span < 2; ++span) {
            const qreal width = placer.SizeOf(texts[span]).width();
            const qreal from = layout.SupportX[span];
            const qreal to = layout.SupportX[span + 1];
            const qreal centre = (from + to) / 2;
            std::vector<QPointF> corners;
            for (const qreal y : rows)
                corners.insert(corners.end(),
                               { { centre - width / 2, y }, { from, y }, { to - width, y } });
            placer.Place(Label(kind, span, texts[span], { centre, layout.DimensionY }), corners);
        }
    };
    QString slopeTexts[2];
    QString horizontalTexts[2];
    for (int span = 0; span < 2; ++span) {
        slopeTexts[span] = Text(SpanAlongSlopeText(span, lengths[span], separator));
        horizontalTexts[span] = Text(LengthText(horizontals[span], separator))
                + QStringLiteral(" по горизонтали");
    }
    placeInSpans(TDiagramLabelKind::SpanLength, slopeTexts,
                 { slopeRowY, slopeRowY - kTitleRow * line });
    placeInSpans(TDiagramLabelKind::SpanHorizontal, horizontalTexts,
                 { horizontalRowY, slopeRowY, slopeRowY - kTitleRow * line });

    // The reactions: an arrow up to the support where it pushes against the load, down from it
    // where it holds the rafter down; the value beside the arrow, the outer ones towards the
    // inside first, else under the arrow.
    const float reactions[] = { diagrams.DesignReactions.OuterA, diagrams.DesignReactions.Middle,
                                diagrams.DesignReactions.OuterB };
    const qreal arrowBottom = arrowTop + kArrowLength * line;
    for (int support = 0; support < 3; ++support) {
        const qreal x = layout.SupportX[support];
        layout.Reactions[support] = reactions[support] < 0 ? QLineF(x, arrowTop, x, arrowBottom)
                                                           : QLineF(x, arrowBottom, x, arrowTop);
    }
    const int order[] = { 0, 2, 1 }; // the middle one has room on both sides
    for (const int support : order) {
        const QString text = Text(ForceText(std::fabs(reactions[support]), separator));
        const QSizeF size = placer.SizeOf(text);
        const qreal x = layout.SupportX[support];
        const qreal gap = kArrowLabelGap * line;
        const qreal middleY = (arrowTop + arrowBottom - size.height()) / 2;
        const QPointF right(x + gap, middleY);
        const QPointF left(x - gap - size.width(), middleY);
        const qreal belowY = arrowBottom + kLabelGap * line;
        std::vector<QPointF> corners = support == 2 ? std::vector<QPointF>{ left, right }
                                                    : std::vector<QPointF>{ right, left };
        corners.insert(
                corners.end(),
                { { x - size.width() / 2, belowY }, { x - size.width(), belowY }, { x, belowY } });
        placer.Place(Label(TDiagramLabelKind::Reaction, support, text,
                           { x, (arrowTop + arrowBottom) / 2 }),
                     corners);
    }
}

void PlaceMoments(const TBeamDiagrams &diagrams, const TValueScale &scale, qreal left,
                  qreal metresToX, const TDiagramNumbers &separator, TLabelPlacer &placer)
{
    const auto xOf = [&](float position) { return left + double(position) * metresToX; };
    const TDiagramExtreme &support = diagrams.SupportMoment;
    const QPointF supportPoint(xOf(support.Position), scale.YOf(support.Value));
    const QString supportText = Text(MomentText(support.Magnitude, separator));
    placer.Place(Label(TDiagramLabelKind::SupportMoment, 0, supportText, supportPoint,
                       ColourOf(diagrams.SupportMomentColour)),
                 placer.Around(supportPoint, supportText, scale.SideOf(support.Value)));

    const TSpanDiagram *spans[] = { &diagrams.SpanA, &diagrams.SpanB };
    for (int span = 0; span < 2; ++span) {
        const TDiagramExtreme &maximum = spans[span]->MomentMaximum;
        // A span that nowhere sags has no maximum of its own to show: its largest moment is the
        // outer support's zero.
        if (!(maximum.Value > 0))
            continue;
        const QPointF point(xOf(maximum.Position), scale.YOf(maximum.Value));
        const QString text = Text(MomentText(maximum.Magnitude, separator));
        placer.Place(Label(TDiagramLabelKind::SpanMoment, span, text, point),
                     placer.Around(point, text, scale.SideOf(maximum.Value)));
    }
}

// The shear at each face of every support, beside the face in the span it belongs to and on the
// side of the axis its value is drawn on; a row further out when that place is taken, and only
// then across the axis.
void PlaceShears(const TBeamDiagrams &diagrams, const TBeamDiagramsLayout &layout,
                 const TValueScale &scale, qreal line, const TDiagramNumbers &separator,
                 TLabelPlacer &placer)
{
    const struct {
        float Value;
        QPointF Point;
        bool IntoSpanRightwards;
    } faces[] = {
        { diagrams.SpanA.OuterShear, layout.Shears[0].front(), true },
        { diagrams.SpanA.MiddleShear, layout.Shears[0].back(), false },
        { diagrams.SpanB.MiddleShear, layout.Shears[1].front(), true },
        { diagrams.SpanB.OuterShear, layout.Shears[1].back(), false },
    };
    const qreal gap = kArrowLabelGap * line;
    for (int face = 0; face < 4; ++face) {
        const auto &[value, point, rightwards] = faces[face];
        const QString text = Text(ForceText(std::fabs(value), separator));
        const QSizeF size = placer.SizeOf(text);
        const qreal x = rightwards ? point.x() + gap : point.x() - gap - size.width();
        const int side = scale.SideOf(value);
        std::vector<QPointF> corners;
        for (const int towards : { side, -side }) {
            for (int row = 0; row < 2; ++row) {
                const qreal y = towards < 0
                        ? point.y() - kLabelGap * line - size.height() * (row + 1)
                        : point.y() + kLabelGap * line + size.height() * row;
                corners.push_back({ x, y });
            }
        }
        placer.Place(Label(TDiagramLabelKind::Shear, face, text, point), corners);
    }
}

void PlaceDeflections(const TBeamDiagrams &diagrams, const TBeamDiagramsLayout &layout,
                      const TValueScale &scale, qreal line, qreal metresToX,
                      const TDiagramNumbers &separator, TLabelPlacer &placer)
{
    // No value may hide its span's limit line.
    for (const QLineF &limit : layout.DeflectionLimits)
        placer.Avoid(QRectF(limit.p1(), limit.p2()).adjusted(0, -0.5, 0, 0.5));

    // An extreme beyond its point, else on the point's other side (inside the curve's bend)
    // before a row further out: a sag close to its limit keeps its value over the limit's line.
    const TSpanDiagram *spans[] = { &diagrams.SpanA, &diagrams.SpanB };
    for (int span = 0; span < 2; ++span) {
        const TDiagramExtreme &extreme = spans[span]->DeflectionExtreme;
        if (extreme.Value == 0)
            continue;
        const QPointF point(layout.SupportX[0] + double(extreme.Position) * metresToX,
                            scale.YOf(extreme.Value));
        const QString text = Text(DeflectionText(extreme.Magnitude, separator));
        const int side = scale.SideOf(extreme.Value);
        const std::vector<QPointF> beyond = placer.Around(point, text, side);
        const std::vector<QPointF> inside = placer.Around(point, text, -side);
        std::vector<QPointF> corners(beyond.begin(), beyond.begin() + 3);
        corners.insert(corners.end(), inside.begin(), inside.begin() + 3);
        corners.insert(corners.end(), beyond.begin() + 3, beyond.end());
        corners.insert(corners.end(), inside.begin() + 3, inside.end());
        placer.Place(Label(TDiagramLabelKind::DeflectionExtreme, span, text, point,
                           ColourOf(spans[span]->DeflectionColour)),
                     corners);
    }

    // Each limit on its line: under it first, by the span's outer support, where the line runs
    // clear of the curve, then by the intermediate one, then over the line. A curve that runs
    // far beyond its limit crosses the line near the supports and leaves room on it nowhere:
    // its limit then goes to the foot of the band, clear of the curves.
    for (const QPolygonF &curve : layout.Deflections) {
        for (qsizetype i = 1; i < curve.size(); ++i)
            placer.Avoid(
                    QRectF(curve[i - 1], curve[i]).normalized().adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    placer.Avoid(QRectF(QPointF(layout.SupportX[0], scale.AxisY),
                        QPointF(layout.SupportX[2], scale.AxisY))
                         .adjusted(0, -0.5, 0, 0.5));
    const qreal gap = kLimitLabelGap * line;
    for (int span = 0; span < 2; ++span) {
        const QString text = Text(LimitText(spans[span]->AllowableDeflectionMm, separator));
        const QSizeF size = placer.SizeOf(text);
        const QLineF &limit = layout.DeflectionLimits[span];
        const qreal atLeft = layout.SupportX[span] + kArrowLabelGap * line;
        const qreal atRight = layout.SupportX[span + 1] - kArrowLabelGap * line - size.width();
        const qreal centre = (layout.SupportX[span] + layout.SupportX[span + 1]) / 2;
        const qreal outer = span == 0 ? atLeft : atRight;
        const qreal inner = span == 0 ? atRight : atLeft;
        std::vector<QPointF> corners;
        for (const qreal y :
             { limit.y1() + gap, limit.y1() - gap - size.height(), layout.DiagramsBottom + gap })
            corners.insert(corners.end(),
                           { { outer, y }, { inner, y }, { centre - size.width() / 2, y } });
        placer.Place(Label(TDiagramLabelKind::DeflectionLimit, span, text, limit.center()),
                     corners);
    }
}

// The supports' verticals from the rafter down through the bands, each cut where it would run
// through a title.
std::vector<QLineF> SupportGuidesOf(const TBeamDiagramsLayout &layout, qreal line)
{
    const qreal clearance = kGuideClearance * line;
    std::vector<QLineF> guides;
    for (const qreal x : layout.SupportX) {
        std::vector<std::pair<qreal, qreal>> cuts;
        for (const TDiagramLabel &label : layout.Labels) {
            const QRectF kept = label.Rect.adjusted(-clearance, -clearance, clearance, clearance);
            if (label.Kind == TDiagramLabelKind::Title && x >= kept.left() && x <= kept.right())
                cuts.emplace_back(kept.top(), kept.bottom());
        }
        std::sort(cuts.begin(), cuts.end());
        qreal top = layout.BeamY;
        for (const auto &[from, to] : cuts) {
            if (from > top)
                guides.emplace_back(x, top, x, std::min(from, layout.DiagramsBottom));
            top = std::max(top, to);
            if (top >= layout.DiagramsBottom)
                break;
        }
        if (top < layout.DiagramsBottom)
            guides.emplace_back(x, top, x, layout.DiagramsBottom);
    }
    return guides;
}

// The pieces of a polyline.
void AddPolyline(std::vector<QLineF> &strokes, const QPolygonF &polyline)
{
    for (qsizetype i = 1; i < polyline.size(); ++i)
        strokes.emplace_back(polyline[i - 1], polyline[i]);
}

// The supports' lines under the rafter, per support as SupportX: each a hinge's triangle on
// hatched ground.
std::array<std::vector<QLineF>, 3> SupportsOf(const TBeamDiagramsLayout &layout)
{
    std::array<std::vector<QLineF>, 3> supports;
    for (std::size_t support = 0; support < supports.size(); ++support)
        supports[support] = SupportStrokes(QPointF(layout.SupportX[support], layout.BeamY),
                                           QPointF(1, 0), QPointF(0, 1), layout.Line);
    return supports;
}

// The scheme's thin lines: the dimension line with its extension lines and the builder's
// slanted ticks, and under each support's triangle its ground with the ground's hatching.
std::vector<QLineF> SchemeStrokes(const TBeamDiagramsLayout &layout)
{
    const qreal tick = 0.3 * layout.Line;
    std::vector<QLineF> strokes;
    strokes.emplace_back(layout.SupportX[0], layout.DimensionY, layout.SupportX[2],
                         layout.DimensionY);
    for (const qreal x : layout.SupportX) {
        strokes.emplace_back(x, layout.DimensionY - tick, x, layout.BeamY);
        strokes.emplace_back(x - tick, layout.DimensionY + tick, x + tick,
                             layout.DimensionY - tick);
    }
    for (const std::vector<QLineF> &support : SupportsOf(layout))
        strokes.insert(strokes.end(), support.begin() + kSupportTriangleSides, support.end());
    return strokes;
}

// A reaction's arrow: its shaft, stopping where its head begins, and the head's triangle.
struct TArrowShape {
    QLineF Shaft;
    QPolygonF Head;
};

std::optional<TArrowShape> ArrowShapeOf(const QLineF &arrow, qreal head)
{
    if (arrow.length() <= 0)
        return std::nullopt;
    const QPointF direction = (arrow.p2() - arrow.p1()) / arrow.length();
    const QPointF across(-direction.y(), direction.x());
    const QPointF base = arrow.p2() - direction * head;
    return TArrowShape{ QLineF(arrow.p1(), base),
                        QPolygonF{ arrow.p2(), base + across * head * 0.35,
                                   base - across * head * 0.35 } };
}

// The hatching across a diagram's axis, one grid for both spans.
std::vector<QLineF> HatchStrokes(const TBeamDiagramsLayout &layout, qreal axis,
                                 const std::array<QPolygonF, 2> &curves)
{
    std::vector<QLineF> strokes;
    const qreal step = kHatchStep * layout.Line;
    for (qreal x = layout.SupportX[0] + step; x < layout.SupportX[2]; x += step) {
        for (const QPolygonF &curve : curves) {
            qreal y = axis;
            if (HeightAt(curve, x, y) && std::fabs(y - axis) > 0.5) {
                strokes.emplace_back(x, axis, x, y);
                break;
            }
        }
    }
    return strokes;
}

// One outline over both spans, down to the axis at either end: the spans meet over the
// intermediate support (the shear with its step there).
QPolygonF OutlineOf(const std::array<QPolygonF, 2> &curves, qreal axis)
{
    QPolygonF outline;
    for (const QPolygonF &curve : curves)
        outline << curve;
    if (outline.isEmpty())
        return outline;
    outline.prepend(QPointF(outline.front().x(), axis));
    outline.append(QPointF(outline.back().x(), axis));
    return outline;
}

void DrawScheme(QPainter &painter, const TBeamDiagramsLayout &layout)
{
    const qreal line = layout.Line;
    painter.setPen(QPen(kInk, 1.0));
    const std::vector<QLineF> strokes = SchemeStrokes(layout);
    painter.drawLines(strokes.data(), int(strokes.size()));
    // The supports: a hinge's triangle on hatched ground.
    painter.setBrush(kPaper);
    for (const std::vector<QLineF> &support : SupportsOf(layout))
        painter.drawPolygon(QPolygonF{ support[0].p1(), support[1].p1(), support[2].p1() });
    // The rafter over them.
    painter.setPen(QPen(kInk, 0.25 * line, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(layout.SupportX[0], layout.BeamY),
                     QPointF(layout.SupportX[2], layout.BeamY));
    // The reactions.
    painter.setPen(QPen(kInk, 1.2));
    painter.setBrush(kInk);
    for (const QLineF &arrow : layout.Reactions) {
        if (const auto shape = ArrowShapeOf(arrow, kArrowHead * line)) {
            painter.drawLine(shape->Shaft);
            painter.drawPolygon(shape->Head);
        }
    }
}

// A diagram of the design load: hatched across its axis and outlined over both spans.
void DrawHatchedDiagram(QPainter &painter, const TBeamDiagramsLayout &layout, qreal axis,
                        const std::array<QPolygonF, 2> &curves)
{
    painter.setPen(QPen(kHatch, 0.7));
    const std::vector<QLineF> hatching = HatchStrokes(layout, axis, curves);
    painter.drawLines(hatching.data(), int(hatching.size()));
    painter.setPen(QPen(kInk, 1.0));
    painter.drawLine(QPointF(layout.SupportX[0], axis), QPointF(layout.SupportX[2], axis));
    const QPolygonF outline = OutlineOf(curves, axis);
    if (outline.isEmpty())
        return;
    painter.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(outline);
}

void DrawDeflections(QPainter &painter, const TBeamDiagramsLayout &layout)
{
    painter.setPen(QPen(kInk, 1.0));
    painter.drawLine(QPointF(layout.SupportX[0], layout.DeflectionAxisY),
                     QPointF(layout.SupportX[2], layout.DeflectionAxisY));
    painter.setPen(QPen(kInk, 0.9, Qt::DashLine, Qt::FlatCap));
    for (const QLineF &limit : layout.DeflectionLimits)
        painter.drawLine(limit);
    painter.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &curve : layout.Deflections)
        painter.drawPolyline(curve);
}

void DrawLabels(QPainter &painter, const TBeamDiagramsLayout &layout, qreal line)
{
    // The points the values belong to.
    painter.setPen(Qt::NoPen);
    for (const TDiagramLabel &label : layout.Labels) {
        switch (label.Kind) {
        case TDiagramLabelKind::SupportMoment:
        case TDiagramLabelKind::SpanMoment:
        case TDiagramLabelKind::Shear:
        case TDiagramLabelKind::DeflectionExtreme:
            painter.setBrush(label.Colour);
            painter.drawEllipse(label.Anchor, 0.2 * line, 0.2 * line);
            break;
        default:
            break;
        }
    }
    for (const TDiagramLabel &label : layout.Labels) {
        painter.setPen(label.Colour);
        painter.drawText(label.Rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         label.Text);
    }
}

} // namespace

QFont BeamDiagramsFont(const QFont &font)
{
    QFont outline = font;
    outline.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::ForceOutline));
    return outline;
}

QFont BeamDiagramsFontToFit(const QFont &font, const QSizeF &size, int leastPixelSize,
                            const QPaintDevice *device)
{
    QFont fitted = BeamDiagramsFont(font);
    int pixels = fitted.pixelSize();
    if (pixels <= 0)
        pixels = int(std::lround(QFontInfo(fitted).pixelSize()));
    for (; pixels > leastPixelSize; --pixels) {
        fitted.setPixelSize(pixels);
        const QSizeF least = device ? BeamDiagramsMinimumSize(QFontMetricsF(fitted, device))
                                    : BeamDiagramsMinimumSize(QFontMetricsF(fitted));
        if (least.width() <= size.width() && least.height() <= size.height())
            return fitted;
    }
    fitted.setPixelSize(std::max(1, leastPixelSize));
    return fitted;
}

QSizeF BeamDiagramsMinimumSize(const QFontMetricsF &metrics)
{
    const qreal line = metrics.height();
    qreal width = kMinimumWidth * line;
    for (const char *title : kTitles)
        width = std::max(width,
                         metrics.horizontalAdvance(QString::fromUtf8(title)) + 2 * kPadding * line);
    return { std::ceil(width), std::ceil((kFixedRows + kDiagramCount * kMinimumDiagram) * line) };
}

std::vector<QLineF> BeamDiagramsStrokes(const TBeamDiagramsLayout &layout)
{
    std::vector<QLineF> strokes;
    if (layout.Empty)
        return strokes;
    strokes = layout.SupportGuides;
    const std::vector<QLineF> scheme = SchemeStrokes(layout);
    strokes.insert(strokes.end(), scheme.begin(), scheme.end());
    for (const std::vector<QLineF> &support : SupportsOf(layout))
        strokes.insert(strokes.end(), support.begin(), support.begin() + kSupportTriangleSides);
    strokes.emplace_back(layout.SupportX[0], layout.BeamY, layout.SupportX[2], layout.BeamY);
    for (const QLineF &arrow : layout.Reactions) {
        if (const auto shape = ArrowShapeOf(arrow, kArrowHead * layout.Line)) {
            strokes.push_back(shape->Shaft);
            QPolygonF head = shape->Head;
            AddPolyline(strokes, head << head.front());
        }
    }
    const std::pair<qreal, const std::array<QPolygonF, 2> *> hatched[] = {
        { layout.MomentAxisY, &layout.Moments },
        { layout.ShearAxisY, &layout.Shears },
    };
    for (const auto &[axis, curves] : hatched) {
        const std::vector<QLineF> hatching = HatchStrokes(layout, axis, *curves);
        strokes.insert(strokes.end(), hatching.begin(), hatching.end());
        strokes.emplace_back(layout.SupportX[0], axis, layout.SupportX[2], axis);
        AddPolyline(strokes, OutlineOf(*curves, axis));
    }
    strokes.emplace_back(layout.SupportX[0], layout.DeflectionAxisY, layout.SupportX[2],
                         layout.DeflectionAxisY);
    strokes.insert(strokes.end(), layout.DeflectionLimits.begin(), layout.DeflectionLimits.end());
    for (const QPolygonF &curve : layout.Deflections)
        AddPolyline(strokes, curve);
    return strokes;
}

namespace {

// The layout with its labels clear of strokes and of titles, the bands' titles where they stand
// (else placed here).
TBeamDiagramsLayout LayOutAvoiding(const QRectF &bounds, const TBeamDiagrams &diagrams,
                                   const TDiagramNumbers &decimalSeparator,
                                   const QFontMetricsF &metrics, const std::vector<QLineF> &strokes,
                                   const std::vector<TDiagramLabel> &titles)
{
    TBeamDiagramsLayout layout;
    layout.Labels = titles;
    layout.Bounds = bounds;
    const double total = diagrams.TotalLength;
    if (!(total > 0) || !std::isfinite(total))
        return layout;
    layout.Empty = false;

    const qreal line = metrics.height();
    layout.Line = line;
    const qreal left = bounds.left() + kSideMargin * line;
    const qreal right = std::max(left, bounds.right() - kSideMargin * line);
    const qreal metresToX = (right - left) / total;
    layout.SupportX = { left, left + double(diagrams.LengthA) * metresToX, right };

    TLabelPlacer placer(bounds, metrics, layout.Labels, strokes);
    const qreal diagramHeight = std::max(kMinimumDiagram * line,
                                         (bounds.height() - kFixedRows * line) / kDiagramCount);

    // Each diagram's band: a row of labels over the diagram and one under it.
    const auto diagramTop = [&](qreal title) {
        return title + (kTitleRow * line + kLabelRow * line);
    };
    const auto diagramEnd = [&](qreal top) { return top + (diagramHeight + kLabelRow * line); };
    // The bands' bodies, top to bottom: each is laid out under its title's top and returns where
    // its band ends.
    const std::function<qreal(qreal)> bodies[kBandCount] = {
        // The scheme: the two rows of span lengths over the dimension line, the rafter on its
        // supports and the reactions' arrows with their values.
        [&](qreal title) {
            layout.DimensionY = title + (kTitleRow * line + (1 + kRowSpacing) * line)
                    + kDimensionGap * line;
            layout.BeamY = layout.DimensionY + kBeamDrop * line;
            layout.SupportHeight = kSupportHeight * line;
            const qreal arrowTop = layout.BeamY + layout.SupportHeight + kArrowGap * line;
            PlaceScheme(diagrams, layout, line, arrowTop, decimalSeparator, placer);
            return arrowTop + kArrowLength * line + kLabelGap * line + kLabelRow * line;
        },
        // The moments: hogging above the axis, sagging below, the stretched fibre's side.
        [&](qreal title) {
            const qreal top = diagramTop(title);
            const TValueScale moments = ScaleOf(
                    ReachOf(diagrams.SpanA.Moment, diagrams.SpanB.Moment, true), top, diagramHeight,
                    true);
            layout.MomentAxisY = moments.AxisY;
            layout.Moments = { CurveOf(diagrams.SpanA.Moment, moments, left, metresToX),
                               CurveOf(diagrams.SpanB.Moment, moments, left, metresToX) };
            PlaceMoments(diagrams, moments, left, metresToX, decimalSeparator, placer);
            return diagramEnd(top);
        },
        // The shears: positive above the axis, where the moment grows along the positions. The
        // scale is the same both ways, so a step over the intermediate support reads at its size.
        [&](qreal title) {
            const qreal top = diagramTop(title);
            const TValueScale shears = SymmetricScaleOf(diagrams.ShearExtent, top, diagramHeight);
            layout.ShearAxisY = shears.AxisY;
            const auto shearPoint = [&](float position, float value) {
                return QPointF(left + double(position) * metresToX, shears.YOf(value));
            };
            layout.Shears = {
                QPolygonF{ shearPoint(0, diagrams.SpanA.OuterShear),
                           shearPoint(diagrams.LengthA, diagrams.SpanA.MiddleShear) },
                QPolygonF{ shearPoint(diagrams.LengthA, diagrams.SpanB.MiddleShear),
                           shearPoint(diagrams.TotalLength, diagrams.SpanB.OuterShear) },
            };
            // The outer support of span B stands at the right edge whatever the sum of the
            // lengths rounds to.
            layout.Shears[1].back().setX(right);
            PlaceShears(diagrams, layout, shears, line, decimalSeparator, placer);
            return diagramEnd(top);
        },
        // The deflections: along the load below the axis, a lift above it. The scale reaches each
        // span's limit too, so that its line stays in the band.
        [&](qreal title) {
            const qreal top = diagramTop(title);
            TReach reach = ReachOf(diagrams.SpanA.Deflection, diagrams.SpanB.Deflection, false);
            for (const Extended limit :
                 { diagrams.SpanA.AllowableDeflectionMm, diagrams.SpanB.AllowableDeflectionMm }) {
                if (std::isfinite(double(limit)))
                    reach.Below = std::max(reach.Below, double(limit));
            }
            const TValueScale deflections = ScaleOf(reach, top, diagramHeight, false);
            layout.DeflectionAxisY = deflections.AxisY;
            layout.Deflections = { CurveOf(diagrams.SpanA.Deflection, deflections, left, metresToX),
                                   CurveOf(diagrams.SpanB.Deflection, deflections, left,
                                           metresToX) };
            const TSpanDiagram *spans[] = { &diagrams.SpanA, &diagrams.SpanB };
            for (int span = 0; span < 2; ++span) {
                // A limit is a deflection along the load: below the axis.
                const qreal limitY = deflections.YOf(-double(spans[span]->AllowableDeflectionMm));
                layout.DeflectionLimits[span] = QLineF(layout.SupportX[span], limitY,
                                                       layout.SupportX[span + 1], limitY);
            }
            layout.DiagramsBottom = top + diagramHeight;
            // The pass that only finds the lines and the titles' places needs no values after
            // the last title: they could move no title.
            if (!titles.empty())
                PlaceDeflections(diagrams, layout, deflections, line, metresToX, decimalSeparator,
                                 placer);
            return diagramEnd(top);
        },
    };
    // The bands one under another, a gap between two, each under its title.
    const qreal titleX = bounds.left() + kPadding * line;
    qreal y = bounds.top() + kPadding * line;
    for (int band = 0; band < kBandCount; ++band) {
        if (band > 0)
            y += kBandGap * line;
        if (titles.empty())
            placer.Place(Label(TDiagramLabelKind::Title, band, QString::fromUtf8(kTitles[band]),
                               { titleX, y }),
                         { { titleX, y } });
        else
            placer.SetBand(titles[band].Rect.top(),
                           band + 1 < kBandCount ? titles[band + 1].Rect.top() : bounds.bottom());
        y = bodies[band](y);
    }
    layout.SupportGuides = SupportGuidesOf(layout, line);
    return layout;
}

} // namespace

TBeamDiagramsLayout LayOutBeamDiagrams(const QRectF &bounds, const TBeamDiagrams &diagrams,
                                       const TDiagramNumbers &decimalSeparator,
                                       const QFontMetricsF &metrics)
{
    // The lines do not depend on where the values stand, only on the titles' places: a first
    // pass finds the lines, the second places the values clear of them. The titles are placed
    // first then, so that no value takes a title's place. The first pass places the values of
    // the bands above the last title too: a title that finds its place taken moves away from
    // them.
    const TBeamDiagramsLayout lines = LayOutAvoiding(bounds, diagrams, decimalSeparator, metrics,
                                                     {}, {});
    if (lines.Empty)
        return lines;
    std::vector<TDiagramLabel> titles;
    std::copy_if(lines.Labels.begin(), lines.Labels.end(), std::back_inserter(titles),
                 [](const TDiagramLabel &label) { return label.Kind == TDiagramLabelKind::Title; });
    return LayOutAvoiding(bounds, diagrams, decimalSeparator, metrics, BeamDiagramsStrokes(lines),
                          titles);
}

void PaintBeamDiagrams(QPainter &painter, const QRectF &bounds, const TBeamDiagrams &diagrams,
                       const TDiagramNumbers &decimalSeparator, const QFont &font)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.fillRect(bounds, kPaper);
    painter.setFont(BeamDiagramsFont(font));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const TBeamDiagramsLayout layout = LayOutBeamDiagrams(bounds, diagrams, decimalSeparator,
                                                          metrics);
    if (!layout.Empty) {
        const qreal line = metrics.height();
        painter.setClipRect(bounds);
        // The supports' verticals through every band, to read the diagrams against them.
        painter.setPen(QPen(kGuide, 0.8, Qt::DashLine));
        for (const QLineF &guide : layout.SupportGuides)
            painter.drawLine(guide);
        DrawScheme(painter, layout);
        DrawHatchedDiagram(painter, layout, layout.MomentAxisY, layout.Moments);
        DrawHatchedDiagram(painter, layout, layout.ShearAxisY, layout.Shears);
        DrawDeflections(painter, layout);
        DrawLabels(painter, layout, line);
    }
    painter.restore();
}
