#include "TestSupport.h"

#include "ui/OpenRafterFile.h"
#include "ui/UDiagrams.h"
#include "ui/UMain.h"
#include "ui/UProject.h"

#include "rafterfile/RafterFormat.h"
#include "tests/calc/DefaultInput.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <functional>
#include <memory>

// The window "Сведения об объекте" as the user meets it: opened from the "Файл" menu, typed into
// and closed with keys, and what its details then mean for the open file, the title, saving and
// the record of a run.

// How details are printed when a comparison fails; beside the type, where the comparison finds it.
static char *toString(const TProjectDetails &details)
{
    const std::string shown = "[" + details.Object + " | " + details.Address + " | "
            + details.Customer + " | " + details.Author + "]";
    return qstrdup(shown.c_str());
}

namespace {

// Types text into the widget that has the focus, a key for each character, as a keyboard that has
// the letters types them (QTest::keyClicks passes only Latin-1). A character beyond U+FFFF is one
// key too.
void Type(const QString &text)
{
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text.at(at).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                            text.mid(at, length), Qt::NoModifier);
        at += length;
    }
}

// What the window showed when it opened.
struct TShownWindow {
    bool Opened = false;
    QString Title;
    QString Focus;
    QStringList Texts; // the four edits' texts, top to bottom
};

// Runs keys in the project's window once it is active, after recording what it shows, and waits
// for the main window to be active again. The window opens through open.
TShownWindow InProjectWindow(TModalWatcher &watcher, const std::function<void()> &keys,
                             const std::function<void()> &open)
{
    TShownWindow shown;
    watcher.Expect([&shown, &keys](QWidget &window) {
        // The main window is the window's transient parent and counts as its activation.
        if (!QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }))
            return;
        auto *project = qobject_cast<TFProject *>(&window);
        if (!project)
            return;
        shown.Opened = true;
        shown.Title = window.windowTitle();
        shown.Focus = FocusName();
        for (const QLineEdit *edit : { project->EditObject, project->EditAddress,
                                       project->EditCustomer, project->EditAuthor })
            shown.Texts << edit->text();
        keys();
    });
    open();
    if (!QTest::qWaitFor([] { return QApplication::activeWindow() == FMorvalet; }))
        qWarning("The main window did not become active again");
    return shown;
}

// The same, opened with the menu's command.
TShownWindow InProjectWindow(TModalWatcher &watcher, const std::function<void()> &keys)
{
    return InProjectWindow(watcher, keys, [] { FMorvalet->ActionProject->trigger(); });
}

// Types each detail that is not empty over its edit's text, going from edit to edit with Tab, and
// takes them with Enter; an empty detail leaves its edit as it was.
void TypeDetails(TModalWatcher &watcher, const TProjectDetails &details)
{
    InProjectWindow(watcher, [&details] {
        for (const std::string *text :
             { &details.Object, &details.Address, &details.Customer, &details.Author }) {
            if (!text->empty()) {
                Press(Qt::Key_A, Qt::ControlModifier);
                Type(QString::fromStdString(*text));
            }
            Press(Qt::Key_Tab);
        }
        Press(Qt::Key_Return);
    });
}

QByteArray RafterFileContent(const TProjectDetails &details)
{
    return QByteArray::fromStdString(
            FormatRafterFile(TRafterFile{ DefaultInput(','), ',', details }));
}

// The title as the window system shows it, the marker put in.
QString ShownTitle()
{
    return FMorvalet->windowHandle()->title();
}

const TProjectDetails kRoofDetails = { "Жилой дом", "", "ООО \"Кровля\"", "" };

} // namespace

class TestUProject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void menuOpensTheDetailsAndOkTakesWhatWasTyped();
    void cancelEscapeOrNoChangeLeaveEverything_data();
    void cancelEscapeOrNoChangeLeaveEverything();
    void okWithNoChangeKeepsEveryCharacter();
    void detailsAreSavedReopenedAndAskedAbout();
    void runKeepsTheDetailsAsTheyStood();
    void changedDetailsAreCalculatedBeforePrinting_data();
    void changedDetailsAreCalculatedBeforePrinting();

