#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/OpenRafterFile.h"
#include "ui/PrintCommands.h"
#include "ui/UMain.h"

#include "rafterfile/RafterFormat.h"
#include "tests/calc/DefaultInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>

#include <fstream>
#include <memory>

// "Печать…" and "Экспорт в PDF…" of the "Файл" menu, driven as the user drives them: the shortcut
// pressed where the focus is, the menu's command, the file dialog (replaced by a chooser that
// answers with names given in advance, except where the standard dialog itself is checked), the
// question before replacing and the warning. The PDF files written are read back with poppler's
// pdftotext.

namespace {

// A rafter file of the window's initial input with span A as given, saved under a decimal comma.
QByteArray OpenRafterFile(const char *spanA)
{
    TRafterInput input = DefaultInput(',');
    input.TextA = spanA;
    return QByteArray::fromStdString(FormatRafterFile(TRafterFile{ input, ',' }));
}

// The text of a PDF file as pdftotext lays it out; empty when it cannot be read.
QString PdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, "-" });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool HasPdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The report's lines that are not empty, as the report box shows them.
QStringList ReportTexts()
{
    QStringList texts;
    for (const TShownLine &line : ShownReport())
        if (!line.Text.isEmpty())
            texts << line.Text;
    return texts;
}

// Stands in for the file dialog of the export: answers with the names queued, an empty one for
// Cancel, and records what it was asked.
class TFakeChooser
{
public:
    TFakeChooser()
    {
        FMorvalet->PrintCommands->SetFileNameChooser(
                [this](QWidget &window, TFileDialogKind kind, const QString &proposal) {
                    Windows << &window;
                    PdfKinds << (kind == TFileDialogKind::ExportPdf);
                    Proposals << proposal;
                    return Answers.isEmpty() ? QString() : Answers.takeFirst();
                });
    }

    QStringList Answers;
    QList<QWidget *> Windows;
    QList<bool> PdfKinds;
    QStringList Proposals;
};

// What the print preview showed when it opened.
struct TPreviewRecord {
    bool IsPreview = false;
    QString Title;
    int Pages = -1;
    QPageSize::PageSizeId PageSize = QPageSize::Custom;
    QPageLayout::Orientation Orientation = QPageLayout::Landscape;
    QSize Size;
    QStringList Offered; // the texts of the actions its tool bar shows and lets the user press
};

// Queues the handler of the print preview: records it and closes it.
void ExpectPreview(TModalWatcher &watcher, TPreviewRecord &record)
{
    watcher.Expect([&record](QWidget &modal) {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(&modal);
        record.IsPreview = dialog != nullptr;
        record.Title = modal.windowTitle();
        record.Size = modal.size();
        if (!dialog)
            return;
        if (auto *preview = dialog->findChild<QPrintPreviewWidget *>())
            record.Pages = preview->pageCount();
        record.PageSize = dialog->printer()->pageLayout().pageSize().id();
        record.Orientation = dialog->printer()->pageLayout().orientation();
        for (const QToolBar *bar : dialog->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                const QWidget *button = bar->widgetForAction(action);
                if (action->isEnabled() && button && button->isVisible())
                    record.Offered << action->text();
            }
        }
        dialog->reject();
    });
}

} // namespace

class TestPrintCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void commandsWaitForACompletedCalculation();
    void ctrlPShowsThePrintPreviewWhereverTheFocusIs_data();
    void ctrlPShowsThePrintPreviewWhereverTheFocusIs();
    void exportAfterAChangeIsOfTheNewRunInItsFile();
    void staleRunAsksBeforePrinting_data();
    void staleRunAsksBeforePrinting();
    void exportKeepsTheRunsSeparatorWhenTheLocaleChanges();
    void exportAddsTheExtensionAndAsksBeforeReplacing_data();
    void exportAddsTheExtensionAndAsksBeforeReplacing();
    void failedExportIsNamedWithTheReasonAndLeavesNothing_data();
    void failedExportIsNamedWithTheReasonAndLeavesNothing();
    void proposedNameFollowsTheRafterFile_data();
    void proposedNameFollowsTheRafterFile();
    void standardDialogIsFilteredToPdfFiles();
    void proposedNameKeepsTheBytesOfANameThatIsNotUtf8();

