#include "TestSupport.h"

#include "ui/UAbout.h"
#include "ui/UMain.h"
#include "ui/WindowStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QTest>

class TestWindowStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconHasEverySizeAndTheTitleIsFixed();
    void bothWindowsAreDrawnInTheElevenPixelWindowFont();
    void regularAndBoldTextAreOneScalableFamilyThatIsAlsoTheApplications();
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

void TestWindowStyle::regularAndBoldTextAreOneScalableFamilyThatIsAlsoTheApplications()
{
    LoadResources();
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

QTEST_MAIN(TestWindowStyle)
#include "WindowStyleTest.moc"
