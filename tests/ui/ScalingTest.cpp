#include "TestSupport.h"

#include "ui/ErrorDisplay.h"
#include "ui/LabeledEdit.h"
#include "ui/UAbout.h"
#include "ui/UMain.h"
#include "ui/VectorPicture.h"
#include "ui/WindowStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTest>
#include <QTextEdit>

#include <cmath>

// The windows on a screen scaled by QT_SCALE_FACTOR, which ctest sets before the process starts
// (this suite runs at 1, 1.5 and 2): the layout stays in logical pixels, while every letter and
// picture is drawn with the screen's own pixels.

namespace {

// The room a push button's frame takes on either side of its text.
constexpr int kButtonMargin = 4;

// The frame of a button or an edit, which the letters never reach, in logical pixels.
constexpr int kFrame = 3;

// The ratio ctest asked for; 1 when it asked for none.
qreal RequestedRatio()
{
    bool ok = false;
    const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? ratio : 1.0;
}

// The rows and columns of image that hold ink: pixels clearly darker than the ground.
QRect InkBounds(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QRect ink;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (qGray(pixels.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// control as drawn at the screen's ratio, and as drawn one device pixel per logical pixel.
QImage AtScreenRatio(QWidget *control)
{
    return control->grab().toImage();
}

QImage AtRatioOne(QWidget *control)
{
    QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(control->palette().color(QPalette::Window));
    control->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pixels in which two images of one size differ by more than a faint shade.
int DifferingPixels(const QImage &left, const QImage &right)
{
    const QImage a = left.convertToFormat(QImage::Format_RGB32);
    const QImage b = right.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))
                > 96)
                ++differing;
        }
    return differing;
}

// The SVG at resource, size logical pixels, drawn straight onto ground into an image of pixels
// device pixels at ratio: what a picture drawn at the device's resolution looks like.
QImage DrawnAt(const QString &resource, QSize size, qreal ratio, QSize pixels, const QColor &ground)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QSvgRenderer(resource).render(&painter, QRectF(QPointF(0, 0), QSizeF(size) * ratio));
    return image;
}

QWidget *Control(const QString &window, const QString &name)
{
    QWidget *owner = window == "FAbout" ? static_cast<QWidget *>(FAbout) : FMorvalet;
    auto *control = owner->findChild<QWidget *>(name);
    if (!control)
        qFatal("no control %s in %s", qPrintable(name), qPrintable(window));
    return control;
}

} // namespace

class TestScaling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenHasTheRequestedRatioAndWindowsKeepTheirLogicalSize();
    void lettersGrowWithTheRatio_data();
    void lettersGrowWithTheRatio();
    void messageBoxLettersGrowWithTheRatio();
    void noCaptionIsCutOff();
    void picturesAreDrawnAtTheDevicesResolution_data();
    void picturesAreDrawnAtTheDevicesResolution();
    void schemeShowsTheVectorsPixelsFromTheBuildsMasks();
};

void TestScaling::screenHasTheRequestedRatioAndWindowsKeepTheirLogicalSize()
{
    const TRunningProgram program;
    const qreal ratio = RequestedRatio();
    QCOMPARE(FMorvalet->devicePixelRatioF(), ratio);
    QCOMPARE(FMorvalet->size(), QSize(650, 415));
    QCOMPARE(FAbout->size(), QSize(556, 288));
    // The layout is not scaled a second time: the screen still counts 96 logical pixels per inch.
    QCOMPARE(TFAbout::ScreenPixelsPerInch(), 96);
    const QImage shot = AtScreenRatio(FMorvalet);
    QCOMPARE(shot.size(), QSize(qRound(650 * ratio), qRound(415 * ratio)));
}

void TestScaling::lettersGrowWithTheRatio_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::newRow("an edit's caption") << "FMorvalet"
                                       << "LEStrB";
    QTest::newRow("the mode switch") << "FMorvalet"
                                     << "CB1";
    QTest::newRow("a button") << "FMorvalet"
                              << "Button1";
    QTest::newRow("the grade's caption") << "FMorvalet"
                                         << "Label1";
    QTest::newRow("an edit's text") << "FMorvalet"
                                    << "LEObrStep";
    QTest::newRow("the report, bold") << "FMorvalet"
                                      << "Report";
    QTest::newRow("the About text") << "FAbout"
                                    << "Memo1";
    QTest::newRow("the e-mail line") << "FAbout"
                                     << "Label1";
}

