#pragma once

#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class QFontMetricsF;
class QPainter;

// The scheme of one run's roof, as the document draws it beside the inputs: the rafter at the
// run's slope with span A and span B to scale along it, the three supports under it, the slope's
// angle marked at the lower support, and each span's caption with its length. The numbers and
// words are the run's, put in by the caller; the scheme computes nothing of the roof.
struct TRoofScheme {
    float LengthA = 0;                   // m, span A along the slope
    float LengthB = 0;                   // m, span B along the slope
    float SlopeDeg = 0;                  // the slope's angle in degrees
    std::array<QString, 2> SpanCaptions; // "Пролет А: 3,46 м по скату", by span
    QString AngleCaption;                // "α = 30°"
};

// What a text of the scheme stands for.
enum class TRoofSchemeLabelKind {
    Span,  // a span's caption; Index 0 span A, 1 span B
    Angle, // the slope's angle
};

struct TRoofSchemeLabel {
    TRoofSchemeLabelKind Kind = TRoofSchemeLabelKind::Span;
    int Index = 0;
    QString Text;
    QRectF Rect;
};

// The scheme laid out in a rectangle, in the painter's logical coordinates.
struct TRoofSchemeLayout {
    bool Empty = true; // no length or no angle to draw: nothing is drawn
    // The supports on the rafter's lower edge, from the lower end up: outer of span A,
    // intermediate, outer of span B.
    std::array<QPointF, 3> Supports{};
    qreal RafterWidth = 0; // the rafter's stroke, centred on the line through the supports
    // Every thin straight line: the supports' triangles square to the rafter on its lower side,
    // their ground and its hatching, the angle's base line and its arc piece by piece.
    std::vector<QLineF> Strokes;
    std::vector<TRoofSchemeLabel> Labels; // span A, span B, the angle
};

// Lays the scheme out in bounds with its texts measured by metrics. The rafter takes the most of
// bounds its slope allows. Each text takes the first free place beside what it names (clear of
// every line, the rafter's width included, and of the other texts); where there is none it goes
// to a row of its own under the drawing.
TRoofSchemeLayout LayOutRoofScheme(const QRectF &bounds, const TRoofScheme &scheme,
                                   const QFontMetricsF &metrics);

// Draws the scheme into bounds with BeamDiagramsFont(font), its texts measured for the painter's
// device, and restores the painter's state afterwards.
void PaintRoofScheme(QPainter &painter, const QRectF &bounds, const TRoofScheme &scheme,
                     const QFont &font);
