#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/OpenRafterFile.h"
#include "ui/UMain.h"
#include "ui/UMaterials.h"

#include "rafterfile/RafterFormat.h"
#include "tests/calc/DefaultInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <functional>
#include <memory>

// The window "Материалы" as the user meets it: opened from the "Файл" menu, typed into, and what
// its texts then mean for the bill, the open file, the report and the record of a run.

namespace {

// Opens the materials window with keys: Space on "Файл", then down past the three file commands
// and "Сведения об объекте…" to the fifth; waits until it is active.
TFMaterials *OpenWithMenu()
{
    FMorvalet->activateWindow();
    if (!QTest::qWaitForWindowActive(FMorvalet))
        return nullptr;
    FMorvalet->ButtonFile->setFocus();
    QTimer::singleShot(0, FMorvalet, [] {
        QWidget *popup = QApplication::activePopupWidget();
        if (popup != FMorvalet->MenuFile)
            return;
        for (int step = 0; step < 5; ++step)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QTest::keyClick(FMorvalet->ButtonFile, Qt::Key_Space);
    TFMaterials *window = FMorvalet->MaterialsWindow();
    if (!window || !QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
        return nullptr;
    return window;
}

// The edit of the materials text with key.
QLineEdit *EditOf(const TFMaterials &window, std::string_view key)
{
    for (std::size_t i = 0; i < std::size(kMaterialsRows); ++i)
        if (kMaterialsRows[i].Key == key)
            return window.Edits[i];
    return nullptr;
}

QStringList BillShown(const TFMaterials &window)
{
    return window.Bill->toPlainText().split(u'\n');
}

QString ShownTitle()
{
    return FMorvalet->windowHandle()->title();
}

// The default input's bill, as worked in the bill's own tests: 20 rafters of 6,2735 m spliced
// into 4,4641 + 2,8094 m, 30 boards of 6 m; 19 rows of battens, 380 m, 70 boards.
const QStringList kDefaultBillHead = {
    "Стропила: 10 на скат, 20 всего, длина 6,2735 м, части 4,4641 + 2,8094 м",
    "  досок 6,0000 м: 30; объем 1,091 м³ чистый, 1,350 м³ к покупке, обрезки 0,259 м³",
    "Обрешетка: 19 рядов на скат, 380,0000 м",
    "  досок 6,0000 м с запасом: 70; объем 1,344 м³ к покупке",
};

const QString kNoRun = "Ведомость появится после расчета";

} // namespace

class TestUMaterials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensFromTheMenuWithTheInitialTextsAndNoBill_data();
    void opensFromTheMenuWithTheInitialTextsAndNoBill();
    void editedTextsUpdateTheBillMarkTheFileAndMakeTheRunStale();
    void changedMaterialsAreCalculatedBeforePrinting_data();
    void changedMaterialsAreCalculatedBeforePrinting();
    void billFollowsTheSectionAcceptedInTheSectionWindow();
    void openingAFileShowsItsTextsAndNoBill();

private:
    QString Path(const QString &name) const { return QDir(folder_->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> folder_;
};

void TestUMaterials::init()
{
    folder_ = FolderWithOwnSettings();
    QVERIFY(folder_);
}

void TestUMaterials::cleanup()
{
    folder_.reset();
}

void TestUMaterials::opensFromTheMenuWithTheInitialTextsAndNoBill_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("decimal comma") << RussianLocale() << ",";
    QTest::newRow("decimal point") << QLocale::c() << ".";
}

void TestUMaterials::opensFromTheMenuWithTheInitialTextsAndNoBill()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, separator);
    const TRunningProgram program(locale);
    QCOMPARE(FMorvalet->ActionMaterials->text(), "Материалы…");
    const QList<QAction *> menu = FMorvalet->MenuFile->actions();
    QCOMPARE(menu.indexOf(FMorvalet->ActionMaterials), menu.indexOf(FMorvalet->ActionProject) + 1);

    TFMaterials *window = OpenWithMenu();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), "Материалы");
    QVERIFY(!window->isModal());
    QStringList captions, texts;
    for (std::size_t i = 0; i < std::size(kMaterialsRows); ++i) {
        captions << window->Captions[i]->text();
        texts << window->Edits[i]->text();
        QCOMPARE(window->Edits[i]->accessibleName(), window->Captions[i]->text());
    }
    QCOMPARE(captions,
             (QStringList{ "Длина ската вдоль конька, м", "Число скатов",
                           "Вынос карниза по скату, м", "Нахлест при сращивании, м",
                           "Длина доски на складе, м", "Запас на подрезку, %",
                           "Цена стропильной доски, руб./м³", "Цена бруска обрешетки, руб./м³" }));
    QCOMPARE(texts, (QStringList{ "10", "2", "0" + separator + "5", "1", "6", "10", "", "" }));
    QStringList lengths;
    for (int i = 0; i < window->StockLength->count(); ++i)
        lengths << window->StockLength->itemText(i);
    QCOMPARE(lengths, (QStringList{ "3", "4", "4" + separator + "5", "5", "6" }));
    QVERIFY(window->StockLength->isEditable());
    QCOMPARE(window->StockLength->accessibleName(), "Длина доски на складе, м");
    QCOMPARE(window->Bill->accessibleName(), "Ведомость материалов");
    QCOMPARE(window->Bill->toPlainText(), kNoRun);
    // The first text has the focus, and the keyboard reaches every control.
    QCOMPARE(FocusName(), window->Edits[0]->objectName());
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3×%4 on %5×%6")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
    // The main window stays usable beside it.
    QVERIFY(FMorvalet->isEnabled());
}

