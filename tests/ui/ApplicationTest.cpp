#include "TestSupport.h"

#include "ui/Application.h"
#include "ui/ErrorDisplay.h"
#include "ui/LabeledEdit.h"
#include "ui/OpenRafterFile.h"
#include "ui/PrintCommands.h"
#include "ui/UAbout.h"
#include "ui/UDiagrams.h"
#include "ui/UMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Ends the whole test process with a failure when it is not destroyed within limit: a call that
// blocks the event loop cannot be stopped from it.
class TTimeLimit
{
public:
    TTimeLimit(std::chrono::seconds limit, const char *what)
        : watcher_([this, limit, what] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "FAIL: %s\n", what);
                  std::fflush(stderr);
                  ::_exit(1);
              }
          })
    { }
    ~TTimeLimit()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        watcher_.join();
    }
    TTimeLimit(const TTimeLimit &) = delete;
    TTimeLimit &operator=(const TTimeLimit &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;
};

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
    void fileSizeLimitIsAWriteErrorAndTheWindowStays();
    void missingPrintModuleIsNamedAndNothingElseIsLoaded();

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
    // The icon follows the first paint, in the event loop's first idle moment: the loop itself
    // must run, and wait, for it.
    QTimer iconWatch;
    QElapsedTimer waited;
    QTimer::singleShot(0, [&] {
        mainShown = FMorvalet && FMorvalet->isVisible();
        aboutHidden = FAbout && !FAbout->isVisible() && FAbout->parentWidget() == FMorvalet;
        title = FMorvalet ? FMorvalet->windowTitle() : QString();
        waited.start();
        iconWatch.start(10);
    });
    QObject::connect(&iconWatch, &QTimer::timeout, &iconWatch, [&] {
        iconSet = !QApplication::windowIcon().isNull()
                && FMorvalet->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey()
                && FAbout->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey();
        if (iconSet || waited.elapsed() > 5000) {
            iconWatch.stop();
            FMorvalet->close(); // closing the main window ends the program
        }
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
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("none") << QByteArrayList{} << QByteArray();
    QTest::newRow("one file") << QByteArrayList{ "roof.morvalet" } << QByteArray("roof.morvalet");
    QTest::newRow("further files passed over")
            << QByteArrayList{ "a.morvalet", "b.morvalet" } << QByteArray("a.morvalet");
    QTest::newRow("options passed over")
            << QByteArrayList{ "-x", "--long", "roof", "-y" } << QByteArray("roof");
    QTest::newRow("only options") << QByteArrayList{ "-x", "--long" } << QByteArray();
    QTest::newRow("a name like an option after --")
            << QByteArrayList{ "--", "-roof" } << QByteArray("-roof");
    QTest::newRow("only --") << QByteArrayList{ "--" } << QByteArray();
    QTest::newRow("a lone -") << QByteArrayList{ "-", "roof" } << QByteArray("roof");
    QTest::newRow("bytes that are not UTF-8 stay as they are")
            << QByteArrayList{ "-x", "roof\xFF\xC0.morvalet" }
            << QByteArray("roof\xFF\xC0.morvalet");
}

void TestApplication::fileToOpenIsTheFirstArgumentThatIsNoOption()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, file);
    QCOMPARE(FileToOpen(arguments), file);
}

void TestApplication::startUpOpensTheFileNamedOnTheCommandLine_data()
{
    QTest::addColumn<QByteArray>("name"); // the file's name in the system's bytes
    QTest::addColumn<bool>("fifo");       // a named pipe with no writer instead of a file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal"); // the message box's text, or none
    QTest::addColumn<QString>("title");   // the title of a file opened
    QTest::newRow("a rafter file")
            << QByteArray("roof.morvalet") << false << QByteArray(kGivenLoadsFile) << QString()
            << "roof.morvalet — Морвалет 1.1";
    QTest::newRow("a refused file")
            << QByteArray("roof.morvalet") << false << QByteArray("[]")
            << "Не удалось открыть файл «roof.morvalet».\nЭто не файл Морвалет: документ JSON не "
               "является объектом."
            << QString();
    // Opening it must not wait for a writer that never comes.
    QTest::newRow("a FIFO") << QByteArray("pipe.morvalet") << true << QByteArray()
                            << "Не удалось открыть файл «pipe.morvalet».\nЭто именованный канал, "
                               "а не файл."
                            << QString();
    QTest::newRow("a name that is not UTF-8")
            << QByteArray("roof\xFF\xFE.morvalet") << false << QByteArray(kGivenLoadsFile)
            << QString() << "roof\uFFFD\uFFFD.morvalet — Морвалет 1.1";
}

