#include "drawing/BeamDiagramsPainter.h"

#include "calc/Calculation.h"
#include "tests/calc/DefaultInput.h"
#include "tests/drawing/Crossings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>

// The picture of the diagrams on devices without any window: an image and a PDF page, as a
// printed document or a command-line tool draws it. What the window shows is checked in
// tests/ui/UDiagramsTest.

namespace {

// A font like the windows': a condensed sans at 11 pixels.
QFont PictureFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    return font;
}

TBeamDiagrams DiagramsOf(const TRafterInput &input)
{
    return ComputeBeamDiagrams(RunCalculation(input, ',').Results);
}

TRafterInput WithSpans(const char *a, const char *b)
{
    TRafterInput input = DefaultInput();
    input.TextA = a;
    input.TextB = b;
    return input;
}

TRafterInput WithGivenLoads(const char *design, const char *normative)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    input.TextGivenDesign = design;
    input.TextGivenNormative = normative;
    return input;
}

const TDiagramLabel &Title(const TBeamDiagramsLayout &layout, int band)
{
    for (const TDiagramLabel &label : layout.Labels) {
        if (label.Kind == TDiagramLabelKind::Title && label.Index == band)
            return label;
    }
    qFatal("no title %d", band);
}

const TDiagramLabel *FindLabel(const TBeamDiagramsLayout &layout, TDiagramLabelKind kind,
                               int index = 0)
{
    for (const TDiagramLabel &label : layout.Labels) {
        if (label.Kind == kind && label.Index == index)
            return &label;
    }
    return nullptr;
}

QFontMetricsF PictureMetrics()
{
    return QFontMetricsF(BeamDiagramsFont(PictureFont()));
}

// The smallest picture the font allows, and one as large as a maximised window.
enum class TPictureSize { Smallest, Large };

QRectF BoundsOf(TPictureSize size)
{
    if (size == TPictureSize::Large)
        return QRectF(0, 0, 1400, 1000);
    return QRectF(QPointF(0, 0), BeamDiagramsMinimumSize(PictureMetrics()));
}

// The band a value stands in: 0 the scheme (the span lengths and the reactions), 1 the moments,
// 2 the shear, 3 the deflections.
int BandOf(TDiagramLabelKind kind)
{
    switch (kind) {
    case TDiagramLabelKind::SupportMoment:
    case TDiagramLabelKind::SpanMoment:
        return 1;
    case TDiagramLabelKind::Shear:
        return 2;
    case TDiagramLabelKind::DeflectionExtreme:
    case TDiagramLabelKind::DeflectionLimit:
        return 3;
    default:
        return 0;
    }
}

TBeamDiagramsLayout LayoutOf(const TBeamDiagrams &diagrams, TPictureSize size, char separator = ',')
{
    return LayOutBeamDiagrams(BoundsOf(size), diagrams, separator, PictureMetrics());
}

void AddSizeRows()
{
    QTest::addColumn<TPictureSize>("size");
    QTest::newRow("smallest") << TPictureSize::Smallest;
    QTest::newRow("large") << TPictureSize::Large;
}

// A label's text with the report's decimal comma made the run's separator.
QString WithSeparator(const char *text, char separator)
{
    return QString::fromUtf8(text).replace(QLatin1Char(','), QLatin1Char(separator));
}

// Whether a vertical or horizontal segment of the drawing runs through rect.
bool Crosses(const QLineF &segment, const QRectF &rect)
{
    const QRectF extent = QRectF(segment.p1(), segment.p2()).normalized();
    return extent.left() <= rect.right() && extent.right() >= rect.left()
            && extent.top() <= rect.bottom() && extent.bottom() >= rect.top();
}

// Pixels of ink, hatching or text in area: darker than the antialiased edge of a thin line.
int InkPixels(const QImage &image, const QRect &area)
{
    int ink = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    return ink;
}

// The windows' face at a size in pixels, as the diagrams window sets it.
QFont WindowFace(int pixels)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    return font;
}

// The document's: 8 pixels of the page's points, unhinted.
QFont DocumentFace()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(8);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The scales of the pictures are ratios of picture units; they round in the last bits.
constexpr qreal kScaleRounding = 1e-9;

} // namespace

Q_DECLARE_METATYPE(TRafterInput)
Q_DECLARE_METATYPE(TPictureSize)

class TestBeamDiagramsPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintsOnAPdfPageAsOnAnImage();
    void diagramsWithoutLengthPaintOnlyTheGround();
    void paintingLeavesThePainterAsItWas();
    void textIsDrawnFromOutlinesEvenWhereTheFontIsABitmap();
    void bandsFollowOneAnotherEachUnderItsTitle_data();
    void bandsFollowOneAnotherEachUnderItsTitle();
    void eachDiagramKeepsToItsBand_data();
    void eachDiagramKeepsToItsBand();
    void labelsStayInsideAPictureTooNarrowForThem();
    void shearLabelsReadEveryFaceAndStandBesideIt_data();
    void shearLabelsReadEveryFaceAndStandBesideIt();
    void deflectionLimitsAreLinesAtL200AcrossTheirSpans_data();
    void deflectionLimitsAreLinesAtL200AcrossTheirSpans();
    void aDeflectionBeyondItsLimitReachesPastTheLine();
    void spanLabelsGiveTheLengthAlongTheSlopeAndHorizontally_data();
    void spanLabelsGiveTheLengthAlongTheSlopeAndHorizontally();
    void supportLinesStopShortOfEveryTitle_data();
    void supportLinesStopShortOfEveryTitle();
    void everythingStaysInsideAndLabelsKeepClear_data();
    void everythingStaysInsideAndLabelsKeepClear();
    void shearsAndLimitsAreInkedWhereTheLayoutPutsThem_data();
    void shearsAndLimitsAreInkedWhereTheLayoutPutsThem();
    void noLabelCrossesALineOrAnotherLabel_data();
    void noLabelCrossesALineOrAnotherLabel();
    void theFontShrinksToFitDownToItsLeast();
};

void TestBeamDiagramsPainter::paintsOnAPdfPageAsOnAnImage()
{
    const TBeamDiagrams diagrams = DiagramsOf(DefaultInput());
    const QRectF bounds(0, 0, 760, 450);

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(96); // a logical unit is a screen pixel
        QPainter painter(&writer);
        PaintBeamDiagrams(painter, bounds, diagrams, ',', PictureFont());
    }
    QVERIFY(pdf.data().startsWith("%PDF-"));
    QVERIFY(pdf.data().size() > 2000);

    // With a pixel-sized font, the layout is the same on both devices.
    QPdfWriter writer(new QBuffer(this));
    writer.setResolution(96);
    QImage image(bounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    const TBeamDiagramsLayout onPage = LayOutBeamDiagrams(
            bounds, diagrams, ',', QFontMetricsF(BeamDiagramsFont(PictureFont()), &writer));
    const TBeamDiagramsLayout onImage = LayOutBeamDiagrams(
            bounds, diagrams, ',', QFontMetricsF(BeamDiagramsFont(PictureFont()), &image));
    QCOMPARE(onPage.Labels.size(), onImage.Labels.size());
    for (size_t i = 0; i < onPage.Labels.size(); ++i) {
        QCOMPARE(onPage.Labels[i].Text, onImage.Labels[i].Text);
        QCOMPARE(onPage.Labels[i].Anchor, onImage.Labels[i].Anchor);
    }
    QCOMPARE(onPage.Moments, onImage.Moments);
    QCOMPARE(onPage.Deflections, onImage.Deflections);
}

void TestBeamDiagramsPainter::diagramsWithoutLengthPaintOnlyTheGround()
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        PaintBeamDiagrams(painter, image.rect(), TBeamDiagrams{}, ',', PictureFont());
    }
    const TBeamDiagramsLayout layout = LayOutBeamDiagrams(
            image.rect(), TBeamDiagrams{}, ',', QFontMetricsF(BeamDiagramsFont(PictureFont())));
    QVERIFY(layout.Empty);
    QVERIFY(layout.Labels.empty());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
}