void TestScaling::lettersGrowWithTheRatio()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    const TRunningProgram program;
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    QWidget *shown = Control(window, control);
    if (auto *edit = qobject_cast<TLabeledEdit *>(shown); edit && control == "LEStrB")
        shown = edit->EditLabel();
    if (auto *box = qobject_cast<QTextEdit *>(shown))
        shown = box->viewport();
    if (auto *box = qobject_cast<QPlainTextEdit *>(shown))
        shown = box->viewport();

    const qreal ratio = RequestedRatio();
    // Only the letters: a button's or an edit's frame is dark too.
    QRect letters = shown->rect();
    if (qobject_cast<QPushButton *>(shown) || qobject_cast<QLineEdit *>(shown))
        letters.adjust(kFrame, kFrame, -kFrame, -kFrame);
    const QRect scaledLetters(QPoint(qRound(letters.x() * ratio), qRound(letters.y() * ratio)),
                              QPoint(qRound((letters.right() + 1) * ratio) - 1,
                                     qRound((letters.bottom() + 1) * ratio) - 1));
    const QRect one = InkBounds(AtRatioOne(shown).copy(letters));
    const QRect scaled = InkBounds(AtScreenRatio(shown).copy(scaledLetters));
    QVERIFY2(!one.isEmpty() && !scaled.isEmpty(), "no letters drawn");
    // Letters are drawn anew for the device, not enlarged copies: their height follows the ratio to
    // within the pixel that hinting may add or take at each edge.
    const qreal expectedHeight = one.height() * ratio;
    QVERIFY2(qAbs(scaled.height() - expectedHeight) <= 2.0,
             qPrintable(QStringLiteral("ink %1 px high at ratio %2, %3 px at ratio 1")
                                .arg(scaled.height())
                                .arg(ratio)
                                .arg(one.height())));
    // And so does the length of a line of them: letters grow, not the gaps between them.
    const qreal expectedWidth = one.width() * ratio;
    QVERIFY2(qAbs(scaled.width() - expectedWidth) <= 0.06 * expectedWidth + 2,
             qPrintable(QStringLiteral("ink %1 px wide at ratio %2, %3 px at ratio 1")
                                .arg(scaled.width())
                                .arg(ratio)
                                .arg(one.width())));
}

void TestScaling::messageBoxLettersGrowWithTheRatio()
{
    const TRunningProgram program;
    TModalWatcher watcher;
    QRect one;
    QRect scaled;
    QString family;
    watcher.Expect([&](QWidget &modal) {
        auto *text = modal.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (text) {
            one = InkBounds(AtRatioOne(text));
            scaled = InkBounds(AtScreenRatio(text));
            family = QFontInfo(text->font()).family();
        }
        modal.close();
    });
    ShowMessage(QStringLiteral("Укажите длину пролета А."));
    QVERIFY(!one.isEmpty());
    // The box is set in the windows' face, as everything else.
    QCOMPARE(family, QFontInfo(WindowFont(kWindowFontPixels)).family());
    QVERIFY2(qAbs(scaled.height() - one.height() * RequestedRatio()) <= 2.0,
             qPrintable(QStringLiteral("%1 against %2").arg(scaled.height()).arg(one.height())));
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestScaling::noCaptionIsCutOff()
{
    const TRunningProgram program;
    for (QWidget *window : { static_cast<QWidget *>(FMorvalet), static_cast<QWidget *>(FAbout) }) {
        for (QWidget *control : window->findChildren<QWidget *>()) {
            QString text;
            int needed = 0;
            if (auto *label = qobject_cast<QLabel *>(control)) {
                text = label->text();
                needed = label->sizeHint().width();
            } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
                text = box->text();
                needed = box->sizeHint().width();
            } else if (auto *button = qobject_cast<QPushButton *>(control)) {
                // A button's size hint has a minimum width of the style's; the text needs less.
                text = button->text();
                needed = button->fontMetrics().horizontalAdvance(text) + 2 * kButtonMargin;
            }
            if (text.isEmpty())
                continue;
            // The width the text needs in the metrics of this screen, within its control.
            QVERIFY2(needed <= control->width(),
                     qPrintable(QStringLiteral("%1 \"%2\": needs %3, has %4")
                                        .arg(control->objectName(), text)
                                        .arg(needed)
                                        .arg(control->width())));
        }
    }
}