private:
    // The path of name in this test's folder.
    QString Path(const QString &name) const { return QDir(folder_->path()).filePath(name); }
    // The files in this test's folder, hidden ones included, by name.
    QStringList Files() const
    {
        return QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> folder_;
};

void TestPrintCommands::init()
{
    // Each test has its own folder for files and for the settings, so no recent list is left from
    // another test or from the user.
    folder_ = FolderWithOwnSettings();
    QVERIFY(folder_);
}

void TestPrintCommands::cleanup()
{
    folder_.reset();
}

void TestPrintCommands::commandsWaitForACompletedCalculation()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    QAction *print = FMorvalet->PrintCommands->ActionPrint;
    QAction *exportPdf = FMorvalet->PrintCommands->ActionExportPdf;
    const auto enabled = [&] { return QList<bool>{ print->isEnabled(), exportPdf->isEnabled() }; };
    QCOMPARE(enabled(), (QList<bool>{ false, false }));

    // Nothing to show: the shortcut and the command do nothing.
    FMorvalet->LEA->setFocus();
    Press(Qt::Key_P, Qt::ControlModifier);
    exportPdf->trigger();
    QCOMPARE(chooser.Proposals.size(), 0);

    // A calculation that ends in a message leaves them disabled.
    Retype(FMorvalet->LEA, QString());
    watcher.ExpectMessageBox();
    Calculate();
    QCOMPARE(watcher.Boxes().size(), 1);
    QCOMPARE(enabled(), (QList<bool>{ false, false }));

    Retype(FMorvalet->LEA, "3");
    Calculate();
    QCOMPARE(enabled(), (QList<bool>{ true, true }));

    // From then on they stay enabled, whatever the next calculation says.
    Retype(FMorvalet->LEA, QString());
    watcher.ExpectMessageBox();
    Calculate();
    QCOMPARE(watcher.Boxes().size(), 2);
    QCOMPARE(enabled(), (QList<bool>{ true, true }));

    // A file's input empties the report, and the run is no longer printed either.
    WriteFile(Path("roof.morvalet"), OpenRafterFile("3"));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    QCOMPARE(enabled(), (QList<bool>{ false, false }));
    exportPdf->trigger();
    QCOMPARE(chooser.Proposals.size(), 0);
    Calculate();
    QCOMPARE(enabled(), (QList<bool>{ true, true }));
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestPrintCommands::ctrlPShowsThePrintPreviewWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("edit") << "LEStrH";
    QTest::newRow("report") << "Report";
    QTest::newRow("grade") << "CBSort";
    QTest::newRow("Файл") << "ButtonFile";
}

void TestPrintCommands::ctrlPShowsThePrintPreviewWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    auto *widget = FMorvalet->findChild<QWidget *>(focus);
    QVERIFY(widget);
    widget->setFocus();
    QCOMPARE(FocusName(), focus);

    TPreviewRecord preview;
    ExpectPreview(watcher, preview);
    Press(Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(watcher.Pending(), 0);
    QVERIFY(preview.IsPreview);
    QCOMPARE(preview.Title, "Печать — Морвалет 1.1");
    QCOMPARE(preview.Pages, 4); // the default input's document
    QCOMPARE(preview.PageSize, QPageSize::A4);
    QCOMPARE(preview.Orientation, QPageLayout::Portrait);
    // The pages are always A4 portrait: no button may offer another layout, while printing and
    // the views of the pages stay.
    for (const char *layoutChoice : { "Portrait", "Landscape", "Page setup" })
        QVERIFY(!preview.Offered.contains(
                QCoreApplication::translate("QPrintPreviewDialog", layoutChoice)));
    for (const char *kept : { "Print", "Next page", "Fit width" }) {
        QVERIFY2(preview.Offered.contains(QCoreApplication::translate("QPrintPreviewDialog", kept)),
                 qPrintable(preview.Offered.join(QStringLiteral(" | "))));
    }
    // Large enough to read a page at any screen scale: three quarters of the screen.
    QCOMPARE(preview.Size, FMorvalet->screen()->availableGeometry().size() * 3 / 4);
    // The keyboard comes back to the window, where it was.
    QTRY_COMPARE(FocusName(), focus);
    QCOMPARE(watcher.Unexpected(), 0);
}

