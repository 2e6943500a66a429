#include "TestSupport.h"

#include "ui/Application.h"
#include "ui/UAbout.h"
#include "ui/UMain.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpShowsTheMainWindowAndEndsWithZero();
};

void TestApplication::startUpShowsTheMainWindowAndEndsWithZero()
{
    QVERIFY(!FMorvalet);
    bool mainShown = false;
    bool aboutHidden = false;
    QString title;
    bool iconSet = false;
    QTimer::singleShot(0, [&] {
        mainShown = FMorvalet && FMorvalet->isVisible();
        aboutHidden = FAbout && !FAbout->isVisible() && FAbout->parentWidget() == FMorvalet;
        title = FMorvalet ? FMorvalet->windowTitle() : QString();
        iconSet = !QApplication::windowIcon().isNull()
                && FMorvalet->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey()
                && FAbout->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey();
        FMorvalet->close(); // closing the main window ends the program
    });

    QCOMPARE(RunApplication(), 0);

    QVERIFY(mainShown);
    QVERIFY(aboutHidden);
    QCOMPARE(title, "Морвалет 1.1");
    QVERIFY(iconSet);
    QVERIFY(!FMorvalet);
    QVERIFY(!FAbout);
}

QTEST_MAIN(TestApplication)
#include "ApplicationTest.moc"