void TestScaling::picturesAreDrawnAtTheDevicesResolution_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    QTest::newRow("the scheme") << "FMorvalet"
                                << ":/morvalet/scheme.svg" << QSize(245, 218);
    QTest::newRow("the logo") << "FAbout"
                              << ":/morvalet/logo.svg" << QSize(120, 120);
}

void TestScaling::picturesAreDrawnAtTheDevicesResolution()
{
    QFETCH(QString, window);
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    const TRunningProgram program;
    if (window == "FAbout") {
        FAbout->show();
        QVERIFY(QTest::qWaitForWindowExposed(FAbout));
    }
    auto *picture = qobject_cast<QLabel *>(Control(window, "Image1"));
    QVERIFY(picture);
    const qreal ratio = RequestedRatio();
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio - 0.01)),
                       static_cast<int>(std::ceil(size.height() * ratio - 0.01)));
    QCOMPARE(picture->pixmap().devicePixelRatio(), ratio);
    QCOMPARE(picture->pixmap().size(), pixels);

    // What the screen shows is the picture drawn at the device's resolution ...
    const QImage shown = AtScreenRatio(picture).copy(QRect(QPoint(0, 0), pixels));
    const QColor ground = picture->palette().color(QPalette::Window);
    const QImage drawn = DrawnAt(resource, size, ratio, pixels, ground);
    const int total = pixels.width() * pixels.height();
    QVERIFY2(DifferingPixels(shown, drawn) <= total / 1000,
             qPrintable(QStringLiteral("%1 of %2 pixels differ")
                                .arg(DifferingPixels(shown, drawn))
                                .arg(total)));
    // ... which a picture drawn for one pixel per logical pixel and enlarged would not be.
    if (ratio != 1.0) {
        const QImage enlarged = DrawnAt(resource, size, 1.0, size, ground)
                                        .scaled(pixels, Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
        QVERIFY(DifferingPixels(enlarged, drawn) > total / 100);
    }
    FAbout->hide();
}

void TestScaling::schemeShowsTheVectorsPixelsFromTheBuildsMasks()
{
    // At 100 % and 200 % the scheme is the build's drawing, kept as an 8-bit mask; at any other
    // ratio it is drawn from the vectors. Either way the window shows the vectors' very pixels.
    const TRunningProgram program;
    auto *picture = qobject_cast<QLabel *>(Control("FMorvalet", "Image1"));
    QVERIFY(picture);
    const qreal ratio = RequestedRatio();
    const bool baked = ratio == 1.0 || ratio == 2.0;
    const QImage mask = picture->pixmap().toImage();
    QCOMPARE(mask.format() == QImage::Format_Alpha8, baked);
    QCOMPARE(mask.size(), DevicePixels(picture->size(), ratio));
    // The mask's pixels are the program's own bytes for this ratio, not a copy of them.
    int masksShown = 0;
    for (const TPictureMask &entry : BakedPictureMasks())
        masksShown += entry.Coverage == mask.constBits() && entry.Ratio == ratio;
    QCOMPARE(masksShown, baked ? 1 : 0);

    const QPixmap vectors = RenderVectorPicture(":/morvalet/scheme.picture", picture->size(),
                                                ratio);
    QCOMPARE(mask.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             vectors.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // On the window's ground, as the screen shows them, pixel for pixel.
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    picture->setPixmap(vectors);
    QCOMPARE(picture->grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
    QCOMPARE(picture->pixmap().toImage().format() == QImage::Format_Alpha8, false);
}

QTEST_MAIN(TestScaling)
#include "ScalingTest.moc"
