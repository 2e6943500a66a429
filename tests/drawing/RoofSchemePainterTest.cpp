/*
 * Checks the geometry that LayOutRoofScheme returns for a range of roofs, and then the ink that
 * PaintRoofScheme leaves on an image. Both are given the same bounds and the same font, so a place
 * read from the layout can be looked up in the painted picture. A scheme that cannot be drawn is
 * expected back as Empty, with no labels.
 */
#include "drawing/RoofSchemePainter.h"
#include "tests/drawing/Crossings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// The document's scheme of a run's roof, laid out in the document's place for it.

namespace {

// The document's type under the scheme: 8 points of Liberation Sans, unhinted.
QFont SchemeFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(8);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The scheme's place on the page, in points.
const QRectF kBounds(0, 0, 190, 169);

// The captions take their numbers as text, apart from the floats, so a row can pair the slope 30
// with a caption as long as "30,0000000000" and test the room for it.
TRoofScheme SchemeOf(float a, float b, float slope, const char *lengthA, const char *lengthB,
                     const char *angle)
{
    TRoofScheme scheme;
    scheme.LengthA = a;
    scheme.LengthB = b;
    scheme.SlopeDeg = slope;
    scheme.SpanCaptions = { QStringLiteral("Пролет А: %1 м по скату").arg(lengthA),
                            QStringLiteral("Пролет В: %1 м по скату").arg(lengthB) };
    scheme.AngleCaption = QStringLiteral("α = %1°").arg(angle);
    return scheme;
}

// The distance from point to the line through segment.
qreal DistanceToLine(const QPointF &point, const QLineF &segment)
{
    // The cross product is the area of the parallelogram on the segment and v; divided by the base
    // it leaves the height. For (0,0)-(4,0) and the point (1,3) that is |4*3 - 0*1| / 4 = 3. The
    // segment must have a length.
    const QPointF d = segment.p2() - segment.p1();
    const QPointF v = point - segment.p1();
    return std::fabs(d.x() * v.y() - d.y() * v.x()) / segment.length();
}

} // namespace

Q_DECLARE_METATYPE(TRoofScheme)

class TestRoofSchemePainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsTheRoofToScaleWithItsTextsClear_data();
    void drawsTheRoofToScaleWithItsTextsClear();
    void nothingToDrawWithoutLengthOrAngle();
    void paintsItsTextsWhereTheLayoutPutsThem();
};

void TestRoofSchemePainter::drawsTheRoofToScaleWithItsTextsClear_data()
{
    QTest::addColumn<TRoofScheme>("scheme");
    // Lengths run along the slope: a horizontal 3 at 30 degrees gives 3 / cos 30 = 3.4641, and 2
    // gives 2.3094.
    QTest::newRow("default") << SchemeOf(3.4641f, 2.3094f, 30, "3,46", "2,31", "30");
    QTest::newRow("1.5 and 4.5") << SchemeOf(1.7321f, 5.1962f, 30, "1,73", "5,20", "30");
    QTest::newRow("flat") << SchemeOf(3, 2, 0, "3,00", "2,00", "0");
    QTest::newRow("20") << SchemeOf(3.19f, 2.13f, 20, "3,19", "2,13", "20");
    QTest::newRow("25") << SchemeOf(3.31f, 2.21f, 25, "3,31", "2,21", "25");
    QTest::newRow("60") << SchemeOf(6, 4, 60, "6,00", "4,00", "60");
    QTest::newRow("89.9") << SchemeOf(1719, 1146, 89.9f, "1718,87", "1145,92", "89,9");
    QTest::newRow("long A, short B") << SchemeOf(13.86f, 0.58f, 30, "13,86", "0,58", "30");
    QTest::newRow("short A, long B") << SchemeOf(0.35f, 6.93f, 30, "0,35", "6,93", "30");
    QTest::newRow("long angle text")
            << SchemeOf(3.4641f, 2.3094f, 30, "3,46", "2,31", "30,0000000000");
}

