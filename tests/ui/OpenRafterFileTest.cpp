/*
 * Drives the main window through its file commands and compares what it then shows with constants
 * or with files parsed again from disk. A typical test starts a program under a chosen locale,
 * writes files into its own folder, queues the answers for the dialogs, presses the keys and then
 * looks at the edits, title, report and recent list. The window is reached through the global
 * FMorvalet, so a program has to be running before a helper that reads the window is called.
 * Answers to message boxes and dialogs are queued before the action that opens them. The locale
 * matters because its decimal separator decides which texts are rewritten on opening.
 */
#include "TestSupport.h"

#include "ui/ExactText.h"
#include "ui/LabeledEdit.h"
#include "ui/OpenRafterFile.h"
#include "ui/UMain.h"

#include "rafterfile/RafterFormat.h"
#include "tests/calc/DefaultInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <QWindow>

#include <memory>
#include <sys/stat.h>

// The window's rafter file through its commands, as the user meets them: shortcuts pressed where
// the focus is, the "Файл" menu, the question on closing, drops, and what each leaves in the
// window, its title and on disk. The file dialogs are replaced by a chooser that answers with
// names given in advance, except where the standard dialog itself is checked.

Q_DECLARE_METATYPE(TFileDialogKind)

namespace {

// A file's input written out: the fourteen texts in the order of TInputField, the mode, the grade.
struct TInputTexts {
    // Indexed by TInputField, so ToInput() needs kInputFieldCount entries here. ReadSaved() puts a
    // single text in instead when a file is refused, and that compares unequal to a full list.
    QStringList Texts;
    bool GivenLoads = false;
    QString Grade;
};

// QCOMPARE needs this operator. The texts are compared as strings, not as numbers, so "4,5" and
// "4.5" differ, and so do "4,5" and "4,50".
bool operator==(const TInputTexts &left, const TInputTexts &right)
{
    return left.Texts == right.Texts && left.GivenLoads == right.GivenLoads
            && left.Grade == right.Grade;
}

} // namespace

// The macro specialises a template of Qt's global namespace, so it has to stand outside the
// unnamed namespace, which is closed above and opened again below. Without it the type could not
// be a column of test data.
Q_DECLARE_METATYPE(TInputTexts)

namespace {

// A failed QCOMPARE finds this overload by argument-dependent lookup and frees the result with
// delete[]. That is why the text is copied with qstrdup() and not returned from a temporary.
char *toString(const TInputTexts &input)
{
    // This form of arg() fills all the places in one pass, so a text that itself contains "%2" is
    // not taken for a place to fill.
    const QString shown = QStringLiteral("[%1] %2 grade %3")
                                  .arg(input.Texts.join(" | "),
                                       input.GivenLoads ? "given loads" : "computed loads",
                                       input.Grade);
    return qstrdup(shown.toUtf8().constData());
}

// The edits in the order of TInputField.
QList<TLabeledEdit *> EditsByField()
{
    // The pairing with TInputField is by position alone: Shown() fills its list in this order,
    // while ToInput() and FromInput() cast an index to the enum. An edit out of place here would
    // compare one field with another. The list is built at each call because the pointers hold
    // only while the current program's window exists.
    return { FMorvalet->LEA,       FMorvalet->LEB,       FMorvalet->LEUgol, FMorvalet->LEStrB,
             FMorvalet->LEStrH,    FMorvalet->LEStrStep, FMorvalet->LEObrB, FMorvalet->LEObrH,
             FMorvalet->LEObrStep, FMorvalet->LEPokr,    FMorvalet->LESnow, FMorvalet->LEYf,
             FMorvalet->LEqr,      FMorvalet->LEqn };
}

// What the window shows, read from its controls.
TInputTexts Shown()
{
    // The texts are taken raw, without trimming or parsing, so spaces typed around a number show
    // up in a comparison.
    TInputTexts shown;
    for (const TLabeledEdit *edit : EditsByField())
        shown.Texts << edit->text();
    shown.GivenLoads = FMorvalet->CB1->isChecked();
    shown.Grade = FMorvalet->CBSort->currentText();
    return shown;
}

// Copies the texts as they stand and rewrites no separator. FieldText() gives access to the field
// itself, so assigning to its result fills the input. A list shorter than kInputFieldCount would
// fail in at().
TRafterInput ToInput(const TInputTexts &texts)
{
    TRafterInput input;
    for (int index = 0; index < kInputFieldCount; ++index)
        FieldText(input, static_cast<TInputField>(index)) = texts.Texts.at(index).toStdString();
    input.UseGivenLoads = texts.GivenLoads;
    input.GradeText = texts.Grade.toStdString();
    return input;
}

// The reverse of ToInput(). The fourteen texts go through ExactText() because
// QString::fromStdString() drops a leading byte order mark, and a field holding U+FEFF and then 3
// has to be compared with the mark in place.
TInputTexts FromInput(const TRafterInput &input)
{
    TInputTexts texts;
    for (int index = 0; index < kInputFieldCount; ++index)
        texts.Texts << ExactText(FieldText(input, static_cast<TInputField>(index)));
    texts.GivenLoads = input.UseGivenLoads;
    texts.Grade = QString::fromStdString(input.GradeText);
    return texts;
}

// A roof saved under a decimal comma. Besides numbers it holds "12a", which is no number, and
// "1.5", which is none with a comma: opening under a decimal point rewrites only the numbers.
const TInputTexts kCommaRoof = {
    { "4,5", "2", "35", "60", "180", "900", "100", "25", "300", "12", "180", "1,4", "12a", "1.5" },
    false,
    "3",
};
// The same roof as it shows under a decimal point.
const TInputTexts kCommaRoofUnderPoint = {
    { "4.5", "2", "35", "60", "180", "900", "100", "25", "300", "12", "180", "1.4", "12a", "1.5" },
    false,
    "3",
};
// A roof in the given-loads mode, saved under a decimal point, that calculates.
const TInputTexts kPointGivenLoads = {
    { "4.2", "3.1", "35", "100", "225", "1200", "100", "32", "350", "10", "120", "1,6", "380",
      "260" },
    true,
    "1",
};
// Opened under a decimal comma, "4.2" and "3.1" are rewritten. "1,6" is no number under the file's
// decimal point, so it stays as it is, although it looks like one in the new locale.
const TInputTexts kPointGivenLoadsUnderComma = {
    { "4,2", "3,1", "35", "100", "225", "1200", "100", "32", "350", "10", "120", "1,6", "380",
      "260" },
    true,
    "1",
};

// The window's input at start, with the snow factor written with separator.
TInputTexts InitialTexts(QChar separator)
{
    // The snow factor is the one text here with a fraction, so it alone depends on the locale:
    // "1,6" for a comma and "1.6" for a point. The other thirteen are whole numbers.
    return { { "3", "2", "30", "50", "150", "1200", "100", "32", "350", "10", "120",
               QString("1") + separator + "6", "200", "130" },
             false,
             "2" };
}

// The separator has to be the one the texts were written with, since ToInput() does not convert
// them. kCommaRoof with '.' would describe a file whose "4,5" is no number.
QByteArray RafterFileContent(const TInputTexts &texts, char separator)
{
    return QByteArray::fromStdString(FormatRafterFile(TRafterFile{ ToInput(texts), separator }));
}

// What a saved file holds, or a note why it cannot be read.
struct TSavedFile {
    TInputTexts Input;
    char Separator = 0;
};

// On a refusal the parser's reason becomes the only text, so a failing comparison of Input prints
// why the file could not be read. Separator is then 0, which matches neither ',' nor '.'.
TSavedFile ReadSaved(const QString &path)
{
    const TRafterFileReading reading = ParseRafterFile(ReadFile(path).toStdString());
    if (!reading.Accepted)
        return { { { QString::fromStdString(reading.Refusal) }, false, "" }, 0 };
    return { FromInput(reading.File.Input), reading.File.DecimalSeparator };
}

// The title as the window system shows it, the marker put in.
QString ShownTitle()
{
    // windowTitle() would return the text with Qt's "[*]" place holder still in it, whereas the
    // QWindow has it replaced by an asterisk or by nothing. windowHandle() is null until the
    // widget has a native window, so this needs a window that has been shown.
    return FMorvalet->windowHandle()->title();
}

// Stands in for the file dialogs: answers with the names queued, an empty one for Cancel, and
// records what it was asked.
class TFakeChooser
{
public:
    // Needs a running program, since it installs itself in that program's window. The function
    // handed over keeps a pointer to this object, so no file dialog may be asked for once the
    // chooser is gone.
    TFakeChooser()
    {
        FMorvalet->OpenRafterFile->SetFileNameChooser(
                [this](QWidget &window, TFileDialogKind kind, const QString &proposal) {
                    Windows << &window;
                    Kinds << kind;
                    Proposals << proposal;
                    // With nothing queued the answer is the same as Cancel. The request is
                    // recorded first, so a test can still count the dialogs it cancelled.
                    return Answers.isEmpty() ? QString() : Answers.takeFirst();
                });
    }