void TestApplication::startUpOpensTheFileNamedOnTheCommandLine()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, fifo);
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    QFETCH(QString, title);
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.path()) + '/' + name;
    if (fifo) {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else {
        std::ofstream file(path.toStdString(), std::ios::binary);
        file.write(content.constData(), content.size());
        QVERIFY(file.good());
    }
    // A start-up that blocks never gets back to the event loop: this ends the test instead.
    const TTimeLimit limit(std::chrono::seconds(30), "the start-up opening the file hung");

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
    QString shownTitle;
    QString report;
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
        shownTitle = FMorvalet->windowHandle()->title();
        // The window is usable: it calculates, and "Сохранить" writes the file it opened.
        FMorvalet->Button1->click();
        report = FMorvalet->Report->toPlainText();
        if (refusal.isNull()) {
            FMorvalet->LEA->setText(QStringLiteral("5"));
            FMorvalet->OpenRafterFile->ActionSave->trigger();
        }
        FMorvalet->close();
    });
    shown.start();

    QLocale::setDefault(QLocale::c());
    QCOMPARE(RunApplication({ "-x", path, "other.morvalet" }), 0);

    QCOMPARE(watcher.Pending(), 0);
    QVERIFY(report.contains(QStringLiteral("Максимальный момент")));
    if (refusal.isNull()) {
        QCOMPARE(texts, (QStringList{ "4.2", "3.1", "1.6", "380", "260" }));
        QVERIFY(givenLoads);
        QCOMPARE(grade, "3");
        QCOMPARE(shownTitle, title);
        // Saved into the very file opened, under its own bytes, and no other.
        std::ifstream saved(path.toStdString(), std::ios::binary);
        const std::string bytes{ std::istreambuf_iterator<char>(saved),
                                 std::istreambuf_iterator<char>() };
        QVERIFY(bytes.find("\"spanA\": \"5\"") != std::string::npos);
        const std::filesystem::path folderPath(QFile::encodeName(folder.path()).toStdString());
        QCOMPARE(std::distance(std::filesystem::directory_iterator(folderPath),
                               std::filesystem::directory_iterator()),
                 1);
        // QTemporaryDir cannot name it to remove it.
        std::filesystem::remove(path.toStdString());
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
        QCOMPARE(shownTitle, "Морвалет 1.1");
    }
    if (fifo) {
        struct stat status;
        QCOMPARE(::stat(path.constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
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
    // and no printing library before the first print preview. The pictures replay their vector
    // caches: no SVG reader either (the print preview's own tool bar icons may load one later).
    QVERIFY(!Mapped("libQt6PrintSupport"));
    QVERIFY(!Mapped("libQt6Svg"));

    Calculate();
    TModalWatcher watcher;
    QString title;
    bool isPreview = false;
    watcher.Expect([&](QWidget &modal) {
        title = modal.windowTitle();
        isPreview = modal.inherits("QPrintPreviewDialog");
        modal.close();
    });
    FMorvalet->PrintCommands->ActionPrint->trigger();
    QCOMPARE(title, "Печать — Морвалет 1.1");
    QVERIFY(isPreview);
    QVERIFY(Mapped("libQt6PrintSupport"));
    QCOMPARE(watcher.Unexpected(), 0);
}

QTEST_MAIN(TestApplication)
// Under a file-size limit (ulimit -f) of 4 KiB the program, as it starts, gets a failed write with
// its reason from "Сохранить как…" of a 6 KB file and from "Экспорт в PDF…" of a 70 KB document,
// not the signal SIGXFSZ that would end it: the window stays with the user's input, the files on
// disk are as they were and no temporary file is left.
void TestApplication::fileSizeLimitIsAWriteErrorAndTheWindowStays()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString rafterFile = QDir(folder.path()).filePath("roof.morvalet");
    const QString pdf = QDir(folder.path()).filePath("roof.pdf");
    for (const QString &path : { rafterFile, pdf }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    struct rlimit before;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    QStringList messages;
    QString typed;
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        TModalWatcher watcher;
        FMorvalet->Button1->click();
        const QString calculated = FMorvalet->LEA->text();
        // A long text makes the file some 6 KB.
        typed = QString(6000, QLatin1Char('7'));
        FMorvalet->LEA->setText(typed);
        const auto answer = [](const QString &name) {
            return [name](QWidget &, TFileDialogKind, const QString &) { return name; };
        };
        FMorvalet->OpenRafterFile->SetFileNameChooser(answer(rafterFile));
        FMorvalet->PrintCommands->SetFileNameChooser(answer(pdf));
        struct rlimit limit = before;
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Each replaces a file that exists, named as typed: the dialog has asked already.
        for (int i = 0; i < 2; ++i) {
            watcher.ExpectMessageBox();
            if (i == 0) {
                FMorvalet->OpenRafterFile->SaveAs();
                stayed = FMorvalet->LEA->text() == typed;
                // The calculated text back, so that the export of a current run asks nothing.
                FMorvalet->LEA->setText(calculated);
            } else {
                FMorvalet->PrintCommands->ExportPdf();
            }
        }
        ::setrlimit(RLIMIT_FSIZE, &before);
        for (const TBoxRecord &box : watcher.Boxes())
            messages << box.Text;
        stayed = stayed && FMorvalet && FMorvalet->isVisible();
        FMorvalet->close();
    });
    QCOMPARE(RunApplication(), 0);
    ::setrlimit(RLIMIT_FSIZE, &before);

    QVERIFY(stayed);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.value(0),
             "Не удалось сохранить файл «roof.morvalet».\nПревышен допустимый размер файла.");
    QCOMPARE(messages.value(1),
             "Не удалось экспортировать документ «roof.pdf».\nПревышен допустимый размер файла.");
    for (const QString &path : { rafterFile, pdf }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{ "roof.morvalet", "roof.pdf" }));
}

