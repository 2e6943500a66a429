#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/UMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTest>
#include <QTextEdit>

// The program used with the keyboard alone: every key goes to whatever has the focus, as a real
// keyboard's would, and nothing is clicked or set directly.

namespace {

void Type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Presses Tab until the named control has the focus; a cycle without it fails the test.
bool TabTo(const QString &name)
{
    for (int presses = 0; presses < 20 && FocusName() != name; ++presses)
        Press(Qt::Key_Tab);
    return FocusName() == name;
}

// A field reached with Tab, what is typed over its text and what it then shows.
struct TKeyedField {
    const char *Name;
    const char *Typed;
    const char *Shown;
};

// Every enabled field of each load mode in the tab order after CB1, each typed over, with the
// decimal comma of the Russian locale. With grade 1 the computed loads give a rafter that is strong
// enough but bends too far (the second calculation of UMainTest); the given design load is much
// larger than the computed one, so the strength check fails.
const TKeyedField kComputedLoadsWalk[] = {
    { "LEA", "6", "6" },        { "LESnow", "120", "120" },    { "LEB", "1", "1" },
    { "LEYf", "1.6", "1,6" },   { "LEUgol", "30", "30" },      { "LEPokr", "10", "10" },
    { "LEStrB", "150", "150" }, { "LEObrB", "100", "100" },    { "LEStrH", "150", "150" },
    { "LEObrH", "32", "32" },   { "LEStrStep", "600", "600" }, { "LEObrStep", "350", "350" },
};
const TKeyedField kGivenLoadsWalk[] = {
    { "LEqr", "300,5", "300,5" }, { "LEqn", "200", "200" }, { "LEA", "6", "6" },
    { "LEB", "1", "1" },          { "LEUgol", "30", "30" }, { "LEStrB", "150", "150" },
    { "LEStrH", "150", "150" },
};

// The reports below were worked out once and are written down, so that the test never asks the
// calculation it checks.

// The computed-loads walk: a 150 x 150 mm rafter of grade 1 over 6 m and 1 m at 600 mm, with the
// default battens, roofing and snow.
const QList<TShownLine> kComputedLoadsReport = {
    Green("Прочность обеспечена."),
    Red("По прогибам сечение не проходит."),
    Red(""),
    Red("Максимальный момент 590,5 кг*м. Несущая способность 720,0 кг*м. Запас 21,94%."),
    Red("Максимальный прогиб 40,1 мм (пролет А). Допустимый прогиб 34,6 мм."),
    Red(""),
    Red("Расчетные параметры."),
    Red("Момент сопротивления сечения W = 562,5 см3."),
    Red("Момент инерции сечения I = 4218,8 см4."),
    Red("Расчетное сопротивление на изгиб fmd = 12,8 МПа."),
};

// The given-loads walk: the same rafter under 300.5 kg/m design and 200 kg/m normative load.
const QList<TShownLine> kGivenLoadsReport = {
    Red("Прочность не обеспечена."),
    Red("По прогибам сечение не проходит."),
    Red(""),
    Red("Максимальный момент 1164,4 кг*м. Несущая способность 720,0 кг*м."),
    Red("Максимальный прогиб 77,5 мм (пролет А). Допустимый прогиб 34,6 мм."),
    Red(""),
    Red("Расчетные параметры."),
    Red("Момент сопротивления сечения W = 562,5 см3."),
    Red("Момент инерции сечения I = 4218,8 см4."),
    Red("Расчетное сопротивление на изгиб fmd = 12,8 МПа."),
};

// The window's initial texts with a decimal comma: the worked example.
const QList<TShownLine> kInitialReport = {
    Red("Прочность не обеспечена."),
    Green("По прогибам сечение проходит."),
    Green(""),
    Red("Максимальный момент 241,7 кг*м. Несущая способность 195,0 кг*м."),
    Red("Максимальный прогиб 14,4 мм (пролет А). Допустимый прогиб 17,3 мм."),
    Red(""),
    Red("Расчетные параметры."),
    Red("Момент сопротивления сечения W = 187,5 см3."),
    Red("Момент инерции сечения I = 1406,3 см4."),
    Red("Расчетное сопротивление на изгиб fmd = 10,4 МПа."),
};

// The window's initial texts with the section 44 x 200 that the section window offers third.
const QList<TShownLine> kSection44x200Report = {
    Green("Прочность обеспечена."),
    Green("По прогибам сечение проходит."),
    Green(""),
    Green("Максимальный момент 242,5 кг*м. Несущая способность 305,1 кг*м. Запас 25,79%."),
    Green("Максимальный прогиб 6,9 мм (пролет А). Допустимый прогиб 17,3 мм."),
    Green(""),
    Green("Расчетные параметры."),
    Green("Момент сопротивления сечения W = 293,3 см3."),
    Green("Момент инерции сечения I = 2933,3 см4."),
    Green("Расчетное сопротивление на изгиб fmd = 10,4 МПа."),
};

// The report as plain text, a line each, as the clipboard gets it.
QString PlainText(const QList<TShownLine> &report)
{
    QStringList lines;
    for (const TShownLine &line : report)
        lines << line.Text;
    return lines.join(u'\n');
}

// Moves into the report box with Tab, selects all of it and copies it, and returns what the
// clipboard then holds.
QString CopyReportWithKeys()
{
    QApplication::clipboard()->clear();
    if (!TabTo("Report"))
        return QStringLiteral("(the report box cannot be reached)");
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyFieldIsFilledAndTheReportCopiedWithKeysAlone_data();
    void everyFieldIsFilledAndTheReportCopiedWithKeysAlone();
    void missingValueIsAnsweredAndPutRight();
    void aboutWindowOpensAndClosesWithKeys();
    void sectionIsChosenWithKeysAlone();
};

void TestKeyboard::everyFieldIsFilledAndTheReportCopiedWithKeysAlone_data()
{
    QTest::addColumn<bool>("givenLoads");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<TShownLine>>("report");
    QTest::newRow("computed loads, Space") << false << int(Qt::Key_Space) << kComputedLoadsReport;
    QTest::newRow("computed loads, Enter") << false << int(Qt::Key_Return) << kComputedLoadsReport;
    QTest::newRow("given loads, keypad Enter") << true << int(Qt::Key_Enter) << kGivenLoadsReport;
}

void TestKeyboard::everyFieldIsFilledAndTheReportCopiedWithKeysAlone()
{
    QFETCH(bool, givenLoads);
    QFETCH(int, key);
    QFETCH(QList<TShownLine>, report);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QCOMPARE(FocusName(), "CB1");

    if (givenLoads)
        Press(Qt::Key_Space);
    QCOMPARE(FMorvalet->CB1->isChecked(), givenLoads);
    const auto walk = givenLoads ? std::begin(kGivenLoadsWalk) : std::begin(kComputedLoadsWalk);
    const auto end = givenLoads ? std::end(kGivenLoadsWalk) : std::end(kComputedLoadsWalk);
    for (auto field = walk; field != end; ++field) {
        Press(Qt::Key_Tab);
        QCOMPARE(FocusName(), field->Name);
        // Tab selects the field's text, so typing replaces it.
        Type(QString::fromUtf8(field->Typed));
        QCOMPARE(qobject_cast<TLabeledEdit *>(QApplication::focusWidget())->text(),
                 QString::fromUtf8(field->Shown));
    }
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), "Button2");
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), "CBSort");
    Press(Qt::Key_Up);
    QCOMPARE(FMorvalet->CBSort->currentText(), "1");
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), "Button1");
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    Press(Qt::Key(key));
    QCOMPARE(FocusName(), "Button1");

    QCOMPARE(ShownReport(), report);
    QCOMPARE(CopyReportWithKeys(), PlainText(report));
    // And on round to the start, through "Файл" and "Эпюры", which the completed calculation
    // enabled.
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), "ButtonFile");
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), "ButtonDiagrams");
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), "ButtonSection");
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), "CB1");
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestKeyboard::missingValueIsAnsweredAndPutRight()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;

    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), "LEA");
    Press(Qt::Key_Delete); // Tab selected the text
    QCOMPARE(FMorvalet->LEA->text(), "");
    QVERIFY(TabTo("Button1"));

    QString message;
    QString focusedButton;
    watcher.Expect([&](QWidget &box) {
        if (!QTest::qWaitForWindowActive(&box))
            return;
        message = TModalWatcher::Record(box).Text;
        if (const auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget()))
            focusedButton = button->text();
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(message, "Укажите длину пролета А.");
    QCOMPARE(focusedButton, "OK");
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(), "LEA", 2000);
    QVERIFY(FMorvalet->Report->document()->isEmpty());

    Type("3");
    QVERIFY(TabTo("Button1"));
    Press(Qt::Key_Space);
    QCOMPARE(ShownReport(), kInitialReport);
    QCOMPARE(CopyReportWithKeys(), PlainText(kInitialReport));
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestKeyboard::aboutWindowOpensAndClosesWithKeys()
{
    const TRunningProgram program;
    TModalWatcher watcher;
    QVERIFY(TabTo("Button2"));

    QStringList visited;
    bool stillOpenAfterEscape = false;
    watcher.Expect([&](QWidget &about) {
        if (!QTest::qWaitForWindowActive(&about))
            return;
        visited << FocusName();
        Press(Qt::Key_Escape);
        stillOpenAfterEscape = about.isVisible();
        Press(Qt::Key_Tab);
        visited << FocusName();
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Space);

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(visited, (QStringList{ "Memo1", "Button1" }));
    QVERIFY(stillOpenAfterEscape);
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(), "Button2", 2000);
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), "CBSort");
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestKeyboard::sectionIsChosenWithKeysAlone()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QVERIFY(TabTo("ButtonSection"));

    QStringList visited;
    watcher.Expect([&](QWidget &window) {
        // The main window is the window's transient parent and counts as its activation.
        if (!QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }))
            return;
        visited << FocusName();
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        Press(Qt::Key_Tab);
        visited << FocusName();
        Press(Qt::Key_Space); // the failing sections too: the third row stays current
        Press(Qt::Key_Tab);
        visited << FocusName();
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Space);

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(visited, (QStringList{ "ListSections", "CBFailing", "ButtonAccept" }));
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(), "ButtonSection", 2000);
    QCOMPARE(FMorvalet->LEStrB->text(), "44");
    QCOMPARE(FMorvalet->LEStrH->text(), "200");
    QCOMPARE(ShownReport(), kSection44x200Report);
    QCOMPARE(CopyReportWithKeys(), PlainText(kSection44x200Report));
    QCOMPARE(watcher.Unexpected(), 0);
}

QTEST_MAIN(TestKeyboard)
#include "KeyboardTest.moc"