    // Taken from the front, one for each request. A name left over means that a dialog the test
    // prepared for was not opened.
    QStringList Answers;
    // The three lists grow together, so the same index in Windows, Kinds and Proposals belongs to
    // the same request.
    QList<QWidget *> Windows;
    QList<TFileDialogKind> Kinds;
    QStringList Proposals;
};

// The entries of the "Файл" menu after its last separator, brought up to date as they are before
// the menu opens.
QList<QAction *> RecentActions()
{
    emit FMorvalet->MenuFile->aboutToShow();
    const QList<QAction *> actions = FMorvalet->MenuFile->actions();
    // Walks back from the end until the entry before first is a separator. With seven entries and
    // the last separator at index 3, first goes 7, 6, 5, 4, and mid(4) returns the last three. A
    // menu that ends with a separator gives an empty list, and one without separators gives the
    // whole menu.
    qsizetype first = actions.size();
    while (first > 0 && !actions.at(first - 1)->isSeparator())
        --first;
    return actions.mid(first);
}

// The texts of the visible entries of the recent files.
QStringList RecentEntries()
{
    QStringList entries;
    for (QAction *action : RecentActions())
        if (action->isVisible())
            entries << action->text();
    return entries;
}

// Counts from 0 over the entries after the separator, hidden ones included, while the digits in
// the entries' texts count from 1: RecentEntry(1) is the entry that begins with "&2". The menu is
// brought up to date at each call, so an index may mean another file after a command has run.
QAction *RecentEntry(int index)
{
    return RecentActions().at(index);
}

// Drags a list of URLs over target and drops them there, as a file manager would, offering the
// given actions. Returns whether the drag was taken and, through action, the action taken.
bool DragAndDrop(QWidget *target, const QList<QUrl> &urls,
                 Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                 Qt::DropAction *action = nullptr)
{
    // Lives on the stack and is lent to all three events. They are sent, not posted, so their
    // handlers have returned before it goes out of scope.
    QMimeData data;
    data.setUrls(urls);
    // The path is offered as plain text too, which a line edit would by default insert into
    // itself. This lets the tests see whether a drop on an edit opens the file or merely types its
    // path.
    data.setText(urls.isEmpty() ? QString() : urls.front().toLocalFile());
    const QPoint place = target->rect().center();
    QDragEnterEvent enter(place, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a target that refuses the enter event receives neither the move nor the
    // drop. The variable behind action then keeps the value the caller gave it.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(place, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(place, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    if (action)
        *action = drop.dropAction();
    return move.isAccepted() && drop.isAccepted();
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it is called before its namesake to fill the table of rows, and the namesake then runs once for
// each row.
class TestRafterDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row as well, not just around each
    // function, so rows that write the same roof.morvalet do not meet.
    void init();
    void cleanup();

    void ctrlOOpensTheChosenFileWithoutCalculating_data();
    void ctrlOOpensTheChosenFileWithoutCalculating();
    void ctrlSSavesTheTextsAsTheyStand_data();
    void ctrlSSavesTheTextsAsTheyStand();
    void ctrlShiftSSavesUnderANewNameAndKeepsTheOldFile();
    void savingKeepsTheMaterialsOfTheOpenedFile_data();
    void savingKeepsTheMaterialsOfTheOpenedFile();
    void saveAsAddsTheExtensionAndAsksBeforeReplacing_data();
    void saveAsAddsTheExtensionAndAsksBeforeReplacing();
    void cancelledDialogsChangeNothing();
    void failedSaveIsNamedAndKeepsTheOpenFile();
    void titleShowsTheFileAndMarksUnsavedChanges();
    void titleShowsANameByTheRuleForUserTexts_data();
    void titleShowsANameByTheRuleForUserTexts();
    void openingAndSavingKeepEveryByteOfEveryText_data();
    void openingAndSavingKeepEveryByteOfEveryText();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void closingNeverAsksWithoutChanges();
    void openingAsksAboutUnsavedChangesFirst_data();
    void openingAsksAboutUnsavedChangesFirst();
    void refusedFileLeavesEverythingAsItWas_data();
    void refusedFileLeavesEverythingAsItWas();
    void recentFilesListTheLatestFirst();
    void recentEntryOpensItsFile();
    void missingRecentFileIsRefusedAndLeavesTheList();
    void droppedRafterFileIsOpened_data();
    void droppedRafterFileIsOpened();
    void otherDropsAreNotTaken_data();
    void otherDropsAreNotTaken();
    void droppingAsksAboutUnsavedChangesFirst();
    void standardDialogsAreFilteredToRafterFiles_data();
    void standardDialogsAreFilteredToRafterFiles();

private:
    // The path of name in this test's folder.
    QString Path(const QString &name) const { return QDir(folder_->path()).filePath(name); }

    // Made in init() and given up in cleanup(), so it is null between tests. Path() dereferences
    // it and may therefore be called from a test but not from a _data function, which runs before
    // init().
    std::unique_ptr<QTemporaryDir> folder_;
};

void TestRafterDocument::init()
{
    // Each test has its own folder for files and for the settings, so no recent list is left from
    // another test or from the user.
    folder_ = FolderWithOwnSettings();
    // When init() fails, Qt Test does not run the test function, so no test goes on to use a null
    // folder_.
    QVERIFY(folder_);
}

void TestRafterDocument::cleanup()
{
    // The programs are locals of the tests and are gone by now. Destroying a QTemporaryDir by
    // default also removes the folder and what the test left in it.
    folder_.reset();
}

void TestRafterDocument::ctrlOOpensTheChosenFileWithoutCalculating_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TInputTexts>("shown");
    // The object name of the widget that has the focus when Ctrl+O is pressed. The rows cover an
    // edit, the report, a check box and a combo box, since a focused widget gets the chance to use
    // a key for itself.
    QTest::addColumn<QString>("focus");
    QTest::newRow("comma file, comma user")
            << RussianLocale() << RafterFileContent(kCommaRoof, ',') << kCommaRoof << "LEA";
    QTest::newRow("comma file, point user") << QLocale::c() << RafterFileContent(kCommaRoof, ',')
                                            << kCommaRoofUnderPoint << "Report";
    QTest::newRow("point file, comma user, given loads")
            << RussianLocale() << RafterFileContent(kPointGivenLoads, '.')
            << kPointGivenLoadsUnderComma << "CB1";
    QTest::newRow("point file, point user, given loads")
            << QLocale::c() << RafterFileContent(kPointGivenLoads, '.') << kPointGivenLoads
            << "CBSort";
}

void TestRafterDocument::ctrlOOpensTheChosenFileWithoutCalculating()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, content);
    QFETCH(TInputTexts, shown);
    QFETCH(QString, focus);
    // Declared before the watcher and the chooser, and so destroyed after them. The chooser also
    // needs the window to exist when it is constructed.
    const TRunningProgram program(locale);
    TModalWatcher watcher;
    TFakeChooser chooser;
    WriteFile(Path("roof.morvalet"), content);
    chooser.Answers << Path("roof.morvalet");
    // The report is filled first. Otherwise its being empty at the end would not show that opening
    // the file had cleared it.
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    QVERIFY(!FMorvalet->Report->document()->isEmpty());

    FMorvalet->findChild<QWidget *>(focus)->setFocus();
    Press(Qt::Key_O, Qt::ControlModifier);

    // Comparing the whole list also checks the count: exactly one dialog, and of the right kind.
    QCOMPARE(chooser.Kinds, QList<TFileDialogKind>{ TFileDialogKind::Open });
    QCOMPARE(chooser.Windows, QList<QWidget *>{ FMorvalet });
    QCOMPARE(Shown(), shown);
    // The mode's handler ran: the edits of the file's mode are the enabled ones.
    QCOMPARE(FMorvalet->LEqr->isEnabled(), shown.GivenLoads);
    QCOMPARE(FMorvalet->LEqn->isEnabled(), shown.GivenLoads);
    QCOMPARE(FMorvalet->LESnow->isEnabled(), !shown.GivenLoads);
    QCOMPARE(FMorvalet->LEYf->isEnabled(), !shown.GivenLoads);
    // Opening empties the report and calculates nothing: no message, no report.
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QCOMPARE(watcher.Unexpected(), 0);
    QCOMPARE(ShownTitle(), "roof.morvalet — Морвалет 1.1");
    QVERIFY(!FMorvalet->isWindowModified());
    QCOMPARE(FMorvalet->OpenRafterFile->FilePath(), Path("roof.morvalet"));
    QCOMPARE(ReadFile(Path("roof.morvalet")), content); // opening writes nothing
}

