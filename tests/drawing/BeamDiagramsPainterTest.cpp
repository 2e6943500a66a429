#include "drawing/BeamDiagramsPainter.h"

#include "calc/Calculation.h"
#include "tests/calc/DefaultInput.h"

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

} // namespace

Q_DECLARE_METATYPE(TRafterInput)

class TestBeamDiagramsPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintsOnAPdfPageAsOnAnImage();
    void diagramsWithoutLengthPaintOnlyTheGround();
    void paintingLeavesThePainterAsItWas();
    void textIsDrawnFromOutlinesEvenWhereTheFontIsABitmap();
    void eachDiagramKeepsToItsBand_data();
    void eachDiagramKeepsToItsBand();
    void labelsStayInsideAPictureTooNarrowForThem();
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

void TestBeamDiagramsPainter::eachDiagramKeepsToItsBand_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::newRow("default") << DefaultInput();
    QTest::newRow("3 m and 1.2 m") << WithSpans("3", "1,2");
    QTest::newRow("6 m and 1 m") << WithSpans("6", "1");
    // Loads near the top of the single range still give a picture of the same proportions.
    QTest::newRow("given loads of 10^35 kg/m") << WithGivenLoads("1e35", "1e35");
    QTest::newRow("given loads of 10^-30 kg/m") << WithGivenLoads("1e-30", "1e-30");
}

void TestBeamDiagramsPainter::eachDiagramKeepsToItsBand()
{
    QFETCH(TRafterInput, input);
    const TBeamDiagrams diagrams = DiagramsOf(input);
    const QRectF bounds(10, 20, 760, 450);
    const TBeamDiagramsLayout layout = LayOutBeamDiagrams(
            bounds, diagrams, ',', QFontMetricsF(BeamDiagramsFont(PictureFont())));

    const qreal momentTop = Title(layout, 1).Rect.bottom();
    const qreal deflectionTop = Title(layout, 2).Rect.bottom();
    const auto within = [](const QPolygonF &curve, qreal top, qreal bottom) {
        return std::all_of(curve.begin(), curve.end(), [&](const QPointF &point) {
            return std::isfinite(point.x()) && point.y() > top && point.y() < bottom;
        });
    };
    for (const QPolygonF &curve : layout.Moments) {
        QVERIFY(!curve.isEmpty());
        QVERIFY(within(curve, momentTop, Title(layout, 2).Rect.top()));
    }
    for (const QPolygonF &curve : layout.Deflections) {
        QVERIFY(!curve.isEmpty());
        QVERIFY(within(curve, deflectionTop, bounds.bottom()));
    }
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
    // The curves run from support to support; metres scaled to the picture round in the last bit.
    constexpr qreal kScaleRounding = 1e-9;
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

QTEST_MAIN(TestBeamDiagramsPainter)
#include "BeamDiagramsPainterTest.moc"