void TestUMaterials::editedTextsUpdateTheBillMarkTheFileAndMakeTheRunStale()
{
    const TRunningProgram program(RussianLocale());
    WriteFile(Path("roof.morvalet"),
              QByteArray::fromStdString(FormatRafterFile(TRafterFile{ DefaultInput(','), ',' })));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    Calculate();
    QVERIFY(FMorvalet->LastRun());
    // Initial texts are no materials of the file: the run keeps none.
    QVERIFY(!FMorvalet->LastRun()->Materials);
    QVERIFY(!FMorvalet->LastRun()->Bill);

    TFMaterials *window = OpenWithMenu();
    QVERIFY(window);
    QCOMPARE(BillShown(*window).mid(0, kDefaultBillHead.size()), kDefaultBillHead);

    // One slope: half the rafters and battens, at once, without a run.
    Retype(EditOf(*window, "slopes"), "1");
    QCOMPARE(BillShown(*window).front(),
             "Стропила: 10 на скат, 10 всего, длина 6,2735 м, части 4,4641 + 2,8094 м");
    QCOMPARE(FMorvalet->OpenRafterFile->Materials().Slopes, "1");
    QVERIFY(FMorvalet->OpenRafterFile->IsModified());
    QCOMPARE(ShownTitle(), "roof.morvalet* — Морвалет 1.1");
    // The report is of a run with other materials: the note and the grey say so. The run keeps
    // what it had.
    QVERIFY(FMorvalet->ReportState->isVisible());
    QCOMPARE(FMorvalet->Report->extraSelections().size(), 1);
    QVERIFY(!FMorvalet->LastRun()->Materials);

    // A text the bill refuses is said in its place, naming the caption.
    Retype(EditOf(*window, "slopes"), "3");
    QCOMPARE(BillShown(*window).size(), 1);
    QVERIFY2(window->Bill->toPlainText().startsWith("Ведомость материалов не составлена.")
                     && window->Bill->toPlainText().contains("Число скатов"),
             qPrintable(window->Bill->toPlainText()));

    // A stock length chosen from the list with keys: a board of 4,5 m takes one piece of a
    // rafter, never two.
    Retype(EditOf(*window, "slopes"), "1");
    window->StockLength->setFocus();
    QTest::keyClick(window->StockLength, Qt::Key_Up);
    QCOMPARE(window->StockLength->currentText(), "5");
    QTest::keyClick(window->StockLength, Qt::Key_Up);
    QCOMPARE(FMorvalet->OpenRafterFile->Materials().StockLength, "4,5");
    QVERIFY2(BillShown(*window).at(1).startsWith("  досок 4,5000 м: 20;"),
             qPrintable(BillShown(*window).at(1)));

    // The next run keeps the texts as they stood, and the report is current again.
    Calculate();
    TMaterialsTexts expected = InitialMaterialsTexts(',');
    expected.Slopes = "1";
    expected.StockLength = "4,5";
    QCOMPARE(FMorvalet->LastRun()->Materials, std::optional(expected));
    QVERIFY(FMorvalet->LastRun()->Bill
            && std::holds_alternative<TBill>(*FMorvalet->LastRun()->Bill));
    QVERIFY(FMorvalet->ReportState->isHidden());
    QVERIFY(FMorvalet->Report->extraSelections().isEmpty());

    // Later edits leave the run's texts and bill as they were; back to the initial texts the
    // report is stale again, for the run had materials.
    const std::vector<std::string> runBill = BillLines(std::get<TBill>(*FMorvalet->LastRun()->Bill),
                                                       ',');
    window->activateWindow();
    Retype(EditOf(*window, "rafterPrice"), "15000");
    // 20 boards of 4,5 m in 50 × 150 mm: 0,675 m³ at 15000 roubles.
    QCOMPARE(BillShown(*window).at(1),
             "  досок 4,5000 м: 20; объем 0,546 м³ чистый, 0,675 м³ к покупке, обрезки 0,129 м³, "
             "10125 руб.");
    QCOMPARE(FMorvalet->LastRun()->Materials, std::optional(expected));
    QCOMPARE(BillLines(std::get<TBill>(*FMorvalet->LastRun()->Bill), ','), runBill);
    QVERIFY(FMorvalet->ReportState->isVisible());
}