void TestRafterDocument::ctrlSSavesTheTextsAsTheyStand_data()
{
    QTest::addColumn<QLocale>("locale");
    // Used twice: to build the expected texts and, through toLatin1(), to compare with the
    // separator recorded in the saved file.
    QTest::addColumn<QChar>("separator");
    QTest::newRow("decimal comma") << RussianLocale() << QChar(',');
    QTest::newRow("decimal point") << QLocale::c() << QChar('.');
}

void TestRafterDocument::ctrlSSavesTheTextsAsTheyStand()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    const TRunningProgram program(locale);
    TModalWatcher watcher;
    TFakeChooser chooser;
    chooser.Answers << Path("roof");

    // Texts as typed, odd ones included: the given loads take any character.
    QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    // Switching the mode has to come first, because this edit is enabled only with given loads and
    // a disabled one takes no typing. Selecting all makes the typed text replace the initial
    // "200".
    FMorvalet->LEqr->setFocus();
    FMorvalet->LEqr->selectAll();
    QTest::keyClicks(FMorvalet->LEqr, " 1e39 ");
    FMorvalet->LEA->setFocus();
    // A point typed here is expected to come out as the locale's own separator. The keys go after
    // the "3" already there, which gives "3,5" for a comma user and "3.5" for a point user.
    QTest::keyClicks(FMorvalet->LEA, ".5");
    TInputTexts expected = InitialTexts(separator);
    expected.Texts[ifA] = QString("3") + separator + "5";
    expected.Texts[ifGivenDesign] = " 1e39 ";
    expected.GivenLoads = true;
    QCOMPARE(Shown(), expected);

    Press(Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(chooser.Kinds, QList<TFileDialogKind>{ TFileDialogKind::Save });
    QCOMPARE(chooser.Proposals, QStringList{ QString() }); // no file yet, no recent folder
    // The chooser answered "roof", so finding the file under this name also checks that the
    // extension was added.
    const TSavedFile saved = ReadSaved(Path("roof.morvalet"));
    QCOMPARE(saved.Input, expected);
    QCOMPARE(saved.Separator, separator.toLatin1());
    QCOMPARE(ShownTitle(), "roof.morvalet — Морвалет 1.1");
    QVERIFY(!FMorvalet->isWindowModified());

    // Once the file is open, Ctrl+S saves into it without a dialog.
    FMorvalet->LEB->setFocus();
    QTest::keyClicks(FMorvalet->LEB, "7");
    QVERIFY(FMorvalet->isWindowModified());
    Press(Qt::Key_S, Qt::ControlModifier);
    // The "7" was typed after the "2" already in the edit.
    expected.Texts[ifB] = "27";
    QCOMPARE(ReadSaved(Path("roof.morvalet")).Input, expected);
    // Still the one dialog of the first save.
    QCOMPARE(chooser.Kinds.size(), 1);
    QVERIFY(!FMorvalet->isWindowModified());
    // Hidden files are listed as well, so a temporary file left behind by either save would fail
    // the comparison.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{ "roof.morvalet" });
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::savingKeepsTheMaterialsOfTheOpenedFile_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("overhang");
    QTest::newRow("comma user") << RussianLocale() << "0,75";
    QTest::newRow("point user") << QLocale::c() << "0.75";
}

// No control shows the materials yet; a file's own still survive a save of the window's input,
// their numbers written with the separator it is saved with.
void TestRafterDocument::savingKeepsTheMaterialsOfTheOpenedFile()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, overhang);
    const TRunningProgram program(locale);
    TModalWatcher watcher;
    TFakeChooser chooser;
    TRafterFile file{ ToInput(kCommaRoof), ',' };
    // Starts from a full set of materials and gives three of them values that can be recognised
    // later. "0,75" is a number and follows the user's separator, while "цена?" is not a number
    // and has to come back unchanged.
    file.Materials = InitialMaterialsTexts(',');
    file.Materials->RoofLength = "12";
    file.Materials->Overhang = "0,75";
    file.Materials->BattenPrice = "цена?";
    WriteFile(Path("roof.morvalet"), QByteArray::fromStdString(FormatRafterFile(file)));
    chooser.Answers << Path("roof.morvalet");
    Press(Qt::Key_O, Qt::ControlModifier);
    // The numbers already carry the user's separator once the file is open, before anything is
    // saved: a point user gets "0.75" from the file's "0,75".
    QCOMPARE(FMorvalet->OpenRafterFile->Materials().Overhang, overhang.toStdString());

    FMorvalet->LEB->setFocus();
    QTest::keyClicks(FMorvalet->LEB, "5");
    Press(Qt::Key_S, Qt::ControlModifier);

    const TRafterFileReading reading = ParseRafterFile(
            ReadFile(Path("roof.morvalet")).toStdString());
    QVERIFY2(reading.Accepted, reading.Refusal.c_str());
    QCOMPARE(QString::fromStdString(reading.File.Input.TextB), QString("25"));
    QVERIFY(reading.File.Materials.has_value());
    // Of all the materials only the overhang is expected to differ from what was written, and only
    // for the point user. An edit to the input must not disturb the rest.
    TMaterialsTexts expected = *file.Materials;
    expected.Overhang = overhang.toStdString();
    QVERIFY(*reading.File.Materials == expected);
    QVERIFY(!FMorvalet->isWindowModified());

    // Changed materials mark the file as changed; put back, they do not.
    TMaterialsTexts changed = expected;
    changed.Lap = "2";
    FMorvalet->OpenRafterFile->SetMaterials(changed);
    QVERIFY(FMorvalet->isWindowModified());
    FMorvalet->OpenRafterFile->SetMaterials(expected);
    QVERIFY(!FMorvalet->isWindowModified());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::ctrlShiftSSavesUnderANewNameAndKeepsTheOldFile()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    const QByteArray old = RafterFileContent(kCommaRoof, ',');
    WriteFile(Path("old.morvalet"), old);
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("old.morvalet")));

    // The test does not name the edit that gets the "9": the key goes to whatever has the focus
    // after Tab. That is enough, because the new file is compared with Shown() and not with fixed
    // texts.
    Press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "9");
    chooser.Answers << Path("new.morvalet");
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(chooser.Kinds, QList<TFileDialogKind>{ TFileDialogKind::Save });
    // The save dialog is offered the path of the file that is open.
    QCOMPARE(chooser.Proposals, QStringList{ Path("old.morvalet") });
    QCOMPARE(ReadFile(Path("old.morvalet")), old);
    QCOMPARE(ReadSaved(Path("new.morvalet")).Input, Shown());
    QCOMPARE(ShownTitle(), "new.morvalet — Морвалет 1.1");
    QCOMPARE(FMorvalet->OpenRafterFile->FilePath(), Path("new.morvalet"));
    QVERIFY(!FMorvalet->isWindowModified());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::saveAsAddsTheExtensionAndAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing"); // a file there before, or none
    // Null and empty differ here: QString() means that no question is expected, while "" means
    // that the question comes and is answered with Escape. The test tells them apart with
    // isNull(), so a new row has to use the right one.
    QTest::addColumn<QString>("answer");   // to the question whether to replace it, or none asked
    QTest::addColumn<QString>("saved");    // the file saved into, or none
    QTest::newRow("no extension") << "roof" << QString() << QString() << "roof.morvalet";
    QTest::newRow("another extension")
            << "roof.txt" << QString() << QString() << "roof.txt.morvalet";
    QTest::newRow("the extension") << "roof.morvalet" << QString() << QString() << "roof.morvalet";
    // The extension is recognised whatever its case, so nothing is added and the name keeps its
    // capitals.
    QTest::newRow("the extension in capitals")
            << "ROOF.MORVALET" << QString() << QString() << "ROOF.MORVALET";
    // The dialog confirmed the name as typed: replacing it is the dialog's question, not ours.
    QTest::newRow("typed name exists") << "roof.morvalet"
                                       << "roof.morvalet" << QString() << "roof.morvalet";
    // The dialog was given "roof", which does not exist, so it had nothing to confirm. The name
    // clashes only after the extension is added, and the program has to ask by itself.
    QTest::newRow("name with the extension exists, replaced") << "roof"
                                                              << "roof.morvalet"
                                                              << "Заменить"
                                                              << "roof.morvalet";
    QTest::newRow("name with the extension exists, kept") << "roof"
                                                          << "roof.morvalet"
                                                          << "Отмена" << QString();
    QTest::newRow("name with the extension exists, Escape") << "roof"
                                                            << "roof.morvalet"
                                                            << "" << QString();
}

