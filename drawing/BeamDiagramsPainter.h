#pragma once

#include "calc/BeamDiagrams.h"
#include "run/BeamDiagramsText.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <vector>

#include <QFont>

class QFontMetricsF;
class QPaintDevice;
class QPainter;

// The picture of a run's beam diagrams, on one horizontal axis along the rafter, in four bands
// from top to bottom: the rafter to scale with its three supports, the spans' lengths along the
// slope with their horizontal projections and the reactions to the design load as arrows; the
// bending moment diagram from the design load, drawn on the side of the stretched fibre (hogging
// above the axis) and hatched across; the shear diagram from the design load (positive above the
// axis), hatched as well, with its value at each face of every support; the deflection line from
// the normative load (along the load below the axis), with each span's extreme and its limit
// L/200 as a dashed line across the span. Positions along the axis share one scale; each diagram
// has its own scale for its values. Values that a check judges are written in the report's red or
// green. The picture shows only what the diagrams hold: it computes no value of the beam.

// What a label of the picture stands for.
enum class TDiagramLabelKind {
    Title,             // a band's title; Index 0 the scheme, 1 the moments, 2 the shears, 3 the
                       // deflections
    SpanLength,        // a span's length along the slope; Index 0 span A, 1 span B
    SpanHorizontal,    // a span's horizontal projection (Index as SpanLength)
    Reaction,          // Index 0 outer support of span A, 1 intermediate support, 2 outer of B
    SupportMoment,     // the moment over the intermediate support
    SpanMoment,        // a span's largest moment (Index as SpanLength), only where the span sags
    Shear,             // the shear at a support's face: Index 0 the outer support of span A, 1 the
                       // intermediate support on span A's side, 2 on span B's side, 3 the outer
                       // support of span B
    DeflectionExtreme, // a span's extreme (Index as SpanLength), only where it leaves the axis
    DeflectionLimit,   // a span's allowable deflection (Index as SpanLength), on its line
};

// One text of the picture.
struct TDiagramLabel {
    TDiagramLabelKind Kind = TDiagramLabelKind::Title;
    int Index = 0;
    QString Text;
    QColor Colour;  // the report's red or green for a value a check judges, black otherwise
    QRectF Rect;    // where the text stands
    QPointF Anchor; // the point of the drawing the text belongs to
};

// The picture laid out in a rectangle, in the painter's logical coordinates: what
// PaintBeamDiagrams draws.
struct TBeamDiagramsLayout {
    QRectF Bounds;
    qreal Line = 0;                   // the texts' line height, the unit of the picture's lengths
    bool Empty = true;                // no length to draw along: the picture is its ground only
    std::array<qreal, 3> SupportX{};  // the supports: outer of span A, intermediate, outer of B
    qreal DimensionY = 0;             // the dimension line of the spans' lengths
    qreal BeamY = 0;                  // the rafter's axis
    qreal SupportHeight = 0;          // the supports' triangles hang this far below BeamY
    std::array<QLineF, 3> Reactions;  // the arrows from tail to head, per support as SupportX
    qreal MomentAxisY = 0;            // the moment diagram's axis
    qreal ShearAxisY = 0;             // the shear diagram's axis
    qreal DeflectionAxisY = 0;        // the deflection line's axis
    qreal DiagramsBottom = 0;         // the lowest point any curve may reach
    std::array<QPolygonF, 2> Moments; // per span A, B, from the smaller position to the larger
    std::array<QPolygonF, 2> Shears;  // the same, each from one support's face to the other's
    std::array<QPolygonF, 2> Deflections;   // the same
    std::array<QLineF, 2> DeflectionLimits; // per span, its L/200 from support to support
    // The supports' dashed verticals through the bands, from the rafter down to DiagramsBottom,
    // interrupted where a band's title stands.
    std::vector<QLineF> SupportGuides;
    std::vector<TDiagramLabel> Labels; // the titles, then the values in the order they were placed
};

// Lays out the picture of diagrams in bounds, with its numbers written as numbers says and its
// texts measured by metrics. Each label takes the first of its places (beside or beyond its point)
// that lies inside bounds, crosses none of BeamDiagramsStrokes and keeps clear of the labels placed
// before it (and the deflections' values
// of the limit lines, the limits' labels of the deflection lines), or its first place when none
// does. Empty when the diagrams' total length is not a positive number. In bounds lower than
// BeamDiagramsMinimumSize each diagram keeps a least height and the picture runs out at the bottom.
TBeamDiagramsLayout LayOutBeamDiagrams(const QRectF &bounds, const TBeamDiagrams &diagrams,
                                       const TDiagramNumbers &numbers,
                                       const QFontMetricsF &metrics);

// Every straight line the picture strokes, a curve or outline piece by piece: the supports'
// guides, the dimension line with its extension lines and ticks, the supports' triangles, ground
// and hatching, the rafter, the reactions' shafts and heads, the diagrams' hatching, axes and
// outlines, the deflection lines and the limits. No label crosses any of them.
std::vector<QLineF> BeamDiagramsStrokes(const TBeamDiagramsLayout &layout);

// The smallest picture that keeps every band and a useful height for each diagram, for texts
// measured by metrics.
QSizeF BeamDiagramsMinimumSize(const QFontMetricsF &metrics);

// font made smaller, a pixel at a time down to leastPixelSize, until the picture's minimum size
// for its texts measured on device fits size: the largest that fits, else leastPixelSize. A font
// sized in points is taken at its pixel size on device.
QFont BeamDiagramsFontToFit(const QFont &font, const QSizeF &size, int leastPixelSize,
                            const QPaintDevice *device);

// The font the picture writes with: font itself where it is drawn from outlines, else the first of
// its families that is (a bitmap face would be magnified in steps on a finer device).
QFont BeamDiagramsFont(const QFont &font);

// Draws the picture of diagrams into bounds on a white ground with BeamDiagramsFont(font), its
// texts measured for the painter's device, and restores the painter's state afterwards. Lines are
// antialiased vector strokes whose widths are in the painter's logical units, so any device (a
// window at any pixel ratio, an image, a PDF page) gets the same picture at its own resolution.
void PaintBeamDiagrams(QPainter &painter, const QRectF &bounds, const TBeamDiagrams &diagrams,
                       const TDiagramNumbers &numbers, const QFont &font);
