#include "drawing/BeamDiagramsPainter.h"

#include "run/BeamDiagramsText.h"
#include "run/RunWording.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

const QColor kInk(0, 0, 0);
const QColor kHatch(80, 80, 80);
const QColor kGuide(170, 170, 170);
const QColor kPaper(255, 255, 255);

// The band titles, top to bottom.
const char *const kTitles[] = {
    "Схема, пролеты и опорные реакции от расчетной нагрузки",
    "Эпюра изгибающих моментов от расчетной нагрузки",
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
constexpr qreal kSupportHeight = 0.9; // a support's triangle
constexpr qreal kSupportHalfWidth = 0.55;
constexpr qreal kArrowGap = 0.45; // from a triangle's base to its reaction arrow
constexpr qreal kArrowLength = 2.0;
constexpr qreal kArrowHead = 0.5;
constexpr qreal kArrowLabelGap = 0.35; // from a reaction's arrow to its value
constexpr qreal kLabelRow = 1.0;       // a row of labels beside a diagram
constexpr qreal kLabelGap = 0.15;      // between a label and its point or arrow
constexpr qreal kLabelClearance = 0.4; // the least room between two labels side by side
constexpr qreal kRowClearance = 0.1;   // and one above the other
constexpr qreal kMinimumDiagram = 3.0; // the least height of one diagram
constexpr qreal kHatchStep = 0.45;     // the hatching's spacing
constexpr qreal kMinimumWidth = 34;    // the least width: the longest title and some room

// The fixed rows of the three bands, in line heights; the two diagrams share what is left.
constexpr qreal kSchemeRows = kTitleRow + 1 + kDimensionGap + kBeamDrop + kSupportHeight + kArrowGap
        + kArrowLength + kLabelGap + kLabelRow;
constexpr qreal kMomentRows = kBandGap + kTitleRow + 2 * kLabelRow;
constexpr qreal kLimitGap = 0.8; // from the labels under the deflection line to the limits
constexpr qreal kDeflectionRows = kBandGap + kTitleRow + 3 * kLabelRow + kLimitGap;
constexpr qreal kFixedRows = 2 * kPadding + kSchemeRows + kMomentRows + kDeflectionRows;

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

    qreal YOf(float value) const
    {
        const double up = (NegativeAbove ? -double(value) : double(value)) * UpPerUnit;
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

// Places labels one after another, each clear of those before it.
class TLabelPlacer
{
public:
    TLabelPlacer(const QRectF &bounds, const QFontMetricsF &metrics,
                 std::vector<TDiagramLabel> &labels)
        : bounds_(bounds), metrics_(metrics), labels_(labels)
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
        const qreal across = kLabelClearance * metrics_.height();
        const qreal along = kRowClearance * metrics_.height();
        QRectF chosen;
        for (const QPointF &corner : corners) {
            const qreal x = std::clamp(corner.x(), bounds_.left(),
                                       std::max(bounds_.left(), bounds_.right() - size.width()));
            const QRectF rect(QPointF(x, corner.y()), size);
            if (chosen.isNull())
                chosen = rect;
            if (rect.top() < bounds_.top() || rect.bottom() > bounds_.bottom())
                continue;
            const QRectF kept = rect.adjusted(-across, -along, across, along);
            const bool clear = std::none_of(
                    labels_.begin(), labels_.end(),
                    [&kept](const TDiagramLabel &other) { return kept.intersects(other.Rect); });
            if (clear) {
                chosen = rect;
                break;
            }
        }
        label.Rect = chosen;
        labels_.push_back(std::move(label));
    }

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
    QRectF bounds_;
    const QFontMetricsF &metrics_;
    std::vector<TDiagramLabel> &labels_;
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
                 qreal arrowTop, char separator, TLabelPlacer &placer)
{
    // The span lengths stand over the dimension line, in their span if they fit, else at its
    // side or up in the title's row.
    const float lengths[] = { diagrams.LengthA, diagrams.LengthB };
    const qreal rowY = layout.DimensionY - kDimensionGap * line - line;
    for (int span = 0; span < 2; ++span) {
        const QString text = QString::fromUtf8(kSpanNames[span]) + QStringLiteral(": ")
                + Text(LengthText(lengths[span], separator));
        const qreal width = placer.SizeOf(text).width();
        const qreal from = layout.SupportX[span];
        const qreal to = layout.SupportX[span + 1];
        const qreal centre = (from + to) / 2;
        std::vector<QPointF> corners;
        for (const qreal y : { rowY, rowY - kTitleRow * line })
            corners.insert(corners.end(),
                           { { centre - width / 2, y }, { from, y }, { to - width, y } });
        placer.Place(
                Label(TDiagramLabelKind::SpanLength, span, text, { centre, layout.DimensionY }),
                corners);
    }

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
                  qreal metresToX, char separator, TLabelPlacer &placer)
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

void PlaceDeflections(const TBeamDiagrams &diagrams, const TBeamDiagramsLayout &layout,
                      const TValueScale &scale, qreal limitRowY, qreal line, qreal metresToX,
                      char separator, TLabelPlacer &placer)
{
    const TSpanDiagram *spans[] = { &diagrams.SpanA, &diagrams.SpanB };
    for (int span = 0; span < 2; ++span) {
        const TDiagramExtreme &extreme = spans[span]->DeflectionExtreme;
        if (extreme.Value == 0)
            continue;
        const QPointF point(layout.SupportX[0] + double(extreme.Position) * metresToX,
                            scale.YOf(extreme.Value));
        const QString text = Text(DeflectionText(extreme.Magnitude, separator));
        placer.Place(Label(TDiagramLabelKind::DeflectionExtreme, span, text, point,
                           ColourOf(spans[span]->DeflectionColour)),
                     placer.Around(point, text, scale.SideOf(extreme.Value)));
    }
    // The limits in a row of their own under the line, each in its span.
    for (int span = 0; span < 2; ++span) {
        const QString text = Text(LimitText(spans[span]->AllowableDeflectionMm, separator));
        const qreal width = placer.SizeOf(text).width();
        const qreal from = layout.SupportX[span];
        const qreal to = layout.SupportX[span + 1];
        const qreal centre = (from + to) / 2;
        std::vector<QPointF> corners;
        for (const qreal y : { limitRowY, limitRowY - line })
            corners.insert(corners.end(),
                           { { centre - width / 2, y }, { from, y }, { to - width, y } });
        placer.Place(Label(TDiagramLabelKind::DeflectionLimit, span, text, { centre, limitRowY }),
                     corners);
    }
}

void DrawArrow(QPainter &painter, const QLineF &arrow, qreal head)
{
    if (arrow.length() <= 0)
        return;
    painter.drawLine(arrow.p1(), arrow.p2() - (arrow.p2() - arrow.p1()) / arrow.length() * head);
    const QPointF direction = (arrow.p2() - arrow.p1()) / arrow.length();
    const QPointF across(-direction.y(), direction.x());
    const QPointF base = arrow.p2() - direction * head;
    painter.drawPolygon(
            QPolygonF{ arrow.p2(), base + across * head * 0.35, base - across * head * 0.35 });
}

void DrawScheme(QPainter &painter, const TBeamDiagramsLayout &layout, qreal line)
{
    const qreal left = layout.SupportX[0];
    const qreal right = layout.SupportX[2];
    const qreal tick = 0.3 * line;
    painter.setPen(QPen(kInk, 1.0));
    // The dimension line with its extension lines and the builder's slanted ticks.
    painter.drawLine(QPointF(left, layout.DimensionY), QPointF(right, layout.DimensionY));
    for (const qreal x : layout.SupportX) {
        painter.drawLine(QPointF(x, layout.DimensionY - tick), QPointF(x, layout.BeamY));
        painter.drawLine(QPointF(x - tick, layout.DimensionY + tick),
                         QPointF(x + tick, layout.DimensionY - tick));
    }
    // The supports: a hinge's triangle on hatched ground.
    painter.setBrush(kPaper);
    const qreal half = kSupportHalfWidth * line;
    const qreal base = layout.BeamY + layout.SupportHeight;
    for (const qreal x : layout.SupportX) {
        painter.drawPolygon(QPolygonF{ QPointF(x, layout.BeamY), QPointF(x - half, base),
                                       QPointF(x + half, base) });
        painter.drawLine(QPointF(x - half - tick, base), QPointF(x + half + tick, base));
        for (qreal h = x - half; h <= x + half + tick / 2; h += tick)
            painter.drawLine(QPointF(h, base), QPointF(h - tick, base + tick));
    }
    // The rafter over them.
    painter.setPen(QPen(kInk, 0.25 * line, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(left, layout.BeamY), QPointF(right, layout.BeamY));
    // The reactions.
    painter.setPen(QPen(kInk, 1.2));
    painter.setBrush(kInk);
    for (const QLineF &arrow : layout.Reactions)
        DrawArrow(painter, arrow, kArrowHead * line);
}

void DrawMoments(QPainter &painter, const TBeamDiagramsLayout &layout, qreal line)
{
    const qreal axis = layout.MomentAxisY;
    const qreal left = layout.SupportX[0];
    const qreal right = layout.SupportX[2];
    // The hatching across the axis, one grid for both spans.
    painter.setPen(QPen(kHatch, 0.7));
    const qreal step = kHatchStep * line;
    for (qreal x = left + step; x < right; x += step) {
        for (const QPolygonF &curve : layout.Moments) {
            qreal y = axis;
            if (HeightAt(curve, x, y) && std::fabs(y - axis) > 0.5) {
                painter.drawLine(QPointF(x, axis), QPointF(x, y));
                break;
            }
        }
    }
    painter.setPen(QPen(kInk, 1.0));
    painter.drawLine(QPointF(left, axis), QPointF(right, axis));
    // One outline over both spans: they meet over the intermediate support.
    QPolygonF outline;
    for (const QPolygonF &curve : layout.Moments)
        outline << curve;
    if (outline.isEmpty())
        return;
    outline.prepend(QPointF(outline.front().x(), axis));
    outline.append(QPointF(outline.back().x(), axis));
    painter.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(outline);
}

void DrawDeflections(QPainter &painter, const TBeamDiagramsLayout &layout)
{
    painter.setPen(QPen(kInk, 1.0));
    painter.drawLine(QPointF(layout.SupportX[0], layout.DeflectionAxisY),
                     QPointF(layout.SupportX[2], layout.DeflectionAxisY));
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

QSizeF BeamDiagramsMinimumSize(const QFontMetricsF &metrics)
{
    const qreal line = metrics.height();
    qreal width = kMinimumWidth * line;
    for (const char *title : kTitles)
        width = std::max(width,
                         metrics.horizontalAdvance(QString::fromUtf8(title)) + 2 * kPadding * line);
    return { std::ceil(width), std::ceil((kFixedRows + 2 * kMinimumDiagram) * line) };
}

TBeamDiagramsLayout LayOutBeamDiagrams(const QRectF &bounds, const TBeamDiagrams &diagrams,
                                       char decimalSeparator, const QFontMetricsF &metrics)
{
    TBeamDiagramsLayout layout;
    layout.Bounds = bounds;
    const double total = diagrams.TotalLength;
    if (!(total > 0) || !std::isfinite(total))
        return layout;
    layout.Empty = false;

    const qreal line = metrics.height();
    const qreal left = bounds.left() + kSideMargin * line;
    const qreal right = std::max(left, bounds.right() - kSideMargin * line);
    const qreal metresToX = (right - left) / total;
    layout.SupportX = { left, left + double(diagrams.LengthA) * metresToX, right };

    TLabelPlacer placer(bounds, metrics, layout.Labels);
    const qreal diagramHeight = std::max(kMinimumDiagram * line,
                                         (bounds.height() - kFixedRows * line) / 2);
    const qreal titleX = bounds.left() + kPadding * line;

    // The scheme.
    qreal y = bounds.top() + kPadding * line;
    placer.Place(Label(TDiagramLabelKind::Title, 0, QString::fromUtf8(kTitles[0]), { titleX, y }),
                 { { titleX, y } });
    y += kTitleRow * line + line;
    layout.DimensionY = y + kDimensionGap * line;
    layout.BeamY = layout.DimensionY + kBeamDrop * line;
    layout.SupportHeight = kSupportHeight * line;
    const qreal arrowTop = layout.BeamY + layout.SupportHeight + kArrowGap * line;
    PlaceScheme(diagrams, layout, line, arrowTop, decimalSeparator, placer);
    y = arrowTop + kArrowLength * line + kLabelGap * line + kLabelRow * line;

    // The moments: hogging above the axis, sagging below, the stretched fibre's side.
    y += kBandGap * line;
    placer.Place(Label(TDiagramLabelKind::Title, 1, QString::fromUtf8(kTitles[1]), { titleX, y }),
                 { { titleX, y } });
    y += kTitleRow * line + kLabelRow * line;
    const TValueScale moments = ScaleOf(ReachOf(diagrams.SpanA.Moment, diagrams.SpanB.Moment, true),
                                        y, diagramHeight, true);
    layout.MomentAxisY = moments.AxisY;
    layout.Moments = { CurveOf(diagrams.SpanA.Moment, moments, left, metresToX),
                       CurveOf(diagrams.SpanB.Moment, moments, left, metresToX) };
    PlaceMoments(diagrams, moments, left, metresToX, decimalSeparator, placer);
    y += diagramHeight + kLabelRow * line;

    // The deflections: along the load below the axis, a lift above it.
    y += kBandGap * line;
    placer.Place(Label(TDiagramLabelKind::Title, 2, QString::fromUtf8(kTitles[2]), { titleX, y }),
                 { { titleX, y } });
    y += kTitleRow * line + kLabelRow * line;
    const TValueScale deflections = ScaleOf(
            ReachOf(diagrams.SpanA.Deflection, diagrams.SpanB.Deflection, false), y, diagramHeight,
            false);
    layout.DeflectionAxisY = deflections.AxisY;
    layout.Deflections = { CurveOf(diagrams.SpanA.Deflection, deflections, left, metresToX),
                           CurveOf(diagrams.SpanB.Deflection, deflections, left, metresToX) };
    layout.DiagramsBottom = y + diagramHeight;
    const qreal limitRowY = layout.DiagramsBottom + (kLabelRow + kLimitGap) * line;
    PlaceDeflections(diagrams, layout, deflections, limitRowY, line, metresToX, decimalSeparator,
                     placer);
    return layout;
}

void PaintBeamDiagrams(QPainter &painter, const QRectF &bounds, const TBeamDiagrams &diagrams,
                       char decimalSeparator, const QFont &font)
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
        for (const qreal x : layout.SupportX)
            painter.drawLine(QPointF(x, layout.BeamY), QPointF(x, layout.DiagramsBottom));
        DrawScheme(painter, layout, line);
        DrawMoments(painter, layout, line);
        DrawDeflections(painter, layout);
        DrawLabels(painter, layout, line);
    }
    painter.restore();
}