void TestRafterDocument::saveAsAddsTheExtensionAndAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(QString, answer);
    QFETCH(QString, saved);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    const QByteArray before = RafterFileContent(kCommaRoof, ',');
    if (!existing.isEmpty())
        WriteFile(Path(existing), before);
    TBoxRecord question;
    // Queued before the keys are pressed, because the question opens and is answered while Press()
    // is still running. The answer "" stands for Escape.
    if (!answer.isNull())
        ExpectAnswer(watcher, question, answer);
    chooser.Answers << Path(typed);

    FMorvalet->LEA->setFocus();
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

    // Anything still pending would mean that the expected question did not come.
    QCOMPARE(watcher.Pending(), 0);
    if (!answer.isNull()) {
        QCOMPARE(question.Caption, "Морвалет 1.1");
        QCOMPARE(question.Text, "Файл «roof.morvalet» уже существует. Заменить его?");
        QCOMPARE(question.Buttons, (QStringList{ "Заменить", "Отмена" }));
        QCOMPARE(question.Icon, QMessageBox::Warning);
    }
    // Declining leaves the existing file byte for byte as it was, and the window still without a
    // file, so the title bears the program's name alone.
    if (saved.isEmpty()) {
        QCOMPARE(ReadFile(Path(existing)), before);
        QCOMPARE(ShownTitle(), "Морвалет 1.1");
        QVERIFY(FMorvalet->OpenRafterFile->FilePath().isEmpty());
    } else {
        QCOMPARE(ReadSaved(Path(saved)).Input, InitialTexts(','));
        QCOMPARE(ShownTitle(), saved + " — Морвалет 1.1");
        QCOMPARE(FMorvalet->OpenRafterFile->FilePath(), Path(saved));
    }
    // When the question was declined, the existing file is the only one in the folder. A file that
    // was replaced has the same name before and after and so is listed once.
    QStringList expectedFiles{ saved.isEmpty() ? existing : saved };
    if (!existing.isEmpty() && !saved.isEmpty() && existing != saved)
        expectedFiles << existing;
    expectedFiles.sort();
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             expectedFiles);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::cancelledDialogsChangeNothing()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser; // answers Cancel
    // Gives the window a report, so that the comparison below would notice a cancelled command
    // that clears it.
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    const QString report = FMorvalet->Report->toHtml();
    FMorvalet->LEA->setFocus();

    Press(Qt::Key_O, Qt::ControlModifier);
    // With no file open, Ctrl+S has no path to write to and asks for a name just as Ctrl+Shift+S
    // does. This is why two of the three recorded dialogs are of the Save kind.
    Press(Qt::Key_S, Qt::ControlModifier);
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(chooser.Kinds,
             (QList<TFileDialogKind>{ TFileDialogKind::Open, TFileDialogKind::Save,
                                      TFileDialogKind::Save }));
    QCOMPARE(Shown(), InitialTexts(','));
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    QCOMPARE(FMorvalet->windowTitle(), "Морвалет 1.1");
    QVERIFY(FMorvalet->OpenRafterFile->RecentFiles().isEmpty());
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::failedSaveIsNamedAndKeepsTheOpenFile()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    WriteFile(Path("roof.morvalet"), RafterFileContent(kCommaRoof, ','));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    FMorvalet->LEA->setFocus();
    QTest::keyClicks(FMorvalet->LEA, "1");

    // A name whose folder is a file: no one can write there, not even root.
    chooser.Answers << Path("roof.morvalet/other.morvalet");
    watcher.ExpectMessageBox();
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(watcher.Boxes().size(), 1);
    const TBoxRecord &box = watcher.Boxes().front();
    QCOMPARE(box.Caption, "Морвалет 1.1");
    QCOMPARE(box.Text, "Не удалось сохранить файл «other.morvalet».\nПапка не найдена.");
    QCOMPARE(box.Icon, QMessageBox::Warning);
    QCOMPARE(box.Buttons, QStringList{ "OK" });
    // The text contains a file name chosen by the user. As plain text, characters such as < and &
    // in it are shown and not read as markup.
    QCOMPARE(box.TextFormat, Qt::PlainText);
    QCOMPARE(FMorvalet->OpenRafterFile->FilePath(), Path("roof.morvalet"));
    QCOMPARE(ShownTitle(), "roof.morvalet* — Морвалет 1.1");
    QCOMPARE(ReadSaved(Path("roof.morvalet")).Input, kCommaRoof);
    // The "1" typed after "4,5" is still in the edit, while the file on disk holds the old text.
    // The asterisk in the title stands for this difference.
    QCOMPARE(FMorvalet->LEA->text(), "4,51");
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::titleShowsTheFileAndMarksUnsavedChanges()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QCOMPARE(FMorvalet->windowTitle(), "Морвалет 1.1");
    QCOMPARE(ShownTitle(), "Морвалет 1.1");
    // Without a file nothing is unsaved, whatever is typed.
    FMorvalet->LEA->setFocus();
    QTest::keyClicks(FMorvalet->LEA, "5");
    QCOMPARE(ShownTitle(), "Морвалет 1.1");
    QVERIFY(!FMorvalet->isWindowModified());

    // Qt replaces "[*]" in a window title by the marker for unsaved changes, so a name put in as
    // it is would lose these characters. The test expects them to be shown and the real marker to
    // come after the name.
    WriteFile(Path("[*] & 100%.morvalet"), RafterFileContent(kPointGivenLoadsUnderComma, ','));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("[*] & 100%.morvalet")));
    const QString clean = "[*] & 100%.morvalet — Морвалет 1.1";
    const QString marked = "[*] & 100%.morvalet* — Морвалет 1.1";
    QCOMPARE(ShownTitle(), clean);

    // Each kind of change marks the title, and putting it back takes the marker away.
    FMorvalet->LEA->setFocus();
    // End makes sure that the typed character goes last and that Backspace removes just that one:
    // "4,2", "4,25" and "4,2" again. The mark disappears because the texts equal the file's once
    // more, not because something was saved.
    QTest::keyClick(FMorvalet->LEA, Qt::Key_End);
    QTest::keyClicks(FMorvalet->LEA, "5");
    QCOMPARE(ShownTitle(), marked);
    QVERIFY(FMorvalet->isWindowModified());
    QTest::keyClick(FMorvalet->LEA, Qt::Key_Backspace);
    QCOMPARE(ShownTitle(), clean);

    FMorvalet->LEqr->setFocus();
    QTest::keyClick(FMorvalet->LEqr, Qt::Key_End);
    QTest::keyClicks(FMorvalet->LEqr, "x");
    QCOMPARE(ShownTitle(), marked);
    QTest::keyClick(FMorvalet->LEqr, Qt::Key_Z, Qt::ControlModifier); // undo
    QCOMPARE(FMorvalet->LEqr->text(), "380");
    QCOMPARE(ShownTitle(), clean);

    // The file is in the given-loads mode, so the first Space leaves that mode and the second
    // returns to it.
    QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    QCOMPARE(ShownTitle(), marked);
    QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    QCOMPARE(ShownTitle(), clean);

    FMorvalet->CBSort->setFocus();
    // The arrow keys change the grade without opening the list: from the file's "1" to "2" and
    // back.
    QTest::keyClick(FMorvalet->CBSort, Qt::Key_Down);
    QCOMPARE(FMorvalet->CBSort->currentText(), "2");
    QCOMPARE(ShownTitle(), marked);
    QTest::keyClick(FMorvalet->CBSort, Qt::Key_Up);
    QCOMPARE(ShownTitle(), clean);

    // A text the mode does not read counts too.
    QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    // The snow load can be typed only while the given loads are off, hence the mode is switched
    // off before and on again after. The mode then matches the file, and "1200" in place of "120"
    // is the one difference left to mark the title.
    FMorvalet->LESnow->setFocus();
    QTest::keyClicks(FMorvalet->LESnow, "0");
    QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    QCOMPARE(ShownTitle(), marked);

    // A calculation changes no text.
    FMorvalet->LESnow->setText("120");
    QCOMPARE(ShownTitle(), clean);
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    QCOMPARE(ShownTitle(), clean);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::titleShowsANameByTheRuleForUserTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // U+202E makes what follows it run from right to left. Put into the title as it is, it would
    // make "gpj.morvalet" look like "telavrom.jpg", so a visible code is expected in its place.
    QTest::newRow("an override") << QStringLiteral("крыша\u202Egpj.morvalet")
                                 << QStringLiteral("крыша[U+202E]gpj.morvalet — Морвалет 1.1");
    QTest::newRow("an isolate and a mark")
            << QStringLiteral("\u2066a\u200F.morvalet")
            << QStringLiteral("[U+2066]a[U+200F].morvalet — Морвалет 1.1");
    // A line feed is a legal character in a Unix file name but would break the title into two
    // lines.
    QTest::newRow("a line break") << QStringLiteral("a\nb.morvalet")
                                  << QStringLiteral("a[U+000A]b.morvalet — Морвалет 1.1");
    // The name has no control characters to replace. It is enclosed in U+2066 and U+2069, a
    // left-to-right isolate and its end, so that its right-to-left letters do not reorder the dash
    // and the program's name after it.
    QTest::newRow("right-to-left letters and digits")
            << QStringLiteral("שלום 12.morvalet")
            << QStringLiteral("\u2066שלום 12.morvalet\u2069 — Морвалет 1.1");
}