// An installed program whose print module is missing says so in Russian when "Печать…" is
// pressed, keeps its window and loads no module from anywhere else (the build tree among them).
// A copy of this test program in an installation of its own, without lib/morvalet/modules/, plays
// the installed program.
void TestApplication::missingPrintModuleIsNamedAndNothingElseIsLoaded()
{
    if (qEnvironmentVariableIsSet("MORVALET_TEST_INSTALLED_COPY")) {
        const TRunningProgram program(QLocale(QLocale::Russian, QLocale::Russia));
        TModalWatcher watcher;
        FMorvalet->Button1->click();
        watcher.ExpectMessageBox();
        FMorvalet->PrintCommands->ActionPrint->trigger();
        QCOMPARE(watcher.Boxes().size(), 1);
        const QString modules = QDir(QCoreApplication::applicationDirPath()
                                     + "/../lib/morvalet/modules")
                                        .absolutePath();
        QCOMPARE(watcher.Boxes().front().Text,
                 "Не удалось открыть предварительный просмотр печати.\nМодуль печати не найден: «"
                         + modules + "/morvalet_print.so».");
        QVERIFY(FMorvalet->isVisible());
        QVERIFY(!Mapped("morvalet_print"));
        QVERIFY(!Mapped("libQt6PrintSupport"));
        return;
    }
    QTemporaryDir installed;
    QVERIFY(installed.isValid());
    QVERIFY(QDir(installed.path()).mkdir("bin"));
    const QString copy = QDir(installed.path()).filePath("bin/ApplicationTest");
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MORVALET_TEST_INSTALLED_COPY", "1");
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(copy, { "missingPrintModuleIsNamedAndNothingElseIsLoaded" });
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
             run.readAll().constData());
}

#include "ApplicationTest.moc"