// The document is always of the data on the screen: after a change it is of the run calculated
// on the way, named after the file that run was calculated in.
void TestPrintCommands::exportAfterAChangeIsOfTheNewRunInItsFile()
{
    if (!HasPdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the document");
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    WriteFile(Path("крыша первая.morvalet"), OpenRafterFile("3,25"));
    WriteFile(Path("крыша вторая.morvalet"), OpenRafterFile("2,75"));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("крыша первая.morvalet")));
    Calculate();
    const QStringList before = ReportTexts();

    // Changed after the calculation: the span and the grade; calculated again before the export.
    Retype(FMorvalet->LEA, "4,75");
    FMorvalet->CBSort->setCurrentIndex(2);
    chooser.Answers << Path("после правки.pdf");
    TBoxRecord recalculate;
    ExpectAnswer(watcher, recalculate, "Пересчитать");
    FMorvalet->PrintCommands->ActionExportPdf->trigger();
    QCOMPARE(watcher.Pending(), 0);
    const QStringList report = ReportTexts();
    QCOMPARE(report.size(), 8);
    QVERIFY(report != before);
    QVERIFY(FMorvalet->ReportState->isHidden());

    // Once another file's input replaces the report, its run is exported no more.
    TBoxRecord unsaved;
    ExpectAnswer(watcher, unsaved, "Не сохранять");
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("крыша вторая.morvalet")));
    QVERIFY(!FMorvalet->PrintCommands->ActionExportPdf->isEnabled());
    FMorvalet->PrintCommands->ActionExportPdf->trigger();

    QCOMPARE(chooser.PdfKinds, (QList<bool>{ true }));
    QCOMPARE(chooser.Windows, (QList<QWidget *>{ FMorvalet }));
    // Named after the file the run was calculated in, in its folder.
    QCOMPARE(chooser.Proposals, QStringList(1, Path("крыша первая.pdf")));
    const QString text = PdfText(Path("после правки.pdf"));
    QVERIFY2(text.contains("крыша первая.morvalet"), qPrintable(text));
    QVERIFY2(!text.contains("крыша вторая.morvalet"), qPrintable(text));
    QVERIFY2(text.contains("4,75"), qPrintable(text));
    QVERIFY2(!text.contains("3,25") && !text.contains("2,75"), qPrintable(text));
    for (const QString &line : report)
        QVERIFY2(text.contains(line), qPrintable(line + "\n" + text));
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestPrintCommands::staleRunAsksBeforePrinting_data()
{
    QTest::addColumn<bool>("exportPdf");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("answer");      // the key that answers the question, or 0 for a click
    QTest::addColumn<QString>("button");  // the button clicked
    QTest::addColumn<QString>("message"); // what the new run ends in, if not a report
    QTest::addColumn<bool>("prints");
    const QStringList span = { "LEA" };
    const QStringList section = { "LEStrB", "LEStrH" };
    const QString missing = "Укажите длину пролета А.";
    const QString error = "Floating point division by zero.";
    for (const bool exportPdf : { false, true }) {
        const char *command = exportPdf ? "export" : "print";
        QTest::addRow("%s, current run", command)
                << exportPdf << QStringList() << QStringList() << 0 << ""
                << "" << true;
        QTest::addRow("%s, Отмена", command)
                << exportPdf << span << QStringList{ "4,25" } << 0 << "Отмена"
                << "" << false;
        QTest::addRow("%s, Escape", command)
                << exportPdf << span << QStringList{ "4,25" } << int(Qt::Key_Escape) << ""
                << "" << false;
        QTest::addRow("%s, Пересчитать, run completes", command)
                << exportPdf << span << QStringList{ "4,25" } << 0 << "Пересчитать"
                << "" << true;
        QTest::addRow("%s, Enter, run completes", command)
                << exportPdf << span << QStringList{ "4,25" } << int(Qt::Key_Return) << ""
                << "" << true;
        QTest::addRow("%s, Пересчитать, missing text", command)
                << exportPdf << span << QStringList{ "" } << 0 << "Пересчитать" << missing << false;
        QTest::addRow("%s, Пересчитать, arithmetic error", command)
                << exportPdf << section << QStringList{ "1", "2" } << 0 << "Пересчитать" << error
                << false;
    }
}