private:
    QString Path(const QString &name) const { return QDir(folder_->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> folder_;
};

void TestUProject::init()
{
    folder_ = FolderWithOwnSettings();
    QVERIFY(folder_);
}

void TestUProject::cleanup()
{
    folder_.reset();
}

void TestUProject::menuOpensTheDetailsAndOkTakesWhatWasTyped()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    WriteFile(Path("roof.morvalet"), RafterFileContent(kRoofDetails));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    QCOMPARE(ShownTitle(), "roof.morvalet — Морвалет 1.1");

    // Space on "Файл", then down past the three file commands to the fourth.
    FMorvalet->ButtonFile->setFocus();
    bool menuShown = false;
    const TShownWindow shown = InProjectWindow(
            watcher,
            [] {
                // The first edit's text is selected, as a dialog's first edit's is.
                Press(Qt::Key_End);
                Type(" на Лесной");
                Press(Qt::Key_Tab);
                Type("ул. Лесная, 5");
                Press(Qt::Key_Tab);
                Press(Qt::Key_Tab);
                Type("Иванов И. И.");
                Press(Qt::Key_Return);
            },
            [&menuShown] {
                QTimer::singleShot(0, FMorvalet, [&menuShown] {
                    QWidget *popup = QApplication::activePopupWidget();
                    menuShown = popup == FMorvalet->MenuFile;
                    if (!menuShown)
                        return;
                    for (int step = 0; step < 4; ++step)
                        QTest::keyClick(popup, Qt::Key_Down);
                    QTest::keyClick(popup, Qt::Key_Return);
                });
                QTest::keyClick(FMorvalet->ButtonFile, Qt::Key_Space);
            });

    QVERIFY(menuShown);
    QVERIFY(shown.Opened);
    QCOMPARE(shown.Title, "Сведения об объекте");
    QCOMPARE(shown.Focus, "EditObject");
    QCOMPARE(shown.Texts, (QStringList{ "Жилой дом", "", "ООО \"Кровля\"", "" }));
    QCOMPARE(FMorvalet->OpenRafterFile->Project(),
             (TProjectDetails{ "Жилой дом на Лесной", "ул. Лесная, 5", "ООО \"Кровля\"",
                               "Иванов И. И." }));
    // A change of the details is a change of the file, as a changed text is.
    QVERIFY(FMorvalet->OpenRafterFile->IsModified());
    QCOMPARE(ShownTitle(), "roof.morvalet* — Морвалет 1.1");
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(), "ButtonFile", 2000);
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUProject::cancelEscapeOrNoChangeLeaveEverything_data()
{
    // Typed at the end of the first edit, then the keys pressed; the last of them where the focus
    // is then.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("lastKeyOn");
    QTest::newRow("Escape") << "Дом" << QList<int>{ Qt::Key_Escape } << "EditObject";
    QTest::newRow("Enter on Отмена")
            << "Дом" << QList<int>{ Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab,
                                    Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return }
            << "ButtonCancel";
    QTest::newRow("Space on Отмена")
            << "Дом" << QList<int>{ Qt::Key_Backtab, Qt::Key_Space } << "ButtonCancel";
    QTest::newRow("ОК with nothing typed") << "" << QList<int>{ Qt::Key_Return } << "EditObject";
    QTest::newRow("ОК with the typed taken back")
            << "ж" << QList<int>{ Qt::Key_Backspace, Qt::Key_Return } << "EditObject";
}