// The rafter rises at the slope from the lower support, the spans in proportion along it; the
// three texts stand inside the scheme, apart and clear of every line and of the rafter's width.
void TestRoofSchemePainter::drawsTheRoofToScaleWithItsTextsClear()
{
    QFETCH(TRoofScheme, scheme);
    const QFontMetricsF metrics(SchemeFont());
    const TRoofSchemeLayout layout = LayOutRoofScheme(kBounds, scheme, metrics);
    QVERIFY(!layout.Empty);
    const auto &[lower, middle, upper] = layout.Supports;
    const QLineF rafter(lower, upper);
    // Y grows downwards in Qt, so the rise is lower minus upper: 57.7 up over 100 across gives
    // about 30 degrees.
    const qreal rise = std::atan2(lower.y() - upper.y(), upper.x() - lower.x()) * 180
            / std::numbers::pi;
    QVERIFY2(std::fabs(rise - scheme.SlopeDeg) < 1e-3, qPrintable(QString::number(rise)));
    QVERIFY(DistanceToLine(middle, rafter) < 1e-6);
    QCOMPARE(QLineF(lower, middle).length() / QLineF(middle, upper).length(),
             double(scheme.LengthA) / double(scheme.LengthB));
    // It takes most of its place: the full width or the full height.
    QVERIFY(std::fabs(upper.x() - lower.x()) > 0.6 * kBounds.width()
            || std::fabs(upper.y() - lower.y()) > 0.6 * kBounds.height());

    // A failed check returns from the test, so the indexing below is reached with three labels:
    // span A, span B, angle.
    QCOMPARE(int(layout.Labels.size()), 3);
    QCOMPARE(layout.Labels[0].Text, scheme.SpanCaptions[0]);
    QCOMPARE(layout.Labels[1].Text, scheme.SpanCaptions[1]);
    QCOMPARE(layout.Labels[2].Text, scheme.AngleCaption);
    // Without strokes the loops below would pass with nothing checked.
    QVERIFY(layout.Strokes.size() > 20);
    for (const QLineF &stroke : layout.Strokes)
        QVERIFY(kBounds.contains(stroke.p1()) && kBounds.contains(stroke.p2()));
    for (size_t i = 0; i < layout.Labels.size(); ++i) {
        const QRectF box = layout.Labels[i].Rect;
        QVERIFY2(kBounds.contains(box), qPrintable(layout.Labels[i].Text));
        for (size_t j = i + 1; j < layout.Labels.size(); ++j)
            QVERIFY2(!box.intersects(layout.Labels[j].Rect),
                     qPrintable(layout.Labels[i].Text + " / " + layout.Labels[j].Text));
        for (const QLineF &stroke : layout.Strokes)
            QVERIFY2(!Meets(stroke, box), qPrintable(layout.Labels[i].Text));
        // Meets takes lines without thickness, so the box grows by half the rafter's width
        // instead: a rafter 4 wide keeps the text 2 away from its centre line.
        const qreal half = layout.RafterWidth / 2;
        QVERIFY2(!Meets(rafter, box.adjusted(-half, -half, half, half)),
                 qPrintable(layout.Labels[i].Text));
    }
}

void TestRoofSchemePainter::nothingToDrawWithoutLengthOrAngle()
{
    const QFontMetricsF metrics(SchemeFont());
    // One input at a time leaves the drawable range: zero lengths, an upright or falling slope,
    // infinity and NaN. NaN needs its own row because it fails every ordered comparison and so can
    // slip past a plain range check.
    for (const TRoofScheme &scheme :
         { SchemeOf(0, 2, 30, "0", "2", "30"), SchemeOf(3, 0, 30, "3", "0", "30"),
           SchemeOf(3, 2, 90, "3", "2", "90"), SchemeOf(3, 2, -5, "3", "2", "-5"),
           SchemeOf(std::numeric_limits<float>::infinity(), 2, 30, "", "", ""),
           SchemeOf(3, 2, std::numeric_limits<float>::quiet_NaN(), "", "", "") }) {
        const TRoofSchemeLayout layout = LayOutRoofScheme(kBounds, scheme, metrics);
        QVERIFY(layout.Empty);
        QVERIFY(layout.Labels.empty());
    }
}

// On an image the texts are inked inside their boxes, and the rafter along its line.
void TestRoofSchemePainter::paintsItsTextsWhereTheLayoutPutsThem()
{
    const TRoofScheme scheme = SchemeOf(3.4641f, 2.3094f, 30, "3,46", "2,31", "30");
    // Four pixels to a point, 760 by 676 in all, give the small letters enough dark pixels to
    // count; the painter's scale must be the same 4.
    QImage image(kBounds.size().toSize() * 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(4, 4);
    PaintRoofScheme(painter, kBounds, scheme, SchemeFont());
    const QFontMetricsF metrics(SchemeFont());
    const TRoofSchemeLayout layout = LayOutRoofScheme(kBounds, scheme, metrics);
    painter.end();
    const auto inked = [&image](const QRectF &box) {
        int ink = 0;
        // Rounds outwards to whole pixels, so letters at the box's edge count; bottom() and
        // right() of a QRect are inclusive, hence <= in the loops.
        const QRect pixels = QRectF(box.topLeft() * 4, box.size() * 4).toAlignedRect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    };
    for (const TRoofSchemeLabel &label : layout.Labels)
        QVERIFY2(inked(label.Rect) > 20, qPrintable(label.Text));
    const QPointF middleOfA = (layout.Supports[0] + layout.Supports[1]) / 2;
    QVERIFY(inked(QRectF(middleOfA - QPointF(0.5, 0.5), QSizeF(1, 1))) > 0);
}

// Text metrics and text painting need the GUI application object that this main creates.
QTEST_MAIN(TestRoofSchemePainter)
#include "RoofSchemePainterTest.moc"