void TestUMaterials::changedMaterialsAreCalculatedBeforePrinting_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Пересчитать") << "Пересчитать";
    QTest::newRow("Отмена") << "Отмена";
}

// Materials changed after the run make it stale for printing as a changed text does: the document
// gets them only through a new run.
void TestUMaterials::changedMaterialsAreCalculatedBeforePrinting()
{
    QFETCH(QString, answer);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    TFMaterials *window = OpenWithMenu();
    QVERIFY(window);
    Retype(EditOf(*window, "roofLength"), "12");
    FMorvalet->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FMorvalet));
    QVERIFY(FMorvalet->ReportState->isVisible());

    TBoxRecord question;
    ExpectAnswer(watcher, question, answer);
    QString preview;
    if (answer == "Пересчитать")
        watcher.Expect([&preview](QWidget &modal) { preview = modal.windowTitle(); });
    FMorvalet->Report->setFocus();
    Press(Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(question.Text, "Данные изменены после расчета. Пересчитать перед печатью?");
    const bool calculated = answer == "Пересчитать";
    QCOMPARE(preview, calculated ? QString("Печать — Морвалет 1.1") : QString());
    QCOMPARE(FMorvalet->LastRun()->Materials.has_value(), calculated);
    if (calculated)
        QCOMPARE(FMorvalet->LastRun()->Materials->RoofLength, "12");
    QCOMPARE(FMorvalet->ReportState->isVisible(), !calculated);
    QCOMPARE(watcher.Unexpected(), 0);
}

// "Подбор сечения" → "Принять" calculates the chosen section: the bill follows that run.
void TestUMaterials::billFollowsTheSectionAcceptedInTheSectionWindow()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFMaterials *window = OpenWithMenu();
    QVERIFY(window);
    QCOMPARE(window->Bill->toPlainText(), kNoRun);
    FMorvalet->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FMorvalet));

    watcher.Expect([](QWidget &modal) {
        if (!QTest::qWaitFor([&modal] { return QApplication::activeWindow() == &modal; }))
            return;
        // The lightest section that passes is current: Enter takes it.
        Press(Qt::Key_Return);
    });
    FMorvalet->ButtonSection->setFocus();
    QTest::keyClick(FMorvalet->ButtonSection, Qt::Key_Space);
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(FMorvalet->LEStrB->text(), "40");
    QCOMPARE(FMorvalet->LEStrH->text(), "200");
    // 145,47 m of pieces in 40 × 200 mm, 30 boards of 6 m bought.
    QCOMPARE(BillShown(*window).at(1),
             "  досок 6,0000 м: 30; объем 1,164 м³ чистый, 1,440 м³ к покупке, обрезки 0,276 м³");

    // "Расчет" on the typed section again brings the default bill back.
    Retype(FMorvalet->LEStrB, "50");
    Retype(FMorvalet->LEStrH, "150");
    Calculate();
    QCOMPARE(BillShown(*window).mid(0, kDefaultBillHead.size()), kDefaultBillHead);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMaterials::openingAFileShowsItsTextsAndNoBill()
{
    const TRunningProgram program(RussianLocale());
    TMaterialsTexts own = InitialMaterialsTexts('.');
    own.Overhang = "0.7";
    own.Slopes = "1";
    WriteFile(Path("shed.morvalet"),
              QByteArray::fromStdString(
                      FormatRafterFile(TRafterFile{ DefaultInput('.'), '.', {}, own })));
    WriteFile(Path("plain.morvalet"),
              QByteArray::fromStdString(FormatRafterFile(TRafterFile{ DefaultInput(','), ',' })));
    Calculate();
    TFMaterials *window = OpenWithMenu();
    QVERIFY(window);
    QVERIFY(window->Bill->toPlainText() != kNoRun);

    // The file's texts, in the user's separator; the bill waits for a run of that file.
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("shed.morvalet")));
    QCOMPARE(EditOf(*window, "overhang")->text(), "0,7");
    QCOMPARE(EditOf(*window, "slopes")->text(), "1");
    QCOMPARE(window->Bill->toPlainText(), kNoRun);
    QVERIFY(!FMorvalet->OpenRafterFile->IsModified());
    Calculate();
    QVERIFY(FMorvalet->LastRun()->Materials);
    QCOMPARE(FMorvalet->LastRun()->Materials->Overhang, "0,7");
    QVERIFY(BillShown(*window).front().startsWith("Стропила: 10 на скат, 10 всего"));

    // A file without materials brings the initial texts back.
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("plain.morvalet")));
    QCOMPARE(EditOf(*window, "overhang")->text(), "0,5");
    QCOMPARE(EditOf(*window, "slopes")->text(), "2");
    QCOMPARE(window->Bill->toPlainText(), kNoRun);
}

QTEST_MAIN(TestUMaterials)
#include "UMaterialsTest.moc"