// While the report is stale, the commands ask first; "Пересчитать" (the default) runs what
// "Расчет" runs, and only a completed run is printed. A current run prints without a question.
void TestPrintCommands::staleRunAsksBeforePrinting()
{
    QFETCH(bool, exportPdf);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, typed);
    QFETCH(int, answer);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(bool, prints);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    Calculate();
    const std::string calculatedSpan = FMorvalet->LastRun()->Input.TextA;
    const QString report = FMorvalet->Report->toHtml();
    for (int i = 0; i < fields.size(); ++i)
        Retype(FMorvalet->findChild<QLineEdit *>(fields[i]), typed[i]);
    const bool stale = !fields.isEmpty();
    QCOMPARE(FMorvalet->ReportState->isVisible(), stale);

    TBoxRecord question;
    if (stale) {
        watcher.Expect([&](QWidget &modal) {
            question = TModalWatcher::Record(modal);
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box)
                return;
            if (answer) {
                QTest::keyClick(box, Qt::Key(answer));
                return;
            }
            for (QAbstractButton *choice : box->buttons())
                if (choice->text() == button)
                    QTest::mouseClick(choice, Qt::LeftButton);
        });
    }
    if (!message.isEmpty())
        watcher.ExpectMessageBox();
    TPreviewRecord preview;
    if (prints && !exportPdf)
        ExpectPreview(watcher, preview);
    chooser.Answers << Path("расчет.pdf");
    // As the user gives the commands: Ctrl+P where the focus is, the export from the menu.
    if (exportPdf)
        FMorvalet->PrintCommands->ActionExportPdf->trigger();
    else
        Press(Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(watcher.Unexpected(), 0);
    if (stale) {
        QCOMPARE(question.Caption, "Морвалет 1.1");
        QCOMPARE(question.Text, "Данные изменены после расчета. Пересчитать перед печатью?");
        QCOMPARE(question.Buttons, (QStringList{ "Пересчитать", "Отмена" }));
    }
    if (!message.isEmpty()) {
        QCOMPARE(watcher.Boxes().size(), 1);
        QCOMPARE(watcher.Boxes().front().Text, message);
    }

    // The run printed is the one the report shows, calculated on the way where it was stale.
    const std::string shownSpan = FMorvalet->LastRun()->Input.TextA;
    const bool calculated = prints && stale;
    QCOMPARE(shownSpan, calculated ? std::string("4,25") : calculatedSpan);
    QCOMPARE(FMorvalet->ReportState->isVisible(), stale && !calculated);
    if (!calculated)
        QCOMPARE(FMorvalet->Report->toPlainText(),
                 QTextDocumentFragment::fromHtml(report).toPlainText());
    QCOMPARE(chooser.Proposals.size(), exportPdf && prints ? 1 : 0);
    QCOMPARE(preview.IsPreview, !exportPdf && prints);
    QCOMPARE(QFile::exists(Path("расчет.pdf")), exportPdf && prints);
    if (exportPdf && prints && HasPdfToText()) {
        const QString text = PdfText(Path("расчет.pdf"));
        QVERIFY2(text.contains(calculated ? "4,25" : "3 м"), qPrintable(text));
        QVERIFY2(!calculated || !text.contains("3 м"), qPrintable(text));
    }
    // A missing text puts the focus into its field, as after "Расчет".
    if (message.startsWith("Укажите"))
        QTRY_COMPARE(FocusName(), QString("LEA"));
}

