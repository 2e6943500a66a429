#include "TestSupport.h"

#include "ui/UAbout.h"
#include "ui/UMain.h"
#include "ui/WindowStyle.h"

#include <QIcon>
#include <QTest>

class TestWindowStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconHasEverySizeAndTheTitleIsFixed();
    void bothWindowsAreDrawnInTheElevenPixelWindowFont();
};

void TestWindowStyle::iconHasEverySizeAndTheTitleIsFixed()
{
    const QIcon icon = ApplicationIcon();
    for (const int size : { 16, 32, 48 })
        QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
    // The icon's ground is transparent.
    const QImage image = icon.pixmap(32).toImage();
    QCOMPARE(qAlpha(image.pixel(0, 31)), 0);
    QCOMPARE(kApplicationTitle, "Морвалет 1.1");
}

void TestWindowStyle::bothWindowsAreDrawnInTheElevenPixelWindowFont()
{
    const TRunningProgram program;
    for (const QWidget *window :
         { static_cast<QWidget *>(FMorvalet), static_cast<QWidget *>(FAbout) }) {
        QCOMPARE(window->font().pixelSize(), 11);
        QCOMPARE(window->font().families(), WindowFont(11).families());
        QVERIFY(!window->font().bold());
    }
}

QTEST_MAIN(TestWindowStyle)
#include "WindowStyleTest.moc"
