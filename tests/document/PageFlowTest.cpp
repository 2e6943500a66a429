#include "document/PageFlow.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <vector>

// The flow the document's pages are laid out by: a block's height is what it advanced while only
// measured, and a block goes whole to the next page when it does not fit below the pen.

namespace {

constexpr qreal kBottom = 100;

// A block as the document's are: it paints a band of its height at the pen when it has a painter
// and moves the pen under it.
struct TBand {
    TPageFlow &Flow;
    qreal Height;

    void operator()() const
    {
        if (QPainter *painter = Flow.Painter())
            painter->fillRect(QRectF(0, Flow.Top(), 10, Height), Qt::black);
        Flow.Advance(Height);
    }
};

// The rows of image that hold any black, from the first to the one after the last; {-1, -1} for
// none.
std::pair<int, int> BlackRows(const QImage &image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(0, 0, 0)) {
                if (first < 0)
                    first = y;
                last = y + 1;
                break;
            }
        }
    }
    return { first, last };
}

} // namespace

class TestPageFlow : public QObject
{
    Q_OBJECT

private slots:
    void measuringPaintsNothingAndLeavesThePenWhereItWas();
    void aBlockGoesWholeToTheNextPageOnlyWhenItDoesNotFit_data();
    void aBlockGoesWholeToTheNextPageOnlyWhenItDoesNotFit();
};

void TestPageFlow::measuringPaintsNothingAndLeavesThePenWhereItWas()
{
    QImage image(10, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int turns = 0;
    TPageFlow flow(&painter, kBottom, [&turns] { ++turns; });
    flow.Advance(30);
    QCOMPARE(flow.Painter(), &painter);

    // Two bands and a gap: the height is the sum, measured from the top of a page, whatever the
    // pen stands at; while measured the block sees no painter.
    QPainter *seen = &painter;
    const qreal height = flow.Measure([&] {
        seen = flow.Painter();
        TBand{ flow, 12.5 }();
        flow.Advance(3);
        TBand{ flow, 20 }();
    });
    QCOMPARE(height, 35.5);
    QCOMPARE(seen, nullptr);
    QCOMPARE(flow.Top(), 30.0);
    QCOMPARE(flow.Page(), 1);
    QCOMPARE(flow.Painter(), &painter);
    QCOMPARE(turns, 0);
    QCOMPARE(BlackRows(image), std::make_pair(-1, -1));

    // Placed, the same block paints at the pen and moves it by what it measured.
    flow.Place(TBand{ flow, 35 });
    painter.end();
    QCOMPARE(BlackRows(image), std::make_pair(30, 65));
    QCOMPARE(flow.Top(), 65.0);
    QCOMPARE(flow.Room(), kBottom - 65);
}

void TestPageFlow::aBlockGoesWholeToTheNextPageOnlyWhenItDoesNotFit_data()
{
    QTest::addColumn<qreal>("pen");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("top"); // where the block was painted

    QTest::newRow("fits with room to spare") << 40.0 << 50.0 << 1 << 40.0;
    QTest::newRow("reaches the bottom exactly") << 40.0 << 60.0 << 1 << 40.0;
    QTest::newRow("a hair too tall") << 40.0 << 60.25 << 2 << 0.0;
    QTest::newRow("starts at the bottom") << kBottom << 0.5 << 2 << 0.0;
    // On an empty page a block too tall for any page stays: a new page would not help.
    QTest::newRow("taller than a page, on an empty one") << 0.0 << 150.0 << 1 << 0.0;
    QTest::newRow("taller than a page, under another") << 1.0 << 150.0 << 2 << 0.0;
}

void TestPageFlow::aBlockGoesWholeToTheNextPageOnlyWhenItDoesNotFit()
{
    QFETCH(qreal, pen);
    QFETCH(qreal, height);
    QFETCH(int, page);
    QFETCH(qreal, top);

    // The page turns with the pen still on the page that ends.
    std::vector<std::pair<int, qreal>> turns;
    TPageFlow *current = nullptr;
    TPageFlow flow(nullptr, kBottom,
                   [&turns, &current] { turns.emplace_back(current->Page(), current->Top()); });
    current = &flow;
    flow.Advance(pen);
    qreal paintedAt = -1;
    int paintedOn = 0;
    // Run once to be measured and once to be painted: the second run is the one that stays.
    flow.Place([&] {
        paintedAt = flow.Top();
        paintedOn = flow.Page();
        flow.Advance(height);
    });
    QCOMPARE(paintedOn, page);
    QCOMPARE(paintedAt, top);
    QCOMPARE(flow.Page(), page);
    QCOMPARE(flow.Top(), top + height);
    QCOMPARE(turns.size(), std::size_t(page - 1));
    if (page == 2)
        QCOMPARE(turns.front(), std::make_pair(1, pen));
}

QTEST_GUILESS_MAIN(TestPageFlow)
#include "PageFlowTest.moc"