void TestBeamDiagramsPainter::paintingLeavesThePainterAsItWas()
{
    QImage image(760, 450, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QPen pen(Qt::blue, 3);
    const QFont font(QStringLiteral("DejaVu Serif"), 20);
    painter.setPen(pen);
    painter.setBrush(Qt::yellow);
    painter.setFont(font);
    painter.translate(5, 7);
    PaintBeamDiagrams(painter, QRectF(0, 0, 700, 430), DiagramsOf(DefaultInput()), ',',
                      PictureFont());
    QCOMPARE(painter.pen(), pen);
    QCOMPARE(painter.brush(), QBrush(Qt::yellow));
    QCOMPARE(painter.font(), font);
    QCOMPARE(painter.transform(), QTransform::fromTranslate(5, 7));
    QVERIFY(!painter.hasClipping());
    QVERIFY(!painter.testRenderHint(QPainter::Antialiasing));
}

void TestBeamDiagramsPainter::textIsDrawnFromOutlinesEvenWhereTheFontIsABitmap()
{
    // The windows' first choice, which Debian ships as a bitmap face.
    const QString bitmapFont = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
    if (!QFileInfo::exists(bitmapFont))
        QSKIP("Wine's MS Sans Serif is not installed");
    QVERIFY(QFontDatabase::addApplicationFont(bitmapFont) >= 0);
    QFont windows;
    windows.setFamilies(
            { QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed") });
    windows.setPixelSize(11);
    QVERIFY(!QFontDatabase::isSmoothlyScalable(QFontInfo(windows).family()));

    const QFont picture = BeamDiagramsFont(windows);
    QCOMPARE(QFontInfo(picture).family(), "DejaVu Sans Condensed");
    QCOMPARE(QFontInfo(picture).pixelSize(), 11);
    // A font drawn from outlines already is kept as it is.
    QCOMPARE(QFontInfo(BeamDiagramsFont(PictureFont())).family(), "DejaVu Sans Condensed");
}

void TestBeamDiagramsPainter::bandsFollowOneAnotherEachUnderItsTitle_data()
{
    AddSizeRows();
}

// The bands top to bottom, each title at the picture's left; the titles are placed before every
// value, so that no value takes the place of a title further down, and the values band by band.
void TestBeamDiagramsPainter::bandsFollowOneAnotherEachUnderItsTitle()
{
    QFETCH(TPictureSize, size);
    const TBeamDiagramsLayout layout = LayoutOf(DiagramsOf(WithSpans("3", "1,2")), size);
    QVERIFY(layout.Labels.size() > 4);
    for (int title = 0; title < 4; ++title) {
        const TDiagramLabel &label = layout.Labels[title];
        QCOMPARE(label.Kind, TDiagramLabelKind::Title);
        QCOMPARE(label.Index, title);
        if (title > 0) {
            QCOMPARE(label.Rect.left(), Title(layout, 0).Rect.left());
            QVERIFY(label.Rect.top() > Title(layout, title - 1).Rect.bottom());
        }
    }
    int band = 0;
    std::array<int, 4> values{};
    for (auto label = layout.Labels.begin() + 4; label != layout.Labels.end(); ++label) {
        QVERIFY(label->Kind != TDiagramLabelKind::Title);
        QVERIFY(BandOf(label->Kind) >= band);
        band = BandOf(label->Kind);
        // Its values stand under its title, over the next band's.
        QVERIFY(label->Rect.top() > Title(layout, band).Rect.bottom());
        if (band < 3)
            QVERIFY(label->Rect.bottom() < Title(layout, band + 1).Rect.top());
        ++values[band];
    }
    QCOMPARE(band, 3);
    QVERIFY2(std::find(values.begin(), values.end(), 0) == values.end(), "a band without values");
}

void TestBeamDiagramsPainter::eachDiagramKeepsToItsBand_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::newRow("default") << DefaultInput();
    QTest::newRow("3 m and 1.2 m") << WithSpans("3", "1,2");
    QTest::newRow("6 m and 1 m") << WithSpans("6", "1");
    // Loads near the top of the single range still give a picture of the same proportions.
    QTest::newRow("given loads of 10^35 kg/m") << WithGivenLoads("1e35", "1e35");
    QTest::newRow("given loads of 10^-30 kg/m") << WithGivenLoads("1e-30", "1e-30");
    // Deflections of a few subnormal floats: every scale is taken in double, so they still fill
    // their band.
    QTest::newRow("normative load of 10^-40 kg/m") << WithGivenLoads("130", "1e-40");
}

void TestBeamDiagramsPainter::eachDiagramKeepsToItsBand()
{
    QFETCH(TRafterInput, input);
    const TBeamDiagrams diagrams = DiagramsOf(input);
    const QRectF bounds(10, 20, 760, 640);
    const TBeamDiagramsLayout layout = LayOutBeamDiagrams(
            bounds, diagrams, ',', QFontMetricsF(BeamDiagramsFont(PictureFont())));

    const qreal momentTop = Title(layout, 1).Rect.bottom();
    const qreal shearTop = Title(layout, 2).Rect.bottom();
    const qreal deflectionTop = Title(layout, 3).Rect.bottom();
    const auto within = [](const QPolygonF &curve, qreal top, qreal bottom) {
        return std::all_of(curve.begin(), curve.end(), [&](const QPointF &point) {
            return std::isfinite(point.x()) && point.y() > top && point.y() < bottom;
        });
    };
    for (const QPolygonF &curve : layout.Moments) {
        QVERIFY(!curve.isEmpty());
        QVERIFY(within(curve, momentTop, Title(layout, 2).Rect.top()));
    }
    for (const QPolygonF &curve : layout.Shears) {
        QCOMPARE(curve.size(), 2);
        QVERIFY(within(curve, shearTop, Title(layout, 3).Rect.top()));
    }
    for (const QPolygonF &curve : layout.Deflections) {
        QVERIFY(!curve.isEmpty());
        QVERIFY(within(curve, deflectionTop, bounds.bottom()));
    }
    for (const QLineF &limit : layout.DeflectionLimits)
        QVERIFY(within(QPolygonF{ limit.p1(), limit.p2() }, deflectionTop, bounds.bottom()));
    // Each diagram uses its band's height: the largest value reaches the edge of its room.
    qreal highest = layout.MomentAxisY;
    qreal lowest = layout.MomentAxisY;
    for (const QPolygonF &curve : layout.Moments) {
        for (const QPointF &point : curve) {
            highest = std::min(highest, point.y());
            lowest = std::max(lowest, point.y());
        }
    }
    QVERIFY(lowest - highest > 100);
    // The curves run from support to support.
    QVERIFY(qAbs(layout.Moments[0].front().x() - layout.SupportX[0]) < kScaleRounding);
    QVERIFY(qAbs(layout.Moments[1].back().x() - layout.SupportX[2]) < kScaleRounding);
    QVERIFY(layout.SupportX[0] > bounds.left() && layout.SupportX[2] < bounds.right());
}

void TestBeamDiagramsPainter::labelsStayInsideAPictureTooNarrowForThem()
{
    const TBeamDiagrams diagrams = DiagramsOf(WithSpans("6", "0,2"));
    const QFontMetricsF metrics(BeamDiagramsFont(PictureFont()));
    const QSizeF smallest = BeamDiagramsMinimumSize(metrics);
    const QRectF bounds(QPointF(0, 0), QSizeF(smallest.width() / 2, smallest.height()));
    const TBeamDiagramsLayout layout = LayOutBeamDiagrams(bounds, diagrams, ',', metrics);
    QVERIFY(!layout.Empty);
    for (const TDiagramLabel &label : layout.Labels) {
        // The titles are longer than the picture is wide; the others fit across it.
        if (label.Kind == TDiagramLabelKind::Title)
            continue;
        QVERIFY2(label.Rect.left() >= bounds.left() && label.Rect.right() <= bounds.right(),
                 qPrintable(label.Text));
    }
}

void TestBeamDiagramsPainter::shearLabelsReadEveryFaceAndStandBesideIt_data()
{
    AddSizeRows();
}

void TestBeamDiagramsPainter::shearLabelsReadEveryFaceAndStandBesideIt()
{
    QFETCH(TPictureSize, size);
    const TBeamDiagrams diagrams = DiagramsOf(DefaultInput());
    const TBeamDiagramsLayout layout = LayoutOf(diagrams, size);
    const qreal line = PictureMetrics().height();
    const qreal axis = layout.ShearAxisY;

    // The shear grows from the outer support of span A: above the axis there, below it by the
    // intermediate support, above again on span B's side and below by span B's outer support.
    const struct {
        const char *Text;
        QPointF Point;
        qreal SupportX;
        bool Above;
        bool IntoSpanRightwards;
    } faces[] = {
        { "289,0 кг", layout.Shears[0].front(), layout.SupportX[0], true, true },
        { "428,5 кг", layout.Shears[0].back(), layout.SupportX[1], false, false },
        { "343,8 кг", layout.Shears[1].front(), layout.SupportX[1], true, true },
        { "134,5 кг", layout.Shears[1].back(), layout.SupportX[2], false, false },
    };
    for (int face = 0; face < 4; ++face) {
        const auto &expected = faces[face];
        const TDiagramLabel *label = FindLabel(layout, TDiagramLabelKind::Shear, face);
        QVERIFY2(label, expected.Text);
        QCOMPARE(label->Text, QString::fromUtf8(expected.Text));
        QCOMPARE(label->Colour, QColor(Qt::black));
        QCOMPARE(label->Anchor, expected.Point);
        QCOMPARE(expected.Point.x(), expected.SupportX);
        QCOMPARE(expected.Point.y() < axis, expected.Above);
        // Beside its face, inside the span the value belongs to, on the value's side.
        if (expected.IntoSpanRightwards) {
            QVERIFY2(label->Rect.left() > expected.SupportX, expected.Text);
            QVERIFY2(label->Rect.left() < expected.SupportX + line, expected.Text);
        } else {
            QVERIFY2(label->Rect.right() < expected.SupportX, expected.Text);
            QVERIFY2(label->Rect.right() > expected.SupportX - line, expected.Text);
        }
        if (expected.Above)
            QVERIFY2(label->Rect.bottom() <= expected.Point.y(), expected.Text);
        else
            QVERIFY2(label->Rect.top() >= expected.Point.y(), expected.Text);
    }

    // One scale both ways: each face stands off the axis in proportion to its value, and the
    // largest of them, by the intermediate support in span A, reaches the edge of the diagram.
    const float values[] = { diagrams.SpanA.OuterShear, diagrams.SpanA.MiddleShear,
                             diagrams.SpanB.MiddleShear, diagrams.SpanB.OuterShear };
    QCOMPARE(diagrams.ShearExtent, -diagrams.SpanA.MiddleShear);
    const qreal perKilogram = (faces[1].Point.y() - axis) / -double(values[1]);
    QVERIFY(perKilogram > 0);
    for (int face = 0; face < 4; ++face) {
        const qreal expectedY = axis - double(values[face]) * perKilogram;
        QVERIFY2(qAbs(faces[face].Point.y() - expectedY) < kScaleRounding, faces[face].Text);
    }
    const qreal shearTop = Title(layout, 2).Rect.bottom();
    const qreal deflectionTitle = Title(layout, 3).Rect.top();
    QVERIFY(axis - double(diagrams.ShearExtent) * perKilogram > shearTop);
    QVERIFY(axis + double(diagrams.ShearExtent) * perKilogram < deflectionTitle);
}

void TestBeamDiagramsPainter::deflectionLimitsAreLinesAtL200AcrossTheirSpans_data()
{
    AddSizeRows();
}

void TestBeamDiagramsPainter::deflectionLimitsAreLinesAtL200AcrossTheirSpans()
{
    QFETCH(TPictureSize, size);
    const TBeamDiagrams diagrams = DiagramsOf(DefaultInput());
    const TBeamDiagramsLayout layout = LayoutOf(diagrams, size);
    const qreal line = PictureMetrics().height();
    const qreal axis = layout.DeflectionAxisY;

    // Span A sags 14,4 mm along the load: its extreme gives the band's millimetre.
    const TDiagramLabel *extreme = FindLabel(layout, TDiagramLabelKind::DeflectionExtreme, 0);
    QVERIFY(extreme);
    QCOMPARE(extreme->Text, "14,4 мм");
    const qreal perMillimetre = (extreme->Anchor.y() - axis)
            / double(diagrams.SpanA.DeflectionExtreme.Magnitude);
    QVERIFY(perMillimetre > 0);

    const struct {
        const char *Text;
        Extended Limit;
    } spans[] = {
        { "L/200 = 17,3 мм", diagrams.SpanA.AllowableDeflectionMm },
        { "L/200 = 11,5 мм", diagrams.SpanB.AllowableDeflectionMm },
    };
    for (int span = 0; span < 2; ++span) {
        const QLineF &limit = layout.DeflectionLimits[span];
        // Across its span, level, below the axis at the allowable deflection.
        QCOMPARE(limit.x1(), layout.SupportX[span]);
        QCOMPARE(limit.x2(), layout.SupportX[span + 1]);
        QCOMPARE(limit.y1(), limit.y2());
        const qreal expectedY = axis + double(spans[span].Limit) * perMillimetre;
        QVERIFY2(qAbs(limit.y1() - expectedY) < 1e-6, spans[span].Text);

        // Its label stands against the line, within the span.
        const TDiagramLabel *label = FindLabel(layout, TDiagramLabelKind::DeflectionLimit, span);
        QVERIFY2(label, spans[span].Text);
        QCOMPARE(label->Text, QString::fromUtf8(spans[span].Text));
        const qreal under = label->Rect.top() - limit.y1();
        const qreal over = limit.y1() - label->Rect.bottom();
        QVERIFY2((under >= 0 && under < 0.3 * line) || (over >= 0 && over < 0.3 * line),
                 spans[span].Text);
        QVERIFY(label->Rect.left() >= limit.x1() && label->Rect.right() <= limit.x2());
    }
    // 17,3 mm is beyond the sag: the limit sets the band's scale and is its lowest line.
    QVERIFY(layout.DeflectionLimits[0].y1() > extreme->Anchor.y());
    QVERIFY(qAbs(layout.DeflectionLimits[0].y1() - layout.DiagramsBottom) < 1e-6);
    // No text hides a limit's line.
    for (const TDiagramLabel &label : layout.Labels) {
        for (const QLineF &limit : layout.DeflectionLimits)
            QVERIFY2(!Crosses(limit, label.Rect), qPrintable(label.Text));
    }
}

void TestBeamDiagramsPainter::aDeflectionBeyondItsLimitReachesPastTheLine()
{
    // Spans of 6 and 1 m: span A sags 210,3 mm against 34,6.
    const TBeamDiagrams diagrams = DiagramsOf(WithSpans("6", "1"));
    const TBeamDiagramsLayout layout = LayoutOf(diagrams, TPictureSize::Smallest);
    const TDiagramLabel *extreme = FindLabel(layout, TDiagramLabelKind::DeflectionExtreme, 0);
    const TDiagramLabel *limit = FindLabel(layout, TDiagramLabelKind::DeflectionLimit, 0);
    QVERIFY(extreme && limit);
    QCOMPARE(extreme->Text, "210,3 мм");
    QCOMPARE(limit->Text, "L/200 = 34,6 мм");
    const qreal axis = layout.DeflectionAxisY;
    const qreal lineY = layout.DeflectionLimits[0].y1();
    QVERIFY(axis < lineY && lineY < extreme->Anchor.y());
    QVERIFY(qAbs((lineY - axis) / (extreme->Anchor.y() - axis)
                 - double(diagrams.SpanA.AllowableDeflectionMm)
                         / double(diagrams.SpanA.DeflectionExtreme.Magnitude))
            < 1e-6);
    QVERIFY(qAbs(extreme->Anchor.y() - layout.DiagramsBottom) < 1e-6);
}

void TestBeamDiagramsPainter::spanLabelsGiveTheLengthAlongTheSlopeAndHorizontally_data()
{
    QTest::addColumn<char>("separator");
    QTest::newRow("comma") << ',';
    QTest::newRow("point") << '.';
}

void TestBeamDiagramsPainter::spanLabelsGiveTheLengthAlongTheSlopeAndHorizontally()
{
    QFETCH(char, separator);
    const TBeamDiagrams diagrams = ComputeBeamDiagrams(
            RunCalculation(DefaultInput(separator), separator).Results);
    for (const TPictureSize size : { TPictureSize::Smallest, TPictureSize::Large }) {
        const TBeamDiagramsLayout layout = LayoutOf(diagrams, size, separator);
        const struct {
            const char *Slope;
            const char *Horizontal;
        } spans[] = {
            { "Пролет А: 3,46 м по скату", "3,00 м по горизонтали" },
            { "Пролет В: 2,31 м по скату", "2,00 м по горизонтали" },
        };
        for (int span = 0; span < 2; ++span) {
            const TDiagramLabel *slope = FindLabel(layout, TDiagramLabelKind::SpanLength, span);
            const TDiagramLabel *horizontal = FindLabel(layout, TDiagramLabelKind::SpanHorizontal,
                                                        span);
            QVERIFY(slope && horizontal);
            QCOMPARE(slope->Text, WithSeparator(spans[span].Slope, separator));
            QCOMPARE(horizontal->Text, WithSeparator(spans[span].Horizontal, separator));
            // Both in their span, the projection under the length, over the dimension line.
            for (const TDiagramLabel *label : { slope, horizontal }) {
                QVERIFY2(label->Rect.left() >= layout.SupportX[span]
                                 && label->Rect.right() <= layout.SupportX[span + 1],
                         qPrintable(label->Text));
                QVERIFY(label->Rect.bottom() <= layout.DimensionY);
            }
            QVERIFY(horizontal->Rect.top() >= slope->Rect.bottom());
            QVERIFY(slope->Rect.top() >= Title(layout, 0).Rect.bottom());
        }
    }
}

void TestBeamDiagramsPainter::supportLinesStopShortOfEveryTitle_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<TPictureSize>("size");
    const struct {
        const char *Name;
        TRafterInput Input;
    } inputs[] = {
        { "default", DefaultInput() },
        { "6 m and 1 m", WithSpans("6", "1") },
        // The intermediate support under the titles' words too.
        { "1 m and 6 m", WithSpans("1", "6") },
    };
    for (const auto &input : inputs) {
        QTest::addRow("%s, smallest", input.Name) << input.Input << TPictureSize::Smallest;
        QTest::addRow("%s, large", input.Name) << input.Input << TPictureSize::Large;
    }
}

void TestBeamDiagramsPainter::supportLinesStopShortOfEveryTitle()
{
    QFETCH(TRafterInput, input);
    QFETCH(TPictureSize, size);
    const TBeamDiagramsLayout layout = LayoutOf(DiagramsOf(input), size);

    int titlesOverSupports = 0;
    for (const TDiagramLabel &label : layout.Labels) {
        if (label.Kind != TDiagramLabelKind::Title)
            continue;
        for (const QLineF &guide : layout.SupportGuides)
            QVERIFY2(!Crosses(guide, label.Rect), qPrintable(label.Text));
        for (const qreal x : layout.SupportX)
            titlesOverSupports += label.Rect.left() < x && x < label.Rect.right() ? 1 : 0;
    }
    // The titles start left of the first support: the lines had to give way.
    QVERIFY(titlesOverSupports >= 4);
    // Yet every support's line runs through each diagram's axis, down to the last band.
    for (const qreal x : layout.SupportX) {
        for (const qreal y : { layout.BeamY + layout.SupportHeight, layout.MomentAxisY,
                               layout.ShearAxisY, layout.DeflectionAxisY, layout.DiagramsBottom }) {
            const bool drawn = std::any_of(layout.SupportGuides.begin(), layout.SupportGuides.end(),
                                           [&](const QLineF &guide) {
                                               return guide.x1() == x && guide.x2() == x
                                                       && std::min(guide.y1(), guide.y2()) <= y
                                                       && std::max(guide.y1(), guide.y2()) >= y;
                                           });
            QVERIFY2(drawn, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
    }
}

void TestBeamDiagramsPainter::everythingStaysInsideAndLabelsKeepClear_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<TPictureSize>("size");
    QTest::addColumn<int>("spanMoments");
    const struct {
        const char *Name;
        TRafterInput Input;
        int SpanMoments;
    } inputs[] = {
        { "default", DefaultInput(), 2 },
        { "3 m and 1.2 m", WithSpans("3", "1,2"), 1 },
        { "equal spans", WithSpans("3", "3"), 2 },
        { "6 m and 1 m", WithSpans("6", "1"), 1 },
        { "spans swapped", WithSpans("2", "3"), 2 },
        { "given loads", WithGivenLoads("200", "130"), 2 },
    };
    for (const auto &input : inputs) {
        QTest::addRow("%s, smallest", input.Name)
                << input.Input << TPictureSize::Smallest << input.SpanMoments;
        QTest::addRow("%s, large", input.Name)
                << input.Input << TPictureSize::Large << input.SpanMoments;
    }
}

void TestBeamDiagramsPainter::everythingStaysInsideAndLabelsKeepClear()
{
    QFETCH(TRafterInput, input);
    QFETCH(TPictureSize, size);
    QFETCH(int, spanMoments);
    const QRectF bounds = BoundsOf(size);
    const TBeamDiagramsLayout layout = LayoutOf(DiagramsOf(input), size);

    // Four titles, two lengths with their projections, three reactions, the support moment, the
    // sagging spans' maxima, four shears, two deflection extremes and two limits.
    QCOMPARE(int(layout.Labels.size()), 20 + spanMoments);
    for (size_t i = 0; i < layout.Labels.size(); ++i) {
        const TDiagramLabel &label = layout.Labels[i];
        QVERIFY2(bounds.contains(label.Rect), qPrintable(label.Text));
        for (size_t j = i + 1; j < layout.Labels.size(); ++j)
            QVERIFY2(!label.Rect.intersects(layout.Labels[j].Rect),
                     qPrintable(label.Text + " / " + layout.Labels[j].Text));
    }
    const auto inside = [&bounds](const QPointF &point) {
        return point.x() >= bounds.left() && point.x() <= bounds.right()
                && point.y() >= bounds.top() && point.y() <= bounds.bottom();
    };
    for (const auto *curves : { &layout.Moments, &layout.Shears, &layout.Deflections })
        for (const QPolygonF &curve : *curves)
            QVERIFY(std::all_of(curve.begin(), curve.end(), inside));
    for (const QLineF &segment : layout.DeflectionLimits)
        QVERIFY(inside(segment.p1()) && inside(segment.p2()));
    for (const QLineF &segment : layout.SupportGuides)
        QVERIFY(inside(segment.p1()) && inside(segment.p2()));
    for (const QLineF &segment : layout.Reactions)
        QVERIFY(inside(segment.p1()) && inside(segment.p2()));
}

void TestBeamDiagramsPainter::shearsAndLimitsAreInkedWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("2") << 2.0;
}

void TestBeamDiagramsPainter::shearsAndLimitsAreInkedWhereTheLayoutPutsThem()
{
    QFETCH(qreal, ratio);
    const TBeamDiagrams diagrams = DiagramsOf(DefaultInput());
    const QRectF bounds(0, 0, 760, 620);
    QImage image((bounds.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        PaintBeamDiagrams(painter, bounds, diagrams, ',', PictureFont());
    }
    const TBeamDiagramsLayout layout = LayOutBeamDiagrams(
            bounds, diagrams, ',', QFontMetricsF(BeamDiagramsFont(PictureFont()), &image));
    const auto device = [ratio](const QRectF &rect) {
        return QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect();
    };
    // The shear of span A is hatched between its outline and the axis, above the axis by the
    // outer support and below it by the intermediate one, clear of the outline and the labels.
    const QPolygonF &shearA = layout.Shears[0];
    const qreal eighth = (shearA.back().x() - shearA.front().x()) / 8;
    const qreal rise = layout.ShearAxisY - shearA.front().y();
    const qreal fall = shearA.back().y() - layout.ShearAxisY;
    const QRectF rising(shearA.front().x() + 3, layout.ShearAxisY - 0.6 * rise, eighth - 3,
                        0.4 * rise);
    const QRectF falling(shearA.back().x() - eighth, layout.ShearAxisY + 0.2 * fall, eighth - 3,
                         0.4 * fall);
    QVERIFY(InkPixels(image, device(rising)) > 0);
    QVERIFY(InkPixels(image, device(falling)) > 0);
    // Paper over the outline where it falls from the outer support of span A.
    QCOMPARE(InkPixels(image,
                       device(QRectF(shearA.front().x() + eighth, shearA.front().y() - 1, eighth,
                                     2))),
             0);
    // Each limit's dashed line runs from support to support: ink in every stretch of its span.
    for (const QLineF &limit : layout.DeflectionLimits) {
        const qreal stretch = (limit.x2() - limit.x1()) / 8;
        for (int part = 0; part < 8; ++part) {
            // Clear of the supports' grey lines at either end.
            const QRectF piece(limit.x1() + part * stretch + 3, limit.y1() - 1, stretch - 6, 2);
            QVERIFY2(InkPixels(image, device(piece)) > 0, qPrintable(QString::number(part)));
        }
    }
}

void TestBeamDiagramsPainter::noLabelCrossesALineOrAnotherLabel_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QSizeF>("size");
    TRafterInput steep = DefaultInput();
    steep.TextSlope = "60";
    TRafterInput flat = DefaultInput();
    flat.TextSlope = "0";
    const struct {
        const char *Name;
        TRafterInput Input;
    } inputs[] = {
        { "default", DefaultInput() },
        { "1.5 m and 4.5 m", WithSpans("1,5", "4,5") },
        { "3 m and 1.2 m", WithSpans("3", "1,2") },
        { "equal spans", WithSpans("3", "3") },
        { "6 m and 1 m, uplift", WithSpans("6", "1") },
        { "0.3 m and 6 m", WithSpans("0,3", "6") },
        { "8 m and 0.5 m", WithSpans("8", "0,5") },
        { "given loads", WithGivenLoads("200", "130") },
        { "slope 60", steep },
        { "slope 0", flat },
    };
    // The window: from the smallest picture it allows (its least font at that font's minimum)
    // through the sizes where the font grows back, to a maximised window; the font is the one
    // the window takes at that size. Then the document's picture on its page.
    const QSizeF least = BeamDiagramsMinimumSize(QFontMetricsF(BeamDiagramsFont(WindowFace(9))));
    const QSizeF full = BeamDiagramsMinimumSize(QFontMetricsF(BeamDiagramsFont(WindowFace(11))));
    std::vector<QSizeF> window;
    for (int step = 0; step <= 4; ++step) {
        const qreal t = step / 4.0;
        window.push_back(least + (full - least) * t);
    }
    window.push_back({ least.width(), full.height() + 200 });
    window.push_back({ full.width() + 300, least.height() });
    window.push_back({ 760, 450 });
    window.push_back({ 1400, 1000 });
    for (const auto &input : inputs) {
        for (const QSizeF &size : window) {
            const QFont font = BeamDiagramsFontToFit(WindowFace(11), size, 9, nullptr);
            QTest::addRow("%s, window %gx%g", input.Name, size.width(), size.height())
                    << input.Input << font << size;
        }
        for (const qreal height : { 300.0, 330.0, 360.0 })
            QTest::addRow("%s, document %g", input.Name, height)
                    << input.Input << DocumentFace() << QSizeF(595.2756 - 45 - 40, height);
    }
}

void TestBeamDiagramsPainter::noLabelCrossesALineOrAnotherLabel()
{
    QFETCH(TRafterInput, input);
    QFETCH(QFont, font);
    QFETCH(QSizeF, size);
    const QFontMetricsF metrics(BeamDiagramsFont(font));
    const QRectF bounds(QPointF(0, 0), size);
    const TBeamDiagramsLayout layout = LayOutBeamDiagrams(bounds, DiagramsOf(input), ',', metrics);
    QVERIFY(!layout.Empty);
    QVERIFY(layout.Labels.size() >= 20);
    const std::vector<QLineF> strokes = BeamDiagramsStrokes(layout);
    // Every kind of line is there: the guides, the scheme's, the hatching and the curves.
    QVERIFY(strokes.size() > 100);
    // Each value in its own band, from its title's row (beside the title) to the next title.
    for (const TDiagramLabel &label : layout.Labels) {
        if (label.Kind == TDiagramLabelKind::Title)
            continue;
        const int band = BandOf(label.Kind);
        QVERIFY2(label.Rect.top() >= Title(layout, band).Rect.top() - 1e-9, qPrintable(label.Text));
        if (band < 3)
            QVERIFY2(label.Rect.bottom() <= Title(layout, band + 1).Rect.top(),
                     qPrintable(label.Text));
    }
    for (size_t i = 0; i < layout.Labels.size(); ++i) {
        const TDiagramLabel &label = layout.Labels[i];
        QVERIFY2(bounds.contains(label.Rect), qPrintable(label.Text));
        for (size_t j = i + 1; j < layout.Labels.size(); ++j)
            QVERIFY2(!label.Rect.intersects(layout.Labels[j].Rect),
                     qPrintable(label.Text + " / " + layout.Labels[j].Text));
        for (const QLineF &stroke : strokes)
            QVERIFY2(!Meets(stroke, label.Rect),
                     qPrintable(QStringLiteral("%1 at (%6, %7, %8, %9) / (%2, %3)–(%4, %5)")
                                        .arg(label.Text)
                                        .arg(stroke.x1())
                                        .arg(stroke.y1())
                                        .arg(stroke.x2())
                                        .arg(stroke.y2())
                                        .arg(label.Rect.x())
                                        .arg(label.Rect.y())
                                        .arg(label.Rect.width())
                                        .arg(label.Rect.height())));
    }
}

void TestBeamDiagramsPainter::theFontShrinksToFitDownToItsLeast()
{
    const auto minimum = [](int pixels) {
        return BeamDiagramsMinimumSize(QFontMetricsF(BeamDiagramsFont(WindowFace(pixels))));
    };
    const auto fitted = [](const QSizeF &size) {
        return BeamDiagramsFontToFit(WindowFace(11), size, 9, nullptr).pixelSize();
    };
    QCOMPARE(fitted(QSizeF(2000, 2000)), 11);
    QCOMPARE(fitted(minimum(11)), 11);
    QCOMPARE(fitted(minimum(11) - QSizeF(1, 0)), 10);
    QCOMPARE(fitted(minimum(11) - QSizeF(0, 1)), 10);
    QCOMPARE(fitted(minimum(10)), 10);
    QCOMPARE(fitted(minimum(10) - QSizeF(0, 1)), 9);
    QCOMPARE(fitted(minimum(9)), 9);
    // Never below the least, however small.
    QCOMPARE(fitted(QSizeF(10, 10)), 9);
    // The font keeps its face and outlines.
    const QFont font = BeamDiagramsFontToFit(WindowFace(11), QSizeF(10, 10), 9, nullptr);
    QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
    QVERIFY(font.styleStrategy() & QFont::ForceOutline);
}

QTEST_MAIN(TestBeamDiagramsPainter)
#include "BeamDiagramsPainterTest.moc"
