/*
 * Checks the look of the program's windows: the icon and title, the vector pictures, the fonts,
 * the contrast calculation and the placing of a window on the screen. The table-driven tests take
 * their cases from a paired function that fills named rows, and run once per row. Tests that read
 * pictures or resolve fonts call LoadResources first, and the one that inspects the real windows
 * holds a TRunningProgram instead. The placement figures hold only for an 800 × 800 screen.
 */
#include "TestSupport.h"

#include "ui/UAbout.h"
#include "ui/UMain.h"
#include "ui/VectorPicture.h"
#include "ui/WindowStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTest>

#include <cmath>

// QTest finds the tests through the meta-object: each private slot is a test, and one ending in
// _data supplies the rows for the slot named without that suffix. Rename the two together, or the
// test loses its rows.
class TestWindowStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconHasEverySizeAndTheTitleIsFixed();
    void picturesAreDrawnFromTheirCurrentSvg_data();
    void picturesAreDrawnFromTheirCurrentSvg();
    void bothWindowsAreDrawnInTheElevenPixelWindowFont();
    void regularAndBoldTextAreOneScalableFamilyThatIsAlsoTheApplications();
    void contrastIsWcagsRatio_data();
    void contrastIsWcagsRatio();
    void fittingKeepsAWindowAndItsTitleBarOnTheScreen_data();
    void fittingKeepsAWindowAndItsTitleBarOnTheScreen();
};

void TestWindowStyle::iconHasEverySizeAndTheTitleIsFixed()
{
    const QIcon icon = ApplicationIcon();
    // QIcon may hand back a smaller pixmap than was asked for, so comparing the sizes shows up a
    // missing one.
    for (const int size : { 16, 32, 48 })
        QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
    // The icon's ground is transparent.
    const QImage image = icon.pixmap(32).toImage();
    // The bottom left corner of the 32-pixel image.
    QCOMPARE(qAlpha(image.pixel(0, 31)), 0);
    QCOMPARE(kApplicationTitle, "Морвалет 1.1");
}

void TestWindowStyle::picturesAreDrawnFromTheirCurrentSvg_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("the icon") << "morvalet" << QSize(64, 64);
    QTest::newRow("the scheme") << "scheme" << QSize(245, 218);
    QTest::newRow("the logo") << "logo" << QSize(120, 120);
}

void TestWindowStyle::picturesAreDrawnFromTheirCurrentSvg()
{
    // The windows replay each picture's cache; an SVG changed without its cache drawn anew
    // (morvalet_compile_pictures) shows here.
    QFETCH(QString, name);
    QFETCH(QSize, size);
    LoadResources();
    // Both images end up in the same premultiplied format, so their channels can be compared
    // directly.
    const QImage cached = RenderVectorPicture(":/morvalet/" + name + ".picture", size, 1.0)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage source(size, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    QPainter painter(&source);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QSvgRenderer(":/morvalet/" + name + ".svg")
            .render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    // A mismatch leaves the test here, which keeps the loop below from reading outside the cached
    // image.
    QCOMPARE(cached.size(), source.size());
    int differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = cached.pixel(x, y);
            const QRgb b = source.pixel(x, y);
            // The differences of the four channels are added up, so slight changes in antialiasing
            // pass: 24 in each channel makes 96, which is not counted, while 97 is.
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b))
                        + qAbs(qAlpha(a) - qAlpha(b))
                > 96)
                ++differing;
        }
    // One pixel in a thousand may differ, rounded down: 4 of the icon's 4096, 53 of the scheme's
    // 53410, 14 of the logo's 14400.
    QVERIFY2(differing <= size.width() * size.height() / 1000,
             qPrintable(QString::number(differing) + " pixels differ"));
}

void TestWindowStyle::bothWindowsAreDrawnInTheElevenPixelWindowFont()
{
    const TRunningProgram program;
    // The casts give the braced list a single element type, without which it could not be deduced.
    for (const QWidget *window :
         { static_cast<QWidget *>(FMorvalet), static_cast<QWidget *>(FAbout) }) {
        // pixelSize() is -1 for a font set in points, so this also catches a size given in the
        // wrong unit.
        QCOMPARE(window->font().pixelSize(), 11);
        QCOMPARE(window->font().families(), WindowFont(11).families());
        QVERIFY(!window->font().bold());
    }
}

