#include "TestSupport.h"

#include "ui/Application.h"
#include "ui/LabeledEdit.h"
#include "ui/RafterDocument.h"
#include "ui/RunDocumentCommands.h"
#include "ui/UAbout.h"
#include "ui/UDiagrams.h"
#include "ui/UMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// A rafter file in the given-loads mode, saved under a decimal comma.
const char kGivenLoadsFile[] = R"({
  "format": "morvalet-input",
  "version": 1,
  "decimalSeparator": ",",
  "givenLoads": true,
  "grade": "3",
  "fields": {
    "spanA": "4,2", "spanB": "3,1", "slope": "35",
    "rafterWidth": "100", "rafterHeight": "225", "rafterSpacing": "1200",
    "battenWidth": "100", "battenHeight": "32", "battenSpacing": "350",
    "roofing": "10", "snow": "120", "snowFactor": "1,6",
    "givenDesign": "380", "givenNormative": "260"
  }
}
)";

// Whether a file whose path contains part is mapped into this process.
bool Mapped(const char *part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startUpShowsTheMainWindowAndEndsWithZero();
    void closingTheMainWindowEndsTheProgramWhileTheDiagramsAreOpen();
    void fileToOpenIsTheFirstArgumentThatIsNoOption_data();
    void fileToOpenIsTheFirstArgumentThatIsNoOption();
    void startUpOpensTheFileNamedOnTheCommandLine_data();
    void startUpOpensTheFileNamedOnTheCommandLine();
    void printingAndPicturesLoadTheirLibrariesOnlyAtTheirFirstUse();

private:
    QTemporaryDir folder_;
};

void TestApplication::initTestCase()
{
    // Opened files go to the recent list; it is kept here, not in the user's settings.
    QVERIFY(folder_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
}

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

void TestApplication::fileToOpenIsTheFirstArgumentThatIsNoOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("one file") << QStringList{ "roof.morvalet" } << "roof.morvalet";
    QTest::newRow("further files passed over")
            << QStringList{ "a.morvalet", "b.morvalet" } << "a.morvalet";
    QTest::newRow("options passed over") << QStringList{ "-x", "--long", "roof", "-y" } << "roof";
    QTest::newRow("only options") << QStringList{ "-x", "--long" } << "";
    QTest::newRow("a name like an option after --") << QStringList{ "--", "-roof" } << "-roof";
    QTest::newRow("only --") << QStringList{ "--" } << "";
    QTest::newRow("a lone -") << QStringList{ "-", "roof" } << "roof";
}

void TestApplication::fileToOpenIsTheFirstArgumentThatIsNoOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QCOMPARE(FileToOpen(arguments), file);
}

void TestApplication::startUpOpensTheFileNamedOnTheCommandLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal"); // the message box's text, or none
    QTest::newRow("a rafter file") << QByteArray(kGivenLoadsFile) << QString();
    QTest::newRow("a refused file")
            << QByteArray("[]")
            << "Не удалось открыть файл «roof.morvalet».\nЭто не файл Морвалет: документ JSON не "
               "является объектом.";
}

void TestApplication::startUpOpensTheFileNamedOnTheCommandLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    const QString path = QDir(folder_.path()).filePath("roof.morvalet");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(content) == content.size());
    file.close();

    TModalWatcher watcher;
    bool windowHiddenDuringTheBox = false;
    TBoxRecord box;
    if (!refusal.isNull()) {
        watcher.Expect([&](QWidget &modal) {
            windowHiddenDuringTheBox = FMorvalet && !FMorvalet->isVisible();
            box = TModalWatcher::Record(modal);
            if (auto *messageBox = qobject_cast<QMessageBox *>(&modal))
                QTest::mouseClick(messageBox->buttons().front(), Qt::LeftButton);
        });
    }
    QStringList texts;
    bool givenLoads = false;
    QString grade;
    QString title;
    // Once the window is shown and no box is open: what it shows, then closing it.
    QTimer shown;
    shown.setInterval(10);
    QObject::connect(&shown, &QTimer::timeout, &shown, [&] {
        if (!FMorvalet || !FMorvalet->isVisible() || QApplication::activeModalWidget())
            return;
        shown.stop();
        for (const TLabeledEdit *edit :
             { FMorvalet->LEA, FMorvalet->LEB, FMorvalet->LEYf, FMorvalet->LEqr, FMorvalet->LEqn })
            texts << edit->text();
        givenLoads = FMorvalet->CB1->isChecked();
        grade = FMorvalet->CBSort->currentText();
        title = FMorvalet->windowHandle()->title();
        FMorvalet->close();
    });
    shown.start();

    QLocale::setDefault(QLocale::c());
    QCOMPARE(RunApplication({ "-x", path, "other.morvalet" }), 0);

    QCOMPARE(watcher.Pending(), 0);
    if (refusal.isNull()) {
        QCOMPARE(texts, (QStringList{ "4.2", "3.1", "1.6", "380", "260" }));
        QVERIFY(givenLoads);
        QCOMPARE(grade, "3");
        QCOMPARE(title, "roof.morvalet — Морвалет 1.1");
    } else {
        // The message comes first, then the window with its initial input.
        QVERIFY(windowHiddenDuringTheBox);
        QCOMPARE(box.Text, refusal);
        QCOMPARE(box.Caption, "Морвалет 1.1");
        QCOMPARE(box.Icon, QMessageBox::Warning);
        QCOMPARE(box.Buttons, QStringList{ "OK" });
        QCOMPARE(texts, (QStringList{ "3", "2", "1.6", "200", "130" }));
        QVERIFY(!givenLoads);
        QCOMPARE(grade, "2");
        QCOMPARE(title, "Морвалет 1.1");
    }
    QCOMPARE(watcher.Unexpected(), 0);
    QVERIFY(!FMorvalet);
}

void TestApplication::printingAndPicturesLoadTheirLibrariesOnlyAtTheirFirstUse()
{
    // This suite's program prints nowhere before, and it links no printing library itself.
    QVERIFY(!Mapped("libQt6PrintSupport"));
    const TRunningProgram program;
    QVERIFY(QTest::qWaitForWindowExposed(FMorvalet));
    FMorvalet->repaint();
    // The window drawn, its group box's frame among them, with no image format plugin loaded,
    QVERIFY(!Mapped("/imageformats/"));
    // and no printing library before the first print preview.
    QVERIFY(!Mapped("libQt6PrintSupport"));

    Calculate();
    TModalWatcher watcher;
    QString title;
    bool isPreview = false;
    watcher.Expect([&](QWidget &modal) {
        title = modal.windowTitle();
        isPreview = modal.inherits("QPrintPreviewDialog");
        modal.close();
    });
    FMorvalet->DocumentCommands->ActionPrint->trigger();
    QCOMPARE(title, "Печать — Морвалет 1.1");
    QVERIFY(isPreview);
    QVERIFY(Mapped("libQt6PrintSupport"));
    QCOMPARE(watcher.Unexpected(), 0);
}

QTEST_MAIN(TestApplication)
#include "ApplicationTest.moc"
