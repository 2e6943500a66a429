#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/UMain.h"

#include "calc/Calculation.h"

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

QString FocusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        qFatal("no widget has the focus");
    QTest::keyClick(focus, key, modifiers);
}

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

// The report the calculation gives for the window's texts as they now stand, one line each.
QString ExpectedReport()
{
    TRafterInput input;
    const std::pair<std::string TRafterInput::*, TLabeledEdit *> fields[] = {
        { &TRafterInput::TextA, FMorvalet->LEA },
        { &TRafterInput::TextB, FMorvalet->LEB },
        { &TRafterInput::TextSlope, FMorvalet->LEUgol },
        { &TRafterInput::TextRafterWidth, FMorvalet->LEStrB },
        { &TRafterInput::TextRafterHeight, FMorvalet->LEStrH },
        { &TRafterInput::TextRafterSpacing, FMorvalet->LEStrStep },
        { &TRafterInput::TextBattenWidth, FMorvalet->LEObrB },
        { &TRafterInput::TextBattenHeight, FMorvalet->LEObrH },
        { &TRafterInput::TextBattenSpacing, FMorvalet->LEObrStep },
        { &TRafterInput::TextRoofing, FMorvalet->LEPokr },
        { &TRafterInput::TextSnow, FMorvalet->LESnow },
        { &TRafterInput::TextSnowFactor, FMorvalet->LEYf },
        { &TRafterInput::TextGivenDesign, FMorvalet->LEqr },
        { &TRafterInput::TextGivenNormative, FMorvalet->LEqn },
    };
    for (const auto &[text, edit] : fields)
        input.*text = edit->text().toStdString();
    input.UseGivenLoads = FMorvalet->CB1->isChecked();
    input.GradeText = FMorvalet->CBSort->currentText().toStdString();
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    if (!outcome.Completed)
        qFatal("the walk's values leave a field empty");
    QStringList lines;
    for (const TReportLine &line : outcome.ReportLines)
        lines << QString::fromStdString(line.Text);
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
    void walkTypeCalculateAndRead_data();
    void walkTypeCalculateAndRead();
    void missingValueIsAnsweredAndPutRight();
    void aboutWindowOpensAndClosesWithKeys();
};

void TestKeyboard::walkTypeCalculateAndRead_data()
{
    QTest::addColumn<bool>("givenLoads");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("computed loads, Space")
            << false << int(Qt::Key_Space) << "Прочность обеспечена.";
    QTest::newRow("computed loads, Enter")
            << false << int(Qt::Key_Return) << "Прочность обеспечена.";
    QTest::newRow("given loads, keypad Enter")
            << true << int(Qt::Key_Enter) << "Прочность не обеспечена.";
}

void TestKeyboard::walkTypeCalculateAndRead()
{
    QFETCH(bool, givenLoads);
    QFETCH(int, key);
    QFETCH(QString, firstLine);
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

    const QString report = CopyReportWithKeys();
    QCOMPARE(report.section(u'\n', 0, 0), firstLine);
    QCOMPARE(report, ExpectedReport());
    QCOMPARE(report.count(u'\n'), 9); // ten lines
    // And on round to the start.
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
    const QString report = CopyReportWithKeys();
    QCOMPARE(report.section(u'\n', 0, 0), "Прочность не обеспечена.");
    QCOMPARE(report, ExpectedReport());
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

QTEST_MAIN(TestKeyboard)
#include "KeyboardTest.moc"