// The file's name in the title is a user's text: every control a visible mark, and a name that
// reads right to left a run of its own.
void TestRafterDocument::titleShowsANameByTheRuleForUserTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    const TRunningProgram program;
    WriteFile(Path(name), RafterFileContent(kCommaRoof, ','));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path(name)));
    QCOMPARE(ShownTitle(), title);
}

void TestRafterDocument::openingAndSavingKeepEveryByteOfEveryText_data()
{
    QTest::addColumn<QByteArray>("content");
    // MORVALET_EXAMPLES has to be a string literal supplied by the build, since it is joined to
    // the literal next to it at compile time. The files are read here, while the table is being
    // filled.
    for (const char *example : { "default-input", "failing-roof", "given-loads", "passing-roof" })
        QTest::newRow(example) << ReadFile(
                QStringLiteral(MORVALET_EXAMPLES "/%1.morvalet").arg(QLatin1String(example)));
    TRafterFile file{ DefaultInput(','), ',', {} };
    // A U+FEFF at the start of a text is what a UTF-8 decoder tends to drop as a byte order mark,
    // so losing it would show as a changed file.
    file.Input.TextA = "\uFEFF3";
    file.Input.TextB = "2\u2028";
    file.Input.GradeText = "2";
    // Shown() reads no control for these project texts, so only the comparison of the saved bytes
    // covers them.
    file.Project = { "\uFEFFДом", "line\u2028sep\u2029par", "\u202Eexe.", "\uFEFF" };
    QTest::newRow("byte order marks and separators")
            << QByteArray::fromStdString(FormatRafterFile(file));
}

// A file opened and saved without an edit is byte for byte what it was: every text, a leading
// U+FEFF and the separators included, reaches the edits as it stands and comes back from them.
void TestRafterDocument::openingAndSavingKeepEveryByteOfEveryText()
{
    QFETCH(QByteArray, content);
    const TRafterFileReading reading = ParseRafterFile(content.toStdString());
    QVERIFY(reading.Accepted);
    // Under the file's own separator, so that no number is rewritten.
    const TRunningProgram program(reading.File.DecimalSeparator == ',' ? RussianLocale()
                                                                       : QLocale::c());
    TModalWatcher watcher;
    WriteFile(Path("roof.morvalet"), content);
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    QVERIFY(!FMorvalet->OpenRafterFile->IsModified());
    QVERIFY(!FMorvalet->isWindowModified());
    // Compared before saving as well. A text changed on its way into the edits and changed back on
    // its way out would escape the comparison of bytes alone.
    QCOMPARE(Shown(), FromInput(reading.File.Input));
    QVERIFY(FMorvalet->OpenRafterFile->Save());
    QCOMPARE(ReadFile(Path("roof.morvalet")), content);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::closingAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<QString>("answer"); // empty: Escape
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saves");
    QTest::newRow("Сохранить") << "Сохранить" << true << true;
    QTest::newRow("Не сохранять") << "Не сохранять" << true << false;
    QTest::newRow("Отмена") << "Отмена" << false << false;
    // Escape has to act as "Отмена": the window stays open, the edits stay in it and the file is
    // not written.
    QTest::newRow("Escape") << "" << false << false;
}

void TestRafterDocument::closingAsksAboutUnsavedChanges()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saves);
    // A comma file under a point locale separates the outcomes clearly. Saving has to write the
    // file anew with '.', while the other answers leave the bytes with their commas alone.
    const TRunningProgram program(QLocale::c());
    TModalWatcher watcher;
    const QByteArray old = RafterFileContent(kCommaRoof, ',');
    WriteFile(Path("roof.morvalet"), old);
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
    FMorvalet->LEB->setFocus();
    // Typed after the "2", giving "2.5".
    QTest::keyClicks(FMorvalet->LEB, ".5");
    const TInputTexts edited = Shown();
    TBoxRecord question;
    ExpectAnswer(watcher, question, answer);

    // close() returns false when the window refuses to close, so its result shows directly whether
    // the answer was obeyed.
    QCOMPARE(FMorvalet->close(), closes);

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(question.Caption, "Морвалет 1.1");
    QCOMPARE(question.Text, "Сохранить изменения в файле «roof.morvalet»?");
    QCOMPARE(question.Buttons, (QStringList{ "Сохранить", "Не сохранять", "Отмена" }));
    QCOMPARE(question.Icon, QMessageBox::Warning);
    QCOMPARE(question.Modality, Qt::ApplicationModal);
    QCOMPARE(FMorvalet->isVisible(), !closes);
    if (saves) {
        const TSavedFile saved = ReadSaved(Path("roof.morvalet"));
        QCOMPARE(saved.Input, edited);
        QCOMPARE(saved.Separator, '.');
    } else {
        QCOMPARE(ReadFile(Path("roof.morvalet")), old);
    }
    if (!closes) {
        QCOMPARE(Shown(), edited);
        QCOMPARE(ShownTitle(), "roof.morvalet* — Морвалет 1.1");
    }
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::closingNeverAsksWithoutChanges()
{
    // Edited without a file, or a file opened and left as it is: closing asks nothing.
    for (const bool withFile : { false, true }) {
        // Made inside the loop so that the second pass gets a new window with the initial input,
        // not the one closed by the first.
        const TRunningProgram program(RussianLocale());
        TModalWatcher watcher;
        if (withFile) {
            WriteFile(Path("roof.morvalet"), RafterFileContent(kCommaRoof, ','));
            QVERIFY(FMorvalet->OpenRafterFile->Open(Path("roof.morvalet")));
        } else {
            FMorvalet->LEA->setFocus();
            QTest::keyClicks(FMorvalet->LEA, "7");
        }
        QVERIFY(FMorvalet->close());
        QVERIFY(!FMorvalet->isVisible());
        QCOMPARE(watcher.Unexpected(), 0);
    }
}

