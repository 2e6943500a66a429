#include "drawing/VectorSource.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

// The pictures' caches replayed onto devices of any resolution: a window's pixmap has the
// recording's own, a PDF page many times more.

namespace {

const QString kScheme = QStringLiteral(MORVALET_SOURCE_DIR "/ui/resources/scheme.picture");

// The rectangle of the pixels that are not transparent; empty for none.
QRect InkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

class TestVectorSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreadableCachesGiveNoPicture();
    void pictureFillsItsAreaAtAnyResolution_data();
    void pictureFillsItsAreaAtAnyResolution();
};

void TestVectorSource::unreadableCachesGiveNoPicture()
{
    QVERIFY(!ReadVectorSource(QStringLiteral("/nonexistent/scheme.picture")));
    // An SVG is not its cache.
    QVERIFY(!ReadVectorSource(QStringLiteral(MORVALET_SOURCE_DIR "/ui/resources/scheme.svg")));
    QVERIFY(ReadVectorSource(kScheme));
}

void TestVectorSource::pictureFillsItsAreaAtAnyResolution_data()
{
    QTest::addColumn<int>("dotsPerInch");
    QTest::newRow("screen") << 96;
    QTest::newRow("printer") << 1200;
}

// A picture that keeps its size in inches would come out twelve times larger on a 1200 dpi page
// than in the window, and run off it.
void TestVectorSource::pictureFillsItsAreaAtAnyResolution()
{
    QFETCH(int, dotsPerInch);
    const std::unique_ptr<TVectorSource> scheme = ReadVectorSource(kScheme);
    QVERIFY(scheme);

    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const QRectF area(100, 100, 200, 200);
    {
        QPainter painter(&image);
        PaintVectorPicture(painter, *scheme, area);
    }

    // In proportion and centred: the ink stays inside the area and spans it in its longer
    // direction, give or take the picture's own margin.
    const QRect ink = InkBounds(image);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(area.adjusted(-1, -1, 1, 1).contains(QRectF(ink)),
             qPrintable(QStringLiteral("%1,%2 %3×%4")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())));
    QVERIFY(std::max(ink.width(), ink.height()) > area.width() * 0.8);
}

QTEST_GUILESS_MAIN(TestVectorSource)
#include "VectorSourceTest.moc"