void TestWindowStyle::regularAndBoldTextAreOneScalableFamilyThatIsAlsoTheApplications()
{
    LoadResources();
    // QFontInfo describes the font actually matched, whereas QFont only repeats what was
    // requested; a missing face shows up only here.
    const QFontInfo regular(WindowFont(11));
    const QFontInfo bold(WindowFont(11, true));
    // The build installs Liberation Sans; the faces after it stand in only where it is missing.
    QCOMPARE(regular.family(), "Liberation Sans");
    QCOMPARE(bold.family(), regular.family());
    QVERIFY(!regular.bold());
    QVERIFY(bold.bold());
    QCOMPARE(regular.pixelSize(), 11);
    QVERIFY(QFontDatabase::isSmoothlyScalable(regular.family(), regular.styleName()));
    QVERIFY(QFontDatabase::isSmoothlyScalable(bold.family(), bold.styleName()));
    // Message boxes, menus and tooltips take the application's font.
    QCOMPARE(QApplication::font().families(), WindowFont(11).families());
    QCOMPARE(QApplication::font().pixelSize(), 11);
}

void TestWindowStyle::contrastIsWcagsRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    // WCAG's own figures: the extremes, and the lightest grey on white that still reads at 4.5:1.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    // The same pair swapped: the order of the colours must not matter.
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("the same colour") << QColor(0x76, 0x76, 0x76) << QColor(0x76, 0x76, 0x76) << 1.0;
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    QTest::newRow("green on white") << QColor(0, 128, 0) << QColor(Qt::white) << 5.14;
}

void TestWindowStyle::contrastIsWcagsRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    // The expected ratios are rounded to two decimals, hence half a hundredth of tolerance. Pure
    // red on white comes to 1.05 / 0.2626, about 3.998, and passes as 4.0.
    QVERIFY2(std::abs(ContrastRatio(first, second) - ratio) < 0.005,
             qPrintable(QString::number(ContrastRatio(first, second))));
}

void TestWindowStyle::fittingKeepsAWindowAndItsTitleBarOnTheScreen_data()
{
    // On the test's screen, 800 × 800 with nothing taken by panels; the window not yet shown, so
    // with room for a frame of 4 pixels and a title bar of 32 around it.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QRect>("placed");
    // The window is centred without its frame: (800 - 400) / 2 = 200 and (800 - 300) / 2 = 250.
    QTest::newRow("small: centred as it is")
            << QSize(400, 300) << QSize() << QRect(200, 250, 400, 300);
    // Centring would put the top at (800 - 760) / 2 = 20, too little for the title bar, so it
    // becomes 32.
    QTest::newRow("near the height: moved down below the title bar")
            << QSize(400, 760) << QSize() << QRect(200, 32, 400, 760);
    // The room is 800 - 2 × 4 = 792 wide and 800 - 32 - 4 = 764 high.
    QTest::newRow("larger than the screen: made as large as the room")
            << QSize(1000, 900) << QSize() << QRect(4, 32, 792, 764);
    QTest::newRow("least size larger than the room: kept, its title bar in view")
            << QSize(1000, 900) << QSize(900, 850) << QRect(4, 32, 900, 850);
}

void TestWindowStyle::fittingKeepsAWindowAndItsTitleBarOnTheScreen()
{
    QFETCH(QSize, size);
    QFETCH(QSize, least);
    QFETCH(QRect, placed);
    // Every expected rectangle rests on this geometry, so a different screen fails here and not as
    // a puzzling placement.
    QCOMPARE(QApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    QWidget window;
    // A default QSize is -1 × -1 and thus invalid, which marks the rows without a least size.
    if (least.isValid())
        window.setMinimumSize(least);
    window.resize(size);
    FitToScreen(window);
    QCOMPARE(window.geometry(), placed);
}

// Supplies main() with a QApplication, which the fonts, pixmaps and widgets need. The moc output
// is included after it because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestWindowStyle)
#include "WindowStyleTest.moc"