void TestRafterDocument::openingAsksAboutUnsavedChangesFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("saves");
    QTest::newRow("Сохранить") << "Сохранить" << true << true;
    QTest::newRow("Не сохранять") << "Не сохранять" << true << false;
    QTest::newRow("Отмена") << "Отмена" << false << false;
}

void TestRafterDocument::openingAsksAboutUnsavedChangesFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    QFETCH(bool, saves);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    const QByteArray first = RafterFileContent(kCommaRoof, ',');
    WriteFile(Path("first.morvalet"), first);
    WriteFile(Path("second.morvalet"), RafterFileContent(kPointGivenLoads, '.'));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("first.morvalet")));
    FMorvalet->LEA->setFocus();
    // Turns "4,5" into "4,50". The number is the same, but the texts are what is compared, so this
    // counts as an unsaved change.
    QTest::keyClicks(FMorvalet->LEA, "0");
    const TInputTexts edited = Shown();
    TBoxRecord question;
    ExpectAnswer(watcher, question, answer);
    // Queued even for the row that answers "Отмена". There the name must stay unused, which the
    // count of dialogs below checks.
    chooser.Answers << Path("second.morvalet");

    Press(Qt::Key_O, Qt::ControlModifier);

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(question.Text, "Сохранить изменения в файле «first.morvalet»?");
    // The question comes before the dialog; after "Отмена" there is no dialog.
    QCOMPARE(chooser.Kinds.size(), opens ? 1 : 0);
    // The second file was written with a decimal point and is opened by a comma user, so its
    // numbers show with commas.
    QCOMPARE(Shown(), opens ? kPointGivenLoadsUnderComma : edited);
    QCOMPARE(ShownTitle(),
             opens ? "second.morvalet — Морвалет 1.1" : "first.morvalet* — Морвалет 1.1");
    if (saves)
        QCOMPARE(ReadSaved(Path("first.morvalet")).Input, edited);
    else
        QCOMPARE(ReadFile(Path("first.morvalet")), first);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::refusedFileLeavesEverythingAsItWas_data()
{
    QTest::addColumn<bool>("fileOpen"); // a file open before, or only the initial input
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: no such file
    QTest::addColumn<QString>("reason");

    QByteArray newer = RafterFileContent(kCommaRoof, ',');
    // Relies on the exact spacing the formatter writes. If that changed, replace() would find
    // nothing, the file would stay valid and this row would fail.
    newer.replace("\"version\": 1", "\"version\": 2");
    QByteArray tooLong = RafterFileContent(kCommaRoof, ',');
    // One character more than the longest text allowed. The reason expected for this row gives the
    // limit as 32767.
    tooLong.replace("\"rafterHeight\": \"180\"",
                    "\"rafterHeight\": \"" + QByteArray(kMaxRafterTextLength + 1, '1') + '"');
    QTest::newRow("not JSON") << true << "roof.morvalet" << QByteArray("{\n  x")
                              << "Файл не является документом JSON: неожиданный символ «x» "
                                 "(строка 2, столбец 3).";
    QTest::newRow("another format")
            << false << "roof.morvalet" << QByteArray(R"({"format": "other", "version": 1})")
            << "Это не файл Морвалет: значение «format» должно быть «morvalet-input».";
    QTest::newRow("newer version")
            << true << "roof.morvalet" << newer
            << "Файл записан более новой версией программы: версия его формата больше 1.";
    // None of the fourteen texts of kCommaRoof is exactly "3", so the replacement changes the
    // grade and leaves the numbers alone.
    QTest::newRow("bad grade") << true << "roof.morvalet"
                               << RafterFileContent(kCommaRoof, ',').replace("\"3\"", "\"4\"")
                               << "Марка древесины «grade» должна быть «1», «2» или «3».";
    QTest::newRow("missing file") << true << "gone.morvalet" << QByteArray() << "Файл не найден.";
    QTest::newRow("folder") << false << "folder.morvalet" << QByteArray("folder")
                            << "Это папка, а не файл.";
    QTest::newRow("text longer than an edit holds")
            << true << "long.morvalet" << tooLong
            << "Текст поля «rafterHeight» длиннее 32767 символов: столько поле окна не вмещает.";
    // The same file morvalet-check's tests refuse with the same reason.
    QByteArray longSpan = RafterFileContent(kCommaRoof, ',');
    longSpan.replace("\"spanA\": \"4,5\"", "\"spanA\": \"" + QByteArray(40001, '3') + '"');
    QTest::newRow("spanA of 40001 characters")
            << true << "long.morvalet" << longSpan
            << "Текст поля «spanA» длиннее 32767 символов: столько поле окна не вмещает.";
    // Opening must not wait for a writer that never comes.
    QTest::newRow("FIFO") << true << "pipe.morvalet" << QByteArray("fifo")
                          << "Это именованный канал, а не файл.";
}

