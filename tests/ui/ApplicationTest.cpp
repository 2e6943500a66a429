#include "TestSupport.h"

#include "ui/Application.h"
#include "ui/UAbout.h"
#include "ui/UDiagrams.h"
#include "ui/UMain.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpShowsTheMainWindowAndEndsWithZero();
    void closingTheMainWindowEndsTheProgramWhileTheDiagramsAreOpen();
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

void TestApplication::closingTheMainWindowEndsTheProgramWhileTheDiagramsAreOpen()
{
    QPointer<TFDiagrams> diagrams;
    bool diagramsShown = false;
    bool stillRunning = false;
    QTimer::singleShot(0, [&] {
        FMorvalet->Button1->click();
        FMorvalet->ButtonDiagrams->click();
        diagrams = FMorvalet->DiagramsWindow();
        diagramsShown = diagrams->isVisible();
        FMorvalet->close();
    });
    // Should the program go on, this ends it, so that the test fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [&] {
        stillRunning = true;
        QApplication::closeAllWindows();
    });
    watchdog.start(3000);

    QCOMPARE(RunApplication(), 0);

    QVERIFY(diagramsShown);
    QVERIFY(!stillRunning);
    QVERIFY(!diagrams); // destroyed with the main window
}

QTEST_MAIN(TestApplication)
#include "ApplicationTest.moc"