// Details that start with U+FEFF or hold separators reach the edits whole: ОК with no change
// changes nothing, and saving writes the file's bytes back.
void TestUProject::okWithNoChangeKeepsEveryCharacter()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    const TProjectDetails details = { "\uFEFFЖилой дом", "line\u2028sep", "\u202E\uFEFF",
                                      "\uFEFF" };
    const QByteArray content = RafterFileContent(details);
    WriteFile(Path("roof.morvalet"), content);
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    const TShownWindow shown = InProjectWindow(watcher, [] { Press(Qt::Key_Return); });
    QVERIFY(shown.Opened);
    QCOMPARE(shown.Texts,
             QStringList({ QStringLiteral("\uFEFFЖилой дом"), QStringLiteral("line\u2028sep"),
                           QStringLiteral("\u202E\uFEFF"), QStringLiteral("\uFEFF") }));
    QCOMPARE(FMorvalet->OpenRafterFile->Project(), details);
    QVERIFY(!FMorvalet->OpenRafterFile->IsModified());
    QCOMPARE(ShownTitle(), "roof.morvalet — Морвалет 1.1");
    QVERIFY(FMorvalet->OpenRafterFile->Save());
    QCOMPARE(ReadFile(Path("roof.morvalet")), content);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUProject::cancelEscapeOrNoChangeLeaveEverything()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, lastKeyOn);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    WriteFile(Path("roof.morvalet"), RafterFileContent(kRoofDetails));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    Calculate();
    QVERIFY(FMorvalet->LastRun());

    QString focusBeforeLastKey;
    const TShownWindow shown = InProjectWindow(watcher, [&] {
        Press(Qt::Key_End);
        Type(typed);
        for (const int key : keys) {
            focusBeforeLastKey = FocusName();
            Press(Qt::Key(key));
        }
    });

    QVERIFY(shown.Opened);
    QCOMPARE(focusBeforeLastKey, lastKeyOn);
    QCOMPARE(FMorvalet->OpenRafterFile->Project(), kRoofDetails);
    QVERIFY(!FMorvalet->OpenRafterFile->IsModified());
    QCOMPARE(ShownTitle(), "roof.morvalet — Морвалет 1.1");
    QCOMPARE(FMorvalet->LastRun()->Project, kRoofDetails);
    QVERIFY(FMorvalet->ReportState->isHidden());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUProject::detailsAreSavedReopenedAndAskedAbout()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QStringList answers{ Path("roof.morvalet") };
    FMorvalet->OpenRafterFile->SetFileNameChooser(
            [&answers](QWidget &, TFileDialogKind, const QString &) {
                return answers.isEmpty() ? QString() : answers.takeFirst();
            });
    // Quotes, a backslash, a line's worth of Cyrillic and a character beyond U+FFFF; one empty.
    const TProjectDetails typed = { "Дом \"У\\озера\"", "д. Сосны, ул. Лесная, 5", "",
                                    "Иванов \U0001F3E0" };

    // Without an open file the details wait for the first save.
    TypeDetails(watcher, typed);
    QCOMPARE(FMorvalet->OpenRafterFile->Project(), typed);
    QCOMPARE(ShownTitle(), "Морвалет 1.1");
    FMorvalet->Report->setFocus();
    Press(Qt::Key_S, Qt::ControlModifier);
    const TRafterFileReading saved = ParseRafterFile(ReadFile(Path("roof.morvalet")).toStdString());
    QVERIFY2(saved.Accepted, saved.Refusal.c_str());
    QCOMPARE(saved.File.Project, typed);
    QCOMPARE(ShownTitle(), "roof.morvalet — Морвалет 1.1");

    // Another file without details clears them; the first brings them back and the window shows
    // them.
    WriteFile(Path("plain.morvalet"), RafterFileContent({}));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("plain.morvalet")));
    QCOMPARE(FMorvalet->OpenRafterFile->Project(), TProjectDetails{});
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    QCOMPARE(FMorvalet->OpenRafterFile->Project(), typed);
    const TShownWindow shown = InProjectWindow(watcher, [] { Press(Qt::Key_Escape); });
    QCOMPARE(shown.Texts,
             (QStringList{ "Дом \"У\\озера\"", "д. Сосны, ул. Лесная, 5", "",
                           "Иванов \U0001F3E0" }));

    // Changed details are unsaved changes: opening another file asks first, and "Не сохранять"
    // leaves the file as it was.
    TypeDetails(watcher, { "", "", "ЧУП «Стропила»", "" });
    QCOMPARE(FMorvalet->OpenRafterFile->Project(),
             (TProjectDetails{ typed.Object, typed.Address, "ЧУП «Стропила»", typed.Author }));
    QCOMPARE(ShownTitle(), "roof.morvalet* — Морвалет 1.1");
    TBoxRecord question;
    ExpectAnswer(watcher, question, "Не сохранять");
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("plain.morvalet")));
    QCOMPARE(question.Text, "Сохранить изменения в файле «roof.morvalet»?");
    QCOMPARE(FMorvalet->OpenRafterFile->Project(), TProjectDetails{});
    QCOMPARE(ParseRafterFile(ReadFile(Path("roof.morvalet")).toStdString()).File.Project, typed);

    // Saved under another name, they are in the new file; the file without details stays so.
    TypeDetails(watcher, { "Баня", "", "", "" });
    answers << Path("bath.morvalet");
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ParseRafterFile(ReadFile(Path("bath.morvalet")).toStdString()).File.Project,
             (TProjectDetails{ "Баня", "", "", "" }));
    QCOMPARE(ReadFile(Path("plain.morvalet")), RafterFileContent({}));
    QCOMPARE(ShownTitle(), "bath.morvalet — Морвалет 1.1");
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUProject::runKeepsTheDetailsAsTheyStood()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TypeDetails(watcher, kRoofDetails);
    Calculate();
    QVERIFY(FMorvalet->LastRun());
    QCOMPARE(FMorvalet->LastRun()->Project, kRoofDetails);
    FMorvalet->ButtonDiagrams->click();
    QVERIFY(FMorvalet->DiagramsWindow());
    QTRY_VERIFY(FMorvalet->DiagramsWindow()->isVisible());
    FMorvalet->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FMorvalet));

    // New details reach the document only with the next run: until then the report says its
    // data changed. The diagrams do not show the details and stay current.
    const TProjectDetails later = { "Жилой дом", "ул. Лесная, 5", "ООО \"Кровля\"", "" };
    InProjectWindow(watcher, [] {
        Press(Qt::Key_Tab);
        Type("ул. Лесная, 5");
        Press(Qt::Key_Return);
    });
    QCOMPARE(FMorvalet->OpenRafterFile->Project(), later);
    QCOMPARE(FMorvalet->LastRun()->Project, kRoofDetails);
    QVERIFY(FMorvalet->ReportState->isVisible());
    QVERIFY(FMorvalet->DiagramsWindow()->StaleNote->isHidden());

    Calculate();
    QCOMPARE(FMorvalet->LastRun()->Project, later);
    QVERIFY(FMorvalet->ReportState->isHidden());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUProject::changedDetailsAreCalculatedBeforePrinting_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Пересчитать") << "Пересчитать";
    QTest::newRow("Отмена") << "Отмена";
}

// Details changed after the run make it stale for printing as a changed text does: the document
// gets them only through a new run.
void TestUProject::changedDetailsAreCalculatedBeforePrinting()
{
    QFETCH(QString, answer);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    TypeDetails(watcher, kRoofDetails);
    QVERIFY(FMorvalet->ReportState->isVisible());

    TBoxRecord question;
    ExpectAnswer(watcher, question, answer);
    QString preview;
    if (answer == "Пересчитать")
        watcher.Expect([&preview](QWidget &modal) { preview = modal.windowTitle(); });
    Press(Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(question.Text, "Данные изменены после расчета. Пересчитать перед печатью?");
    const bool calculated = answer == "Пересчитать";
    QCOMPARE(preview, calculated ? QString("Печать — Морвалет 1.1") : QString());
    QCOMPARE(FMorvalet->LastRun()->Project, calculated ? kRoofDetails : TProjectDetails());
    QCOMPARE(FMorvalet->ReportState->isVisible(), !calculated);
    QCOMPARE(watcher.Unexpected(), 0);
}

QTEST_MAIN(TestUProject)
#include "UProjectTest.moc"