void TestRafterDocument::refusedFileLeavesEverythingAsItWas()
{
    QFETCH(bool, fileOpen);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TFakeChooser chooser;
    // The content column also says what to create: "folder" makes a directory, "fifo" a named
    // pipe, a null array nothing, and other values a file with those bytes. Null has to be told
    // from empty, since an empty array would still create a file.
    if (content == "folder")
        QVERIFY(QDir(folder_->path()).mkdir(name));
    else if (content == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(Path(name)).constData(), 0600), 0);
    else if (!content.isNull())
        WriteFile(Path(name), content);
    if (fileOpen) {
        // Stored under a name that no row uses, so it does not overwrite the file that is to be
        // refused.
        WriteFile(Path("good.morvalet"), RafterFileContent(kPointGivenLoadsUnderComma, ','));
        QVERIFY(FMorvalet->OpenRafterFile->Open(Path("good.morvalet")));
    }
    // Gives the window a report to lose. The state is recorded after this and just before the
    // attempt, so a difference found later comes from the refused file.
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    QVERIFY(!FMorvalet->Report->document()->isEmpty());
    const TInputTexts before = Shown();
    const QString report = FMorvalet->Report->toHtml();
    const QString title = ShownTitle();
    // The enabled edits depend on the mode, so these flags would show a refused file that had
    // already switched it.
    QList<bool> enabled;
    for (const TLabeledEdit *edit : EditsByField())
        enabled << edit->isEnabled();
    const QStringList recent = FMorvalet->OpenRafterFile->RecentFiles();

    chooser.Answers << Path(name);
    watcher.ExpectMessageBox();
    FMorvalet->LEA->setFocus();
    Press(Qt::Key_O, Qt::ControlModifier);

    QCOMPARE(watcher.Boxes().size(), 1);
    const TBoxRecord &box = watcher.Boxes().front();
    QCOMPARE(box.Caption, "Морвалет 1.1");
    // Both parts are filled in by one call, so a percent sign in the name cannot disturb the
    // reason.
    QCOMPARE(box.Text, QString("Не удалось открыть файл «%1».\n%2").arg(name, reason));
    QCOMPARE(box.Icon, QMessageBox::Warning);
    QCOMPARE(box.Buttons, QStringList{ "OK" });
    QCOMPARE(box.TextFormat, Qt::PlainText);
    QCOMPARE(box.Modality, Qt::ApplicationModal);
    QCOMPARE(Shown(), before);
    QList<bool> enabledAfter;
    for (const TLabeledEdit *edit : EditsByField())
        enabledAfter << edit->isEnabled();
    QCOMPARE(enabledAfter, enabled);
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    QCOMPARE(ShownTitle(), title);
    QVERIFY(!FMorvalet->isWindowModified());
    QCOMPARE(FMorvalet->OpenRafterFile->RecentFiles(), recent);
    // The window system gives the activation back some time after the box has closed, so this
    // waits for it instead of checking once.
    QTRY_VERIFY(FMorvalet->isActiveWindow());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::recentFilesListTheLatestFirst()
{
    // Declared outside the block because it has to outlive the first program. That one must be
    // gone before the second starts, and the second then reads the list from the settings in this
    // test's folder.
    QStringList opened;
    {
        const TRunningProgram program(RussianLocale());
        TModalWatcher watcher;
        TFakeChooser chooser;
        QCOMPARE(RecentEntries(), QStringList());
        QVERIFY(QDir(folder_->path()).mkpath("a"));
        QVERIFY(QDir(folder_->path()).mkpath("b"));
        // Six files, two of them of the same name, one of them saved rather than opened.
        for (const QString name :
             { "a/1.morvalet", "2.morvalet", "R&D.morvalet", "b/1.morvalet", "5.morvalet" }) {
            WriteFile(Path(name), RafterFileContent(kCommaRoof, ','));
            QVERIFY(FMorvalet->OpenRafterFile->Open(Path(name)));
        }
        chooser.Answers << Path("6.morvalet");
        QVERIFY(FMorvalet->OpenRafterFile->SaveAs());
        // Opening one again brings it to the top without repeating it.
        QVERIFY(FMorvalet->OpenRafterFile->Open(Path("R&D.morvalet")));
        // The list holds five. After the five openings and the save it runs 6, 5, b/1, R&D, 2,
        // with a/1 pushed off the end. Opening R&D again moves it to the front and loses no other.
        QCOMPARE(FMorvalet->OpenRafterFile->RecentFiles(),
                 (QStringList{ Path("R&D.morvalet"), Path("6.morvalet"), Path("5.morvalet"),
                               Path("b/1.morvalet"), Path("2.morvalet") }));
        // The "&" before the digit makes it the key for that entry. A menu would take the one in
        // "R&D" the same way, so it is doubled to be shown as a character.
        QCOMPARE(RecentEntries(),
                 (QStringList{ "&1 R&&D.morvalet", "&2 6.morvalet", "&3 5.morvalet",
                               "&4 1.morvalet", "&5 2.morvalet" }));
        QCOMPARE(RecentEntry(1)->toolTip(), QDir::toNativeSeparators(Path("6.morvalet")));
        // Brings a/1 back and pushes 2.morvalet out. Two entries would now both read "1.morvalet",
        // so each gets its folder in brackets. Before this b/1 was alone with that name and was
        // shown without one.
        QVERIFY(FMorvalet->OpenRafterFile->Open(Path("a/1.morvalet")));
        QCOMPARE(RecentEntries(),
                 (QStringList{ "&1 1.morvalet (a)", "&2 R&&D.morvalet", "&3 6.morvalet",
                               "&4 5.morvalet", "&5 1.morvalet (b)" }));
        opened = FMorvalet->OpenRafterFile->RecentFiles();
        QCOMPARE(watcher.Unexpected(), 0);
    }
    // The next start shows the same list.
    const TRunningProgram program(RussianLocale());
    QCOMPARE(FMorvalet->OpenRafterFile->RecentFiles(), opened);
    QCOMPARE(RecentEntries().size(), kRecentFileCount);
}