void TestPrintCommands::exportKeepsTheRunsSeparatorWhenTheLocaleChanges()
{
    if (!HasPdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the document");
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    Calculate();
    const QStringList report = ReportTexts();
    QVERIFY(report.contains("Максимальный момент 241,7 кг*м. Несущая способность 195,0 кг*м."));

    // The regional settings change after the run: its document still writes its own comma.
    QLocale::setDefault(QLocale::c());
    chooser.Answers << Path("расчет.pdf");
    QVERIFY(FMorvalet->PrintCommands->ExportPdf());
    const QString text = PdfText(Path("расчет.pdf"));
    for (const QString &line : report)
        QVERIFY2(text.contains(line), qPrintable(line + "\n" + text));
    QVERIFY2(text.contains("Итого") && text.contains("180,94") && text.contains("276,18"),
             qPrintable(text));
    QVERIFY2(text.contains("kmod = 0,8"), qPrintable(text));
    QVERIFY2(!text.contains("180.94") && !text.contains("241.7"), qPrintable(text));
    // The diagrams' labels too.
    QVERIFY2(text.contains("3,4641 м по скату"), qPrintable(text));
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestPrintCommands::exportAddsTheExtensionAndAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");    // the dialog's answer; empty: cancelled
    QTest::addColumn<QString>("existing"); // a file there before, or none
    QTest::addColumn<QString>("answer");   // to the question whether to replace it, or none asked
    QTest::addColumn<QString>("written");  // the file written, or none
    QTest::newRow("cancelled") << "" << QString() << QString() << QString();
    QTest::newRow("no extension") << "doc" << QString() << QString() << "doc.pdf";
    QTest::newRow("another extension") << "doc.txt" << QString() << QString() << "doc.txt.pdf";
    QTest::newRow("the extension in capitals") << "DOC.PDF" << QString() << QString() << "DOC.PDF";
    // The dialog confirmed the name as typed: replacing it is the dialog's question, not ours.
    QTest::newRow("typed name exists") << "doc.pdf"
                                       << "doc.pdf" << QString() << "doc.pdf";
    QTest::newRow("name with the extension exists, replaced") << "doc"
                                                              << "doc.pdf"
                                                              << "Заменить"
                                                              << "doc.pdf";
    QTest::newRow("name with the extension exists, kept") << "doc"
                                                          << "doc.pdf"
                                                          << "Отмена" << QString();
    QTest::newRow("name with the extension exists, Escape") << "doc"
                                                            << "doc.pdf"
                                                            << "" << QString();
}

void TestPrintCommands::exportAddsTheExtensionAndAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    Calculate();
    const QByteArray before = "не PDF";
    if (!existing.isEmpty())
        WriteFile(Path(existing), before);
    TBoxRecord question;
    if (!answer.isNull())
        ExpectAnswer(watcher, question, answer);
    if (!typed.isEmpty())
        chooser.Answers << Path(typed);

    QCOMPARE(FMorvalet->PrintCommands->ExportPdf(), !written.isEmpty());

    QCOMPARE(watcher.Pending(), 0);
    if (!answer.isNull()) {
        QCOMPARE(question.Caption, "Морвалет 1.1");
        QCOMPARE(question.Text, "Файл «doc.pdf» уже существует. Заменить его?");
        QCOMPARE(question.Buttons, (QStringList{ "Заменить", "Отмена" }));
        QCOMPARE(question.Icon, QMessageBox::Warning);
    }
    if (!existing.isEmpty() && written.isEmpty())
        QCOMPARE(ReadFile(Path(existing)), before);
    if (!written.isEmpty())
        QVERIFY(ReadFile(Path(written)).startsWith("%PDF-"));
    QStringList expectedFiles;
    if (!written.isEmpty())
        expectedFiles << written;
    if (!existing.isEmpty() && existing != written)
        expectedFiles << existing;
    expectedFiles.sort();
    QCOMPARE(Files(), expectedFiles);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestPrintCommands::failedExportIsNamedWithTheReasonAndLeavesNothing_data()
{
    QTest::addColumn<QString>("target");
    // Neither can be written, not even by root.
    QTest::newRow("missing folder") << "missing/out.pdf";
    QTest::newRow("a file for a folder") << "roof.morvalet/out.pdf";
}

void TestPrintCommands::failedExportIsNamedWithTheReasonAndLeavesNothing()
{
    QFETCH(QString, target);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    WriteFile(Path("roof.morvalet"), OpenRafterFile("3"));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    Calculate();
    const QString report = FMorvalet->Report->toHtml();
    const QString title = FMorvalet->windowTitle();

    chooser.Answers << Path(target);
    watcher.ExpectMessageBox();
    QVERIFY(!FMorvalet->PrintCommands->ExportPdf());

    QCOMPARE(watcher.Boxes().size(), 1);
    const TBoxRecord &box = watcher.Boxes().front();
    QCOMPARE(box.Caption, "Морвалет 1.1");
    const QStringList lines = box.Text.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.front(), "Не удалось экспортировать документ «out.pdf».");
    // The reason is a sentence of its own.
    QVERIFY2(lines.back().size() > 1 && lines.back().endsWith('.'), qPrintable(box.Text));
    QCOMPARE(box.Icon, QMessageBox::Warning);
    QCOMPARE(box.Buttons, QStringList{ "OK" });
    QCOMPARE(box.TextFormat, Qt::PlainText);
    QCOMPARE(Files(), QStringList{ "roof.morvalet" });
    QCOMPARE(ReadFile(Path("roof.morvalet")), OpenRafterFile("3"));
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    QCOMPARE(FMorvalet->windowTitle(), title);
    QCOMPARE(FMorvalet->OpenRafterFile->FilePath(), Path("roof.morvalet"));
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestPrintCommands::proposedNameFollowsTheRafterFile_data()
{
    QTest::addColumn<QString>("rafterFile");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("none") << "" << QDir::home().filePath("Расчет стропила.pdf");
    QTest::newRow("rafter file") << "/дом/крыша.morvalet"
                                 << "/дом/крыша.pdf";
    QTest::newRow("in capitals") << "/home/ROOF.MORVALET"
                                 << "/home/ROOF.pdf";
    QTest::newRow("points in the name") << "/a.b/roof.v2.morvalet"
                                        << "/a.b/roof.v2.pdf";
    // A file opened from the command line may be named anyhow.
    QTest::newRow("another extension") << "/home/roof.json"
                                       << "/home/roof.json.pdf";
}

void TestPrintCommands::proposedNameFollowsTheRafterFile()
{
    QFETCH(QString, rafterFile);
    QFETCH(QString, proposed);
    QCOMPARE(ProposedPdfName(rafterFile), proposed);
}

void TestPrintCommands::standardDialogIsFilteredToPdfFiles()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    WriteFile(Path("roof.morvalet"), OpenRafterFile("3"));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    Calculate();

    QString title;
    QStringList filters;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::Directory;
    QString suffix;
    QString proposedFolder;
    QString proposedName;
    bool nameTyped = false;
    watcher.Expect([&](QWidget &modal) {
        auto *dialog = qobject_cast<QFileDialog *>(&modal);
        if (!dialog)
            return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        acceptMode = dialog->acceptMode();
        fileMode = dialog->fileMode();
        suffix = dialog->defaultSuffix();
        proposedFolder = dialog->directory().absolutePath();
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        if (!name)
            return;
        proposedName = name->text();
        nameTyped = true;
        // Typed without the extension, which the dialog adds.
        name->setText(Path("документ"));
        static_cast<QDialog *>(dialog)->accept();
    });
    FMorvalet->LEA->setFocus();
    FMorvalet->PrintCommands->ActionExportPdf->trigger();

    QCOMPARE(watcher.Pending(), 0);
    QVERIFY(nameTyped);
    QCOMPARE(title, "Экспорт в PDF");
    QCOMPARE(filters, QStringList{ "Документы PDF (*.pdf)" });
    QCOMPARE(acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(fileMode, QFileDialog::AnyFile);
    QCOMPARE(suffix, "pdf");
    QCOMPARE(proposedFolder, folder_->path());
    QCOMPARE(proposedName, "roof.pdf");
    QVERIFY(ReadFile(Path("документ.pdf")).startsWith("%PDF-"));
    QCOMPARE(watcher.Unexpected(), 0);
}

// A rafter file whose name is not UTF-8 (opened from the command line) shows its bad bytes as
// U+FFFD; the PDF proposed and accepted as it stands is written under the rafter file's own bytes.
void TestPrintCommands::proposedNameKeepsTheBytesOfANameThatIsNotUtf8()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    const QByteArray folder = QFile::encodeName(folder_->path());
    const QByteArray rafterFile = folder + "/крыша-\xff\xfe.morvalet";
    std::ofstream(rafterFile.toStdString(), std::ios::binary)
            << FormatRafterFile(TRafterFile{ DefaultInput(','), ',' });
    FMorvalet->OpenRafterFile->OpenSystemPath(rafterFile);
    Calculate();
    FMorvalet->PrintCommands->SetFileNameChooser(
            [&chooser](QWidget &, TFileDialogKind, const QString &proposal) {
                chooser.Proposals << proposal;
                return proposal;
            });
    QVERIFY(FMorvalet->PrintCommands->ExportPdf());
    QCOMPARE(chooser.Proposals.size(), 1);
    QVERIFY(chooser.Proposals.front().contains(QChar(0xFFFD)));
    std::ifstream written(folder.toStdString() + "/крыша-\xff\xfe.pdf", std::ios::binary);
    char start[5] = {};
    written.read(start, 5);
    QCOMPARE(QByteArray(start, 5), QByteArray("%PDF-"));
    QCOMPARE(watcher.Unexpected(), 0);
}

QTEST_MAIN(TestPrintCommands)
#include "PrintCommandsTest.moc"