void TestRafterDocument::recentEntryOpensItsFile()
{
    const TRunningProgram program(QLocale::c());
    TModalWatcher watcher;
    WriteFile(Path("first.morvalet"), RafterFileContent(kCommaRoof, ','));
    WriteFile(Path("second.morvalet"), RafterFileContent(kPointGivenLoads, '.'));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("first.morvalet")));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("second.morvalet")));
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);

    // Through the menu with the keyboard: Space on "Файл", then down past the five file commands
    // and the two document commands (enabled by the calculation) to the second recent file.
    FMorvalet->ButtonFile->setFocus();
    bool menuShown = false;
    // Set before the key that opens the menu, so that it fires from the event loop while the menu
    // is open. Keys sent after a call that waits for the menu to close would come too late.
    QTimer::singleShot(0, FMorvalet, [&menuShown] {
        QWidget *popup = QApplication::activePopupWidget();
        menuShown = popup == FMorvalet->MenuFile;
        // Without a popup there is nothing to press keys on. menuShown is then false, and the
        // check after the key press reports it.
        if (!popup)
            return;
        // The arrow keys skip separators, and the first Down selects the first entry. Seven
        // presses pass the seven commands, the eighth reaches second.morvalet, opened last, and
        // the ninth reaches first.morvalet.
        for (int step = 0; step < 9; ++step)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QTest::keyClick(FMorvalet->ButtonFile, Qt::Key_Space);

    QVERIFY(menuShown);
    QTRY_COMPARE(Shown(), kCommaRoofUnderPoint);
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QCOMPARE(ShownTitle(), "first.morvalet — Морвалет 1.1");
    QCOMPARE(FMorvalet->OpenRafterFile->RecentFiles().front(), Path("first.morvalet"));
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::missingRecentFileIsRefusedAndLeavesTheList()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    // The latest opened comes first, so the list is broken, gone, kept. The indexes used with
    // RecentEntry() below depend on this order.
    for (const char *name : { "kept.morvalet", "gone.morvalet", "broken.morvalet" }) {
        WriteFile(Path(name), RafterFileContent(kCommaRoof, ','));
        QVERIFY(FMorvalet->OpenRafterFile->Open(Path(name)));
    }
    QVERIFY(QFile::remove(Path("gone.morvalet")));
    WriteFile(Path("broken.morvalet"), "not a rafter file");
    const TInputTexts before = Shown();

    // One call for each of the two boxes expected, both made before the first entry is triggered.
    watcher.ExpectMessageBox();
    watcher.ExpectMessageBox();
    // Removing the entry at index 1 does not move the one at index 0, so the next line still finds
    // broken.morvalet there.
    RecentEntry(1)->trigger(); // gone.morvalet
    RecentEntry(0)->trigger(); // broken.morvalet

    QCOMPARE(watcher.Boxes().size(), 2);
    QCOMPARE(watcher.Boxes().at(0).Text,
             "Не удалось открыть файл «gone.morvalet».\nФайл не найден.");
    // Only the first line is compared. The reason on the second comes from the parser, whose
    // messages are checked in the test of refused files.
    QCOMPARE(watcher.Boxes().at(1).Text.section('\n', 0, 0),
             "Не удалось открыть файл «broken.morvalet».");
    QCOMPARE(watcher.Boxes().at(0).Icon, QMessageBox::Warning);
    // The file that is gone leaves the list; the one that cannot be read now may be put right.
    QCOMPARE(FMorvalet->OpenRafterFile->RecentFiles(),
             (QStringList{ Path("broken.morvalet"), Path("kept.morvalet") }));
    QCOMPARE(RecentEntries(), (QStringList{ "&1 broken.morvalet", "&2 kept.morvalet" }));
    QCOMPARE(Shown(), before);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::droppedRafterFileIsOpened_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("names"); // the files dragged; the first rafter file is opened
    QTest::newRow("on the window") << "FMorvalet" << QStringList{ "roof.morvalet" };
    QTest::newRow("on an edit") << "LEA" << QStringList{ "roof.morvalet" };
    QTest::newRow("on an edit without the key filter") << "LEqn" << QStringList{ "roof.morvalet" };
    QTest::newRow("on the report") << "Report" << QStringList{ "roof.morvalet" };
    QTest::newRow("on the group") << "GroupBox1" << QStringList{ "roof.morvalet" };
    QTest::newRow("on a button") << "Button1" << QStringList{ "roof.morvalet" };
    QTest::newRow("extension in capitals") << "FMorvalet" << QStringList{ "ROOF.MORVALET" };
    QTest::newRow("among other files")
            << "LEB" << QStringList{ "notes.txt", "roof.morvalet", "other.morvalet" };
}

void TestRafterDocument::droppedRafterFileIsOpened()
{
    QFETCH(QString, target);
    QFETCH(QStringList, names);
    const TRunningProgram program(QLocale::c());
    TModalWatcher watcher;
    QList<QUrl> urls;
    for (const QString &name : names) {
        // Each file gets valid content, notes.txt included, so only the extension can decide which
        // one is opened.
        WriteFile(Path(name), RafterFileContent(kCommaRoof, ','));
        urls << QUrl::fromLocalFile(Path(name));
    }
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    // The window is named apart because findChild() searches its descendants and would not return
    // the window itself.
    QWidget *widget = target == "FMorvalet" ? FMorvalet : FMorvalet->findChild<QWidget *>(target);
    if (auto *report = qobject_cast<QTextEdit *>(widget))
        widget = report->viewport(); // where a scroll area takes its drops

    // Starts with a value the test does not expect, so the comparison below cannot pass unless
    // DragAndDrop() has stored the action of the drop.
    Qt::DropAction action = Qt::IgnoreAction;
    QVERIFY(DragAndDrop(widget, urls, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &action));
    // A copy: the source keeps its file.
    QCOMPARE(action, Qt::CopyAction);

    // In the row with notes.txt the rafter file is second in the list. The third name is a rafter
    // file too and must not be the one opened.
    const QString opened = names.contains("notes.txt") ? names.at(1) : names.front();
    // Waits, because the file may be opened after the drop event has already returned.
    QTRY_COMPARE(FMorvalet->OpenRafterFile->FilePath(), Path(opened));
    QCOMPARE(Shown(), kCommaRoofUnderPoint); // no path typed into an edit
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QCOMPARE(ShownTitle(), opened + " — Морвалет 1.1");
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::otherDropsAreNotTaken_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<int>("offered");
    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // The local paths in these rows need not exist, since the drag has to be refused before a file
    // is read.
    QTest::newRow("another kind of file")
            << QList<QUrl>{ QUrl::fromLocalFile("/tmp/notes.txt") } << all;
    QTest::newRow("a rafter file on the web")
            << QList<QUrl>{ QUrl("https://morvalet.example/roof.morvalet") } << all;
    // An accepted drop is taken as a copy, so that the source keeps its file. A source that offers
    // only a move leaves nothing to accept, even for a file with the right extension.
    QTest::newRow("a move only") << QList<QUrl>{ QUrl::fromLocalFile("/tmp/roof.morvalet") }
                                 << int(Qt::MoveAction);
    QTest::newRow("no file") << QList<QUrl>{} << all;
}

void TestRafterDocument::otherDropsAreNotTaken()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(int, offered);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QVERIFY(!DragAndDrop(FMorvalet, urls, Qt::DropActions(offered)));
    QVERIFY(!DragAndDrop(FMorvalet->Button1, urls, Qt::DropActions(offered)));
    // Gives an opening put off until after the drop the chance to run. Without this the checks
    // below could pass simply because they came too early.
    QCoreApplication::processEvents();
    QCOMPARE(Shown(), InitialTexts(','));
    QVERIFY(FMorvalet->OpenRafterFile->FilePath().isEmpty());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::droppingAsksAboutUnsavedChangesFirst()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    WriteFile(Path("first.morvalet"), RafterFileContent(kCommaRoof, ','));
    WriteFile(Path("second.morvalet"), RafterFileContent(kPointGivenLoads, '.'));
    QVERIFY(FMorvalet->OpenRafterFile->Open(Path("first.morvalet")));
    FMorvalet->LEA->setFocus();
    QTest::keyClicks(FMorvalet->LEA, "0");
    const TInputTexts edited = Shown();

    TBoxRecord question;
    ExpectAnswer(watcher, question, "Отмена");
    // The drop itself is accepted although the user then answers "Отмена". The question comes as a
    // separate step, and the next line waits until it has been answered.
    QVERIFY(DragAndDrop(FMorvalet, { QUrl::fromLocalFile(Path("second.morvalet")) }));
    QTRY_COMPARE(watcher.Pending(), 0);
    QCOMPARE(question.Text, "Сохранить изменения в файле «first.morvalet»?");
    QCOMPARE(Shown(), edited);
    QCOMPARE(FMorvalet->OpenRafterFile->FilePath(), Path("first.morvalet"));

    // The first answer left the changes unsaved, so the second drop has to ask again. The same
    // record is used for the new question.
    ExpectAnswer(watcher, question, "Не сохранять");
    QVERIFY(DragAndDrop(FMorvalet, { QUrl::fromLocalFile(Path("second.morvalet")) }));
    QTRY_COMPARE(FMorvalet->OpenRafterFile->FilePath(), Path("second.morvalet"));
    QCOMPARE(Shown(), kPointGivenLoadsUnderComma);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRafterDocument::standardDialogsAreFilteredToRafterFiles_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("title");
    QTest::newRow("Открыть") << false << "Открыть";
    QTest::newRow("Сохранить как") << true << "Сохранить как";
}

void TestRafterDocument::standardDialogsAreFilteredToRafterFiles()
{
    QFETCH(bool, saving);
    QFETCH(QString, title);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    WriteFile(Path("roof.morvalet"), RafterFileContent(kCommaRoof, ','));
    // "new" is given without an extension, and the file is looked for below as new.morvalet.
    const QString chosen = Path(saving ? "new" : "roof.morvalet");

    QString shownTitle;
    QStringList filters;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    // Neither row expects Directory, so a handler that did not get as far as reading the dialog
    // would be noticed.
    QFileDialog::FileMode fileMode = QFileDialog::Directory;
    QString suffix;
    bool nameTyped = false;
    // Works on the test's own variables by reference. They are declared before it and still exist
    // when Press() returns, by which time the dialog has been answered.
    watcher.Expect([&](QWidget &modal) {
        auto *dialog = qobject_cast<QFileDialog *>(&modal);
        // Leaving early keeps nameTyped false, so the check after the key press fails if another
        // kind of window came up.
        if (!dialog)
            return;
        shownTitle = dialog->windowTitle();
        filters = dialog->nameFilters();
        acceptMode = dialog->acceptMode();
        fileMode = dialog->fileMode();
        suffix = dialog->defaultSuffix();
        // Written into the dialog's name edit as the user would type it (selectFile leaves alone
        // an edit that has the focus), then accepted as its button does.
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        if (!name)
            return;
        nameTyped = true;
        name->setText(chosen);
        // QFileDialog declares accept() protected, while it is public in QDialog. As the function
        // is virtual, the call through the base still runs the file dialog's own version with its
        // checks of the name.
        static_cast<QDialog *>(dialog)->accept();
    });
    FMorvalet->LEA->setFocus();
    // No TFakeChooser is installed here, so the standard dialog opens. With no file open Ctrl+S
    // has to ask for a name, which is why the title expected is "Сохранить как".
    Press(saving ? Qt::Key_S : Qt::Key_O, Qt::ControlModifier);

    QCOMPARE(watcher.Pending(), 0);
    QVERIFY(nameTyped);
    QCOMPARE(shownTitle, title);
    QCOMPARE(filters, QStringList{ "Файлы Морвалет (*.morvalet)" });
    QCOMPARE(acceptMode, saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(fileMode, saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QCOMPARE(suffix, saving ? "morvalet" : "");
    if (saving)
        QCOMPARE(ReadSaved(Path("new.morvalet")).Input, InitialTexts(','));
    else
        QCOMPARE(Shown(), kCommaRoof);
    QCOMPARE(FMorvalet->OpenRafterFile->FilePath(),
             Path(saving ? "new.morvalet" : "roof.morvalet"));
    QCOMPARE(watcher.Unexpected(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file and not in a header, so moc's output has to be included after it.
QTEST_MAIN(TestRafterDocument)
#include "OpenRafterFileTest.moc"
